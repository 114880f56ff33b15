/*
 * Checks the lease calculations that need no database: which leases pass a status filter, how an
 * amount is regulated by an index, and what share of a year a period covers. Most tests are tables
 * of cases that run through one loop, each with a description or its inputs printed on failure.
 * The filter table passes in a fixed date for today, so its results do not change with the clock.
 */
#include "lease/core/LeaseComputations.h"

#include "data/Fields.h"
#include "data/Record.h"
#include "data/catalogue/Catalogue.h"
#include "platform/core/DayNumber.h"

#include <gtest/gtest.h>

#include <QDate>

#include <cmath>
#include <limits>

using namespace eira::lease;
using eira::platform::dayNumber;

namespace {

// Takes the year first, like QDate.
qint32 day(int y, int m, int d)
{
    return dayNumber(QDate(y, m, d));
}

// Used when a filter needs a date and the case gives none. A lease ending in 2022 has then run
// out, while one ending on 1 January 2025 has not.
const qint32 kToday = day(2024, 6, 15);

// The defaults suit most cases: no agreed end, and lease number 7, which matters only to the cases
// that ask for a particular number.
LeaseTerms lease(const char* status, qint32 start, qint32 end, qint32 agreedEnd = 0, qint64 nr = 7)
{
    // The status goes through fromUtf8 because texts such as Løpende contain letters outside
    // ASCII.
    return LeaseTerms{nr, QString::fromUtf8(status), start, end, agreedEnd};
}

} // namespace

TEST(AvtaleStatusFilterTest, EachFilterAgainstLeasesOfEachKind)
{
    // Both are whole-year limits, so the cases can step one day outside the period with from - 1
    // or to + 1.
    const qint32 from = day(2020, 1, 1), to = day(2022, 12, 31);
    const struct {
        const char* what;
        LeaseTerms lease;
        // 0 means no date is given. The year is then used if there is one; with neither, the
        // period does not restrict the result.
        qint32 date;
        const char* year;
        const char* filter;
        // 0 means any lease. Another value must equal the lease's own number, as 8 against 7
        // shows, whatever the other conditions say.
        qint64 nr;
        bool passes;
    } cases[] = {
        {"another lease number", lease("Løpende", from, to), 0, "", "Alle", 8, false},
        {"its own lease number", lease("Løpende", from, to), 0, "", "Alle", 7, true},
        // No date and no year: the period test holds.
        {"Alle, no date", lease("Tilbud", from, to), 0, "", "Alle", 0, true},
        {"Aktive takes any running status", lease("Under behandling", from, to), 0, "", "Aktive", 0, true},
        {"Aktive leaves out offers", lease("Tilbud", from, to), 0, "", "Aktive", 0, false},
        {"Aktive leaves out finished leases", lease("Avsluttet", from, to), 0, "", "Aktive", 0, false},
        {"own status, no date", lease("Oppsigelse", from, to), 0, "", "Oppsigelse", 0, true},
        {"another status never passes a status filter", lease("Løpende", from, to), 0, "", "Oppsigelse", 0,
         false},
        {"Utløpt without a date compares with today", lease("Løpende", from, to), 0, "", "Utløpt", 0, true},
        {"Utløpt: ending after today", lease("Løpende", from, day(2025, 1, 1)), 0, "", "Utløpt", 0, false},
        // The period test at a date is inclusive at both ends.
        {"ends on the date", lease("Løpende", from, to), to, "", "Alle", 0, true},
        {"starts on the date", lease("Løpende", from, to), from, "", "Alle", 0, true},
        {"ended the day before", lease("Løpende", from, to), to + 1, "", "Alle", 0, false},
        {"not begun", lease("Løpende", from, to), from - 1, "", "Aktive", 0, false},
        {"end of the agreed term when no end date", lease("Løpende", from, 0, to), to, "", "Alle", 0, true},
        {"the end date before the agreed term", lease("Løpende", from, to, to + 100), to + 1, "", "Alle", 0,
         false},
        // A year in place of a date.
        {"year inside", lease("Løpende", from, to), 0, "2021", "Alle", 0, true},
        {"year of the start", lease("Løpende", from, to), 0, "2020", "Aktive", 0, true},
        {"year after", lease("Løpende", from, to), 0, "2023", "Alle", 0, false},
        {"Utløpt does not look at the year", lease("Løpende", from, to), 0, "2021", "Utløpt", 0, true},
        // No end at all (E = 0): the lease runs until further notice.
        {"no end: runs at a later date", lease("Løpende", from, 0), day(2041, 1, 1), "", "Alle", 0, true},
        {"no end: runs in a later year", lease("Løpende", from, 0), 0, "2041", "Aktive", 0, true},
        {"no end: not before its start", lease("Løpende", from, 0), from - 1, "", "Aktive", 0, false},
        {"no end: not in a year before its start", lease("Løpende", from, 0), 0, "2019", "Alle", 0, false},
        {"no end: Avsluttet passes at any date", lease("Avsluttet", from, 0), day(2021, 1, 1), "",
         "Avsluttet", 0, true},
        {"no end: never Utløpt", lease("Løpende", from, 0), day(2041, 1, 1), "", "Utløpt", 0, false},
        {"no end: never Utløpt by today", lease("Løpende", from, 0), 0, "", "Utløpt", 0, false},
        // Utløpt: a lease with that very status only within its period.
        {"status Utløpt after its period", lease("Utløpt", from, to), day(2023, 6, 1), "", "Utløpt", 0,
         false},
        {"status Utløpt within its period", lease("Utløpt", from, to), day(2021, 6, 1), "", "Utløpt", 0,
         true},
        {"Løpende ended before the date", lease("Løpende", from, to), day(2023, 6, 1), "", "Utløpt", 0, true},
        {"Løpende still running at the date", lease("Løpende", from, to), day(2021, 6, 1), "", "Utløpt", 0,
         false},
        {"Utløpt leaves out offers", lease("Tilbud", from, to), day(2023, 6, 1), "", "Utløpt", 0, false},
        // Tilbud: an offer dated on or after the date.
        {"offer on the date", lease("Tilbud", from, to), from, "", "Tilbud", 0, true},
        {"offer before the date", lease("Tilbud", from, to), from + 1, "", "Tilbud", 0, false},
        {"offer filter, another status", lease("Løpende", from, to), from, "", "Tilbud", 0, false},
        // Avsluttet: ended on or before the date.
        {"finished by the date", lease("Avsluttet", from, to), to, "", "Avsluttet", 0, true},
        {"finished after the date", lease("Avsluttet", from, to), to - 1, "", "Avsluttet", 0, false},
        // Texts compare exactly, trailing blanks aside.
        {"trailing blanks", lease("Løpende", from, to), 0, "", "Alle   ", 0, true},
        {"letter case counts", lease("Løpende", from, to), 0, "", "alle", 0, false},
        {"blank filter", lease("Løpende", from, to), 0, "", "", 0, false},
    };
    // The table lists the year before the filter, while the function takes the filter before the
    // year, so the arguments are not in table order here.
    for (const auto& c : cases)
        EXPECT_EQ(Avtale_status_filter(c.lease, c.date, QString::fromUtf8(c.filter),
                                       QString::fromUtf8(c.year), c.nr, kToday),
                  c.passes)
            << c.what;
}

TEST(AvtaleStatusFilterTest, ReadsTheLeaseRecord)
{
    // The catalogue supplies the table definition, so a record can be built and read without
    // opening a data file.
    eira::data::Record r(eira::data::Catalogue::instance().table(Tables::Leieavtale.id));
    // A number above 32767, so it would not come through a signed 16-bit value unharmed.
    r.set(L_A::AVTALE_NR, 40000);
    r.set(L_A::AVTALE_STATUS, QStringLiteral("Løpende"));
    r.set(L_A::AVTALEDATO, day(2020, 1, 1));
    // Only the end of the agreed term is set and SLUTTDATO is left unset, so the filter has to
    // fall back on this field.
    r.set(L_A::SLUTTDATO_AVTALE, day(2022, 12, 31));
    // The last day of the term still passes and the day after it does not, the same inclusive
    // limit as in the table above.
    EXPECT_TRUE(Avtale_status_filter(r, day(2022, 12, 31), u"Aktive", {}, 40000));
    EXPECT_FALSE(Avtale_status_filter(r, day(2023, 1, 1), u"Aktive"));
}

TEST(BeregnReguleringTest, RegulatesInTheOrderOfItsDoubleOperations)
{
    // With a share of 80, a rise from 100 to 110 passes on 8 per cent, so 100000 becomes 108000.
    // Fractions of a krone are cut, also when nothing is regulated: 5000.5 gives 5000. The cases
    // near the end differ by a single krone depending on how the formula is arranged, so a rewrite
    // that is equal on paper can fail here.
    const struct {
        int share;
        double index, base, amount, result;
    } cases[] = {
        {80, 110, 100, 100000, 108000},
        {80, 110, 100, 1000, 1080},
        {80, 110, 100, 400, 432},
        {80, 90, 100, 1000, 1000},          // a falling index: never below the amount
        {100, 100, 100, 100000.75, 100000}, // the same index: the amount's whole part
        {0, 150, 100, 5000.5, 5000},        // no share passed on
        {80, 110, 0, 1234.9, 1234},         // no base index
        {80, 0, 100, 1000, 1000},           // index 0
        // Where the order of the operations tells: p = 14, 15.4 and 14.2 per cent in full.
        {100, 114.0, 100, 10000, 11400},   // A × (1 + S/100 × (N/B − 1)) gives 11399
        {100, 115.4, 100, 100000, 115399}, // A × (1 + S/100 × (N − B)/B) gives 115400
        {100, 114.2, 100, 100000, 114199}, // A × (1 + S/100 × (N/B − 1)) gives 114200
        {100, 300, 100, 2e9, 6e9},         // beyond a LONG: the whole number, never wrapped
    };
    // An exact comparison of doubles is intended: the results are whole numbers, and a tolerance
    // would hide a difference of one krone.
    for (const auto& c : cases)
        EXPECT_EQ(Beregn_regulering(c.share, c.index, c.base, c.amount), c.result)
            << c.share << " % of " << c.base << " → " << c.index << " on " << c.amount;
}

// The amount comes back as its whole part, just as when the base index is 0.
TEST(BeregnReguleringTest, AnIndexThatIsNoNumberPassesNothingOn)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Beregn_regulering(80, inf, 100, 1000.5), 1000);
    EXPECT_EQ(Beregn_regulering(80, nan, 100, 1000.5), 1000);
    // The base is tiny but not 0, so a test for zero does not catch it: 110 divided by 1e-320
    // overflows a double to infinity.
    EXPECT_EQ(Beregn_regulering(80, 110, 1e-320, 1000.5), 1000);
}

TEST(AndelAvAarTest, MonthsOfTheYearInTwelfths)
{
    // Both the first and the last month count in full, so 15 March to 10 June is four months, 4 /
    // 12 = 0.33. A start before the year counts from January and an end after it counts to
    // December: November 2024 to January 2026 gives 2 / 12 = 0.17. A missing end gives 0.00, never
    // a negative share.
    const struct {
        const char* what;
        qint32 from, to;
        const char* share;
    } cases[] = {
        {"whole year", day(2024, 1, 1), day(2024, 12, 31), "1.00"},
        {"one month", day(2024, 3, 1), day(2024, 3, 31), "0.08"},
        {"seven months", day(2024, 6, 1), day(2024, 12, 31), "0.58"},
        {"five months, half up", day(2024, 8, 1), day(2024, 12, 31), "0.42"},
        {"days inside the months do not count", day(2024, 3, 15), day(2024, 6, 10), "0.33"},
        {"from before the year", day(2023, 7, 1), day(2024, 4, 30), "0.33"},
        {"to after the year", day(2024, 11, 1), day(2026, 1, 31), "0.17"},
        {"starts in a later year: the years are not compared", day(2025, 3, 1), day(2025, 12, 31), "0.83"},
        {"no end, January start", day(2024, 1, 1), 0, "0.00"},
        {"no end, later start: never below 0", day(2024, 5, 1), 0, "0.00"},
        {"ends before it starts", day(2024, 6, 10), day(2024, 3, 15), "0.00"},
        {"no start: from the first of January", 0, day(2024, 2, 29), "0.17"},
    };
    // Compared as text, which also fixes the two decimals: 5 / 12 = 0.4167 has to read 0.42, and a
    // whole year 1.00.
    for (const auto& c : cases)
        EXPECT_EQ(Andel_av_aar(c.from, c.to, u"2024").toText(), QString::fromLatin1(c.share)) << c.what;
    // The period is a full year, so the 0.00 can only come from the year text being blank.
    EXPECT_EQ(Andel_av_aar(day(2024, 1, 1), day(2024, 12, 31), u"    ").toText(), QStringLiteral("0.00"))
        << "a blank year covers nothing";
}
