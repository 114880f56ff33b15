/*
 * Tests rent instalments at two levels. The schedule tests hand a lease record, a year and an
 * optional index straight to rentSchedule and compare the instalments it returns. The run tests
 * store leases, tenants and index values through the fixture's data layer, call Beregn_husleie,
 * and then read back the stored rows, the run's status and its report. Both levels turn an
 * instalment into one line of text, so a single comparison covers its dates, period, index and
 * amounts. The lease helper is the shared starting point, and it yields no instalment until a test
 * gives it a payment day or term dates.
 */
#include "lease/core/Husleie.h"

#include "platform/core/DayNumber.h"
#include "tests/data/DataFixture.h"
#include "tests/support/StoredRows.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace eira;
using namespace eira::lease;
using data::Record;

namespace {

// Takes the day first, as dates read in the expected texts: day(15, 11, 2023) is 15.11.2023. QDate
// wants the year first, so the arguments are turned round.
qint32 day(int d, int m, int y)
{
    return platform::dayNumber(QDate(y, m, d));
}

// Day number 0 means no date in these records, so it is shown as 0 and never turned into a
// calendar date.
QString dateText(qint32 d)
{
    return d == 0 ? QStringLiteral("0") : platform::dateOfDayNumber(d).toString(QStringLiteral("dd.MM.yyyy"));
}

// An instalment as one line: payment year, date, period, index and its date, the three amounts.
QString line(const QString& payYear, qint32 date, const QString& period, double index, qint32 indexDate,
             qint64 capital, qint64 owner, qint64 tenant)
{
    // The first arg call fills %1 to %5 in one pass. Each chained call then takes the lowest
    // marker left, so their order decides which amount lands in %6, %7 and %8.
    return QStringLiteral("%1 %2 [%3] %4 %5 %6 %7 %8")
        .arg(payYear, dateText(date), period, QString::number(index, 'f', 1), dateText(indexDate))
        .arg(capital)
        .arg(owner)
        .arg(tenant);
}

// Keeps the order of the schedule, so a comparison of the result also checks that instalments come
// in the expected sequence.
QStringList lines(const std::vector<RentInstalment>& rows)
{
    QStringList out;
    for (const RentInstalment& r : rows)
        out << line(r.paymentYear, r.paymentDate, r.period, r.index, r.indexDate, r.capitalCost, r.ownersFdv,
                    r.tenantsFdv);
    return out;
}

// The lease's own index and the given one differ in both value and date, so an expected line tells
// which was used: 100.0 01.01.2020 for an unregulated instalment, 110.0 15.11.2023 for a regulated
// one.
const qint32 kBaseDate = day(1, 1, 2020);
const qint32 kIndexDate = day(15, 11, 2023);
const RentIndex kGiven{110.0, kIndexDate};

} // namespace

// Gives the tests a standard lease, ways to store leases and tenants, the stored instalments as
// text, and ready requests for a run over one lease or many. Changing an amount, share or index in
// the standard lease changes nearly every expected line below.
class HusleieTest : public test::DataFixture {
protected:
    // A letting lease of 2024 whose yearly amounts regulate to round sums at 110 over the base 100:
    // 120000 fully (132000), 60000 by half (63000), 24000 not at all.
    Record lease(qint64 nr = 1)
    {
        // Neither a payment day nor term dates are set here. A test makes the lease monthly by
        // setting BETALINGSDATO, or paid by terms by calling terms().
        Record a(layer->file(Tables::Leieavtale).table());
        a.set(L_A::AAR, "2024");
        a.set(L_A::AVTALE_NR, nr);
        a.set(L_A::LEIETAKER_NR, "T1");
        a.set(L_A::AVTALETYPE, "Utleie");
        a.set(L_A::AVTALE_STATUS, "Løpende");
        a.set(L_A::AVTALEDATO, day(1, 1, 2020));
        a.set(L_A::SLUTTDATO, day(31, 12, 2030));
        // With 100 as the base, a given index of 110 is a rise of exactly 10 per cent, which keeps
        // the expected amounts easy to work out by hand.
        a.set(L_A::INDEKS, 100.0);
        a.set(L_A::INDEKS_DATO, kBaseDate);
        a.set(L_A::REGULERT_ANDEL_KAPITAL, 100);
        // Half of the rise is passed on: 10 per cent becomes 5, and 60000 becomes 63000.
        a.set(L_A::REGULERT_ANDEL_EIERS_FDV, 50);
        a.set(L_A::REGULERT_ANDEL_LEIETAKERS_FDV, 0);
        a.set(L_A::KAPITALKOSTNAD, 120000);
        a.set(L_A::EIERS_FDV_KOSTNADER, 60000);
        a.set(L_A::LEIETAKERS_FDV_KOSTNADER, 24000);
        return a;
    }
    // Writes the dates as elements 1, 2, 3 and so on of the array field, which counts from 1.
    // Elements past the end of the list are not cleared, so a shorter list set later would leave
    // the old dates behind it.
    static void terms(Record& a, const QStringList& dates)
    {
        for (int i = 0; i < dates.size(); ++i)
            a.set(L_A::BETALINGSDATO_ARRAY, dates[i], i + 1);
    }
    // A fatal assertion needs a function that returns void, and it leaves only this helper: after
    // a failed insert the calling test still goes on.
    void store(Record a)
    {
        data::FileManager& f = layer->file(Tables::Leieavtale);
        ASSERT_EQ(f.writeInsert(a, false), data::Result::Ok) << messagesText().toStdString();
    }
    // The lease helper points at tenant T1, so a test that cares about the VAT flag stores a
    // tenant under that number.
    void tenant(const QString& nr, int vat)
    {
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, nr}, {L_T::MVAPLIKTIG, vat}});
    }
    // Every stored instalment, in key order, as lines.
    QStringList stored()
    {
        QStringList out;
        data::RowSet all;
        all.key = H_L::HUSLEIE_KEY;
        // This has to be EXPECT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_EQ(layer->file(Tables::Husleie)
                      .each(all,
                            [&](const Record& r) {
                                // The lease number goes in front of the usual line so that rows of
                                // different leases can be told apart. The tenant, the VAT flag and
                                // the payment fields are not part of the text; tests that need
                                // them look the row up by key.
                                out << QString::number(r.number(H_L::AVTALE_NR)) + QLatin1Char(' ') +
                                           line(r.text(H_L::BETALINGSAAR),
                                                qint32(r.number(H_L::BETALINGSDATO)), r.text(H_L::PERIODE),
                                                r.real(H_L::INDEKS), qint32(r.number(H_L::INDEKS_DATO)),
                                                r.number(H_L::KAPITALKOSTNAD),
                                                r.number(H_L::EIERS_FDV_KOSTNADER),
                                                r.number(H_L::LEIETAKERS_FDV_KOSTNADER));
                                return true;
                            }),
                  data::Result::Ok);
        return out;
    }
    // Lease number 0 with an empty lease year asks for every lease that qualifies, not one in
    // particular. The index type says which type the given index value belongs to.
    static RentRequest allLeases(double index = 110.0, const QString& type = QStringLiteral("KPI"))
    {
        // Designated initialisers must follow the order in which the struct declares its members,
        // so these lines cannot be rearranged freely.
        return {.indexDate = kIndexDate,
                .leaseYear = {},
                .year = "2024",
                .leaseNumber = 0,
                .index = index,
                .indexType = type};
    }
    // The lease year and number together name the lease. The index type is left empty, so the
    // given index is not tied to any type.
    static RentRequest oneLease(qint64 nr, double index = 110.0)
    {
        return {.indexDate = kIndexDate,
                .leaseYear = "2024",
                .year = "2024",
                .leaseNumber = nr,
                .index = index,
                .indexType = {}};
    }
};

// The months of the rent year: 13 candidates from the regulation month, a day past the month's end running
// on, limited by the first payment date and the end date; a twelfth of each yearly amount, cut to kroner.
TEST_F(HusleieTest, AMonthlyLeasePaysTwelfthsFromItsRegulationMonth)
{
    // The payment day and regulation date are texts, as the lease stores them, while the first
    // payment date and end date are day numbers where 0 means not set.
    struct Case {
        const char* what;
        QString payDay, regulated;
        qint32 first, end;
        QStringList expected;
    };
    // A twelfth of each regulated yearly amount: 132000 / 12 = 11000, 63000 / 12 = 5250 and 24000
    // / 12 = 2000.
    const QString k = QStringLiteral("110.0 15.11.2023 11000 5250 2000");
    const auto m = [&](const char* payYear, const char* date, const char* period) {
        return QStringLiteral("%1 %2 [%3] ").arg(payYear, date, period) + k;
    };
    // Day 31 in September becomes 1 October, yet the period still reads September. In that case
    // August is out because its payment on 31.08 lies before the first payment date of 01.09. The
    // bounds are inclusive: 10.03 is paid when the first date is 10.03, while 10.06 falls after an
    // end date of 09.06. A payment day with a leading blank, as in " 1", is still read as a day.
    const std::vector<Case> cases = {
        {"no regulation day: January to December",
         "15",
         "",
         0,
         day(31, 12, 2030),
         {m("2024", "15.01.2024", "Januar 2024"), m("2024", "15.02.2024", "Februar 2024"),
          m("2024", "15.03.2024", "Mars 2024"), m("2024", "15.04.2024", "April 2024"),
          m("2024", "15.05.2024", "Mai 2024"), m("2024", "15.06.2024", "Juni 2024"),
          m("2024", "15.07.2024", "Juli 2024"), m("2024", "15.08.2024", "August 2024"),
          m("2024", "15.09.2024", "September 2024"), m("2024", "15.10.2024", "Oktober 2024"),
          m("2024", "15.11.2024", "November 2024"), m("2024", "15.12.2024", "Desember 2024")}},
        {"regulated in July: July to July, the next year's months under the next year",
         " 1",
         "01.07",
         0,
         day(31, 12, 2030),
         {m("2024", "01.07.2024", "Juli 2024"), m("2024", "01.08.2024", "August 2024"),
          m("2024", "01.09.2024", "September 2024"), m("2024", "01.10.2024", "Oktober 2024"),
          m("2024", "01.11.2024", "November 2024"), m("2024", "01.12.2024", "Desember 2024"),
          m("2025", "01.01.2025", "Januar 2025"), m("2025", "01.02.2025", "Februar 2025"),
          m("2025", "01.03.2025", "Mars 2025"), m("2025", "01.04.2025", "April 2025"),
          m("2025", "01.05.2025", "Mai 2025"), m("2025", "01.06.2025", "Juni 2025"),
          m("2025", "01.07.2025", "Juli 2025")}},
        {"day 31: a shorter month's row falls in the next month",
         "31",
         "",
         day(1, 9, 2024),
         day(31, 12, 2030),
         {m("2024", "01.10.2024", "September 2024"), m("2024", "31.10.2024", "Oktober 2024"),
          m("2024", "01.12.2024", "November 2024"), m("2024", "31.12.2024", "Desember 2024")}},
        {"the first payment date and the end date bound the months",
         "10",
         "",
         day(10, 3, 2024),
         day(9, 6, 2024),
         {m("2024", "10.03.2024", "Mars 2024"), m("2024", "10.04.2024", "April 2024"),
          m("2024", "10.05.2024", "Mai 2024")}},
        {"no end date: nothing", "15", "", 0, 0, {}},
        {"a payment day that is no day: nothing", "ab", "", 0, day(31, 12, 2030), {}},
    };
    for (const Case& c : cases) {
        // A fresh lease for each case, so that no field set by one case reaches the next.
        Record a = lease();
        a.set(L_A::BETALINGSDATO, c.payDay);
        a.set(L_A::REGULERT_DATO, c.regulated);
        a.set(L_A::BETALING_FIRST, c.first);
        a.set(L_A::SLUTTDATO, c.end);
        const RentSchedule s = rentSchedule(a, 2024, kGiven);
        // Joined into one text so that a failure shows both schedules row by row, and an empty
        // schedule simply compares as an empty text.
        EXPECT_EQ(lines(s.instalments).join('\n'), c.expected.join('\n')) << c.what;
        // A lease with no end date or no usable payment day gives an empty schedule without
        // raising either flag; the flags are kept for their own two reasons.
        EXPECT_FALSE(s.lacksIndex || s.tooLarge) << c.what;
    }
}

// The rent year on term dates: from the first term on or after the regulation day to the last before it the
// next year, every row under the rent year, each period up to the day before the next term, 1/N each.
TEST_F(HusleieTest, ATermLeasePaysItsTermsFromTheRegulationDay)
{
    // Unlike the monthly cases, these vary the start of the lease, because a term is kept or
    // dropped by whether its period reaches that date.
    struct Case {
        const char* what;
        QStringList dates;
        QString regulated;
        qint32 start, end;
        QStringList expected;
    };
    // The regulated amounts 132000, 63000 and 24000 divided by the number of terms: by four here,
    // by six and by two in the next lines.
    const QString q = QStringLiteral(" 110.0 15.11.2023 33000 15750 6000");
    const QString s6 = QStringLiteral(" 110.0 15.11.2023 22000 10500 4000");
    const QString s2 = QStringLiteral(" 110.0 15.11.2023 66000 31500 12000");
    const QStringList quarters = {"01.01", "01.04", "01.07", "01.10"};
    // The last period ends the day before the first term comes round again, so 01.04.2025 runs to
    // 31.12.2025 when the terms are 01.01 and 01.04. The blank third date ends the list: 01.10
    // after it is ignored and the amounts are halves, not thirds. A start on 15.05 keeps the
    // quarter 01.04 to 30.06 at its full amount, since the period still contains that day, while a
    // start on 01.07 drops it.
    const std::vector<Case> cases = {
        {"quarters without a regulation day",
         quarters,
         "",
         day(1, 1, 2020),
         day(31, 12, 2030),
         {"2024 01.01.2024 [01.01.24 - 31.03.24]" + q, "2024 01.04.2024 [01.04.24 - 30.06.24]" + q,
          "2024 01.07.2024 [01.07.24 - 30.09.24]" + q, "2024 01.10.2024 [01.10.24 - 31.12.24]" + q}},
        {"quarters regulated in July: July to April, all under the rent year",
         quarters,
         "01.07",
         day(1, 1, 2020),
         day(31, 12, 2030),
         {"2024 01.07.2024 [01.07.24 - 30.09.24]" + q, "2024 01.10.2024 [01.10.24 - 31.12.24]" + q,
          "2024 01.01.2025 [01.01.25 - 31.03.25]" + q, "2024 01.04.2025 [01.04.25 - 30.06.25]" + q}},
        {"six terms: sixths",
         {"01.01", "01.03", "01.05", "01.07", "01.09", "01.11"},
         "",
         day(1, 1, 2020),
         day(31, 12, 2030),
         {"2024 01.01.2024 [01.01.24 - 29.02.24]" + s6, "2024 01.03.2024 [01.03.24 - 30.04.24]" + s6,
          "2024 01.05.2024 [01.05.24 - 30.06.24]" + s6, "2024 01.07.2024 [01.07.24 - 31.08.24]" + s6,
          "2024 01.09.2024 [01.09.24 - 31.10.24]" + s6, "2024 01.11.2024 [01.11.24 - 31.12.24]" + s6}},
        {"every term before the regulation day: all in the next year",
         {"01.01", "01.04"},
         "01.07",
         day(1, 1, 2020),
         day(31, 12, 2030),
         {"2024 01.01.2025 [01.01.25 - 31.03.25]" + s2, "2024 01.04.2025 [01.04.25 - 31.12.25]" + s2}},
        {"terms up to the first blank one",
         {"01.01", "01.07", "", "01.10"},
         "",
         day(1, 1, 2020),
         day(31, 12, 2030),
         {"2024 01.01.2024 [01.01.24 - 30.06.24]" + s2, "2024 01.07.2024 [01.07.24 - 31.12.24]" + s2}},
        {"a lease that starts in July is not billed for the quarters before it",
         quarters,
         "",
         day(1, 7, 2024),
         day(31, 12, 2030),
         {"2024 01.07.2024 [01.07.24 - 30.09.24]" + q, "2024 01.10.2024 [01.10.24 - 31.12.24]" + q}},
        {"a lease that starts within a quarter pays that quarter",
         quarters,
         "",
         day(15, 5, 2024),
         day(31, 12, 2030),
         {"2024 01.04.2024 [01.04.24 - 30.06.24]" + q, "2024 01.07.2024 [01.07.24 - 30.09.24]" + q,
          "2024 01.10.2024 [01.10.24 - 31.12.24]" + q}},
        {"the end date bounds the terms, the first payment date does not",
         quarters,
         "",
         day(1, 1, 2020),
         day(30, 6, 2024),
         {"2024 01.01.2024 [01.01.24 - 31.03.24]" + q, "2024 01.04.2024 [01.04.24 - 30.06.24]" + q}},
        {"no term dates: nothing", {}, "", day(1, 1, 2020), day(31, 12, 2030), {}},
    };
    for (const Case& c : cases) {
        Record a = lease();
        terms(a, c.dates);
        a.set(L_A::REGULERT_DATO, c.regulated);
        a.set(L_A::AVTALEDATO, c.start);
        a.set(L_A::SLUTTDATO, c.end);
        // Set late in the year for every case on purpose: the terms before 1 December are still
        // expected, so a term lease must not be cut by the first payment date as a monthly one is.
        a.set(L_A::BETALING_FIRST, day(1, 12, 2024));
        EXPECT_EQ(lines(rentSchedule(a, 2024, kGiven).instalments).join('\n'), c.expected.join('\n'))
            << c.what;
    }
}

TEST_F(HusleieTest, InstalmentsBeforeTheFirstRegulationStandAtTheLeasesOwnIndex)
{
    Record a = lease();
    terms(a, {"01.01", "01.04", "01.07", "01.10"});
    // The limit is inclusive: the term dated 01.07.2024 is itself regulated, and only the two
    // terms before it keep the lease's own index.
    a.set(L_A::REGULERING_FIRST, day(1, 7, 2024));
    // Unregulated quarters are plain fourths, 120000 / 4 = 30000, and regulated ones fourths of
    // the raised amount, 132000 / 4 = 33000. The tenant's part stays at 6000 because none of the
    // rise is passed on there.
    EXPECT_EQ(lines(rentSchedule(a, 2024, kGiven).instalments),
              QStringList({"2024 01.01.2024 [01.01.24 - 31.03.24] 100.0 01.01.2020 30000 15000 6000",
                           "2024 01.04.2024 [01.04.24 - 30.06.24] 100.0 01.01.2020 30000 15000 6000",
                           "2024 01.07.2024 [01.07.24 - 30.09.24] 110.0 15.11.2023 33000 15750 6000",
                           "2024 01.10.2024 [01.10.24 - 31.12.24] 110.0 15.11.2023 33000 15750 6000"}));
    // The Part's own example: 100000 a year in twelfths, nothing passed on, is 8333 a month.
    Record b = lease();
    b.set(L_A::BETALINGSDATO, "15");
    b.set(L_A::REGULERT_ANDEL_KAPITAL, 0);
    b.set(L_A::KAPITALKOSTNAD, 100000);
    // The fraction is cut: 100000 / 12 is 8333.33. front() needs a schedule that is not empty,
    // which the valid payment day and the end date in 2030 provide.
    EXPECT_EQ(rentSchedule(b, 2024, kGiven).instalments.front().capitalCost, 8333);
    // No index for an instalment that is to be regulated: no instalment at all, and said so.
    const RentSchedule none = rentSchedule(a, 2024, std::nullopt);
    // The January and April terms could stand at the lease's own index, but two terms need a given
    // one. The lease is then left out as a whole, never billed in part.
    EXPECT_TRUE(none.lacksIndex);
    EXPECT_TRUE(none.instalments.empty());
    // The first regulation now lies after the last term, 01.10.2024, so no instalment asks for the
    // index that is missing.
    a.set(L_A::REGULERING_FIRST, day(1, 1, 2025));
    EXPECT_EQ(rentSchedule(a, 2024, std::nullopt).instalments.size(), 4u) << "nothing to regulate";
    // An amount regulated past what a whole-krone field holds leaves the lease without instalments.
    Record c = lease();
    c.set(L_A::BETALINGSDATO, "15");
    c.set(L_A::KAPITALKOSTNAD, 2000000000);
    // From base 100 to 100000 is a thousandfold rise: 2000000000 becomes 2000000000000 a year, and
    // even a twelfth of that is far beyond the 32-bit limit of 2147483647.
    const RentSchedule big = rentSchedule(c, 2024, RentIndex{100000.0, kIndexDate});
    EXPECT_TRUE(big.tooLarge);
    EXPECT_TRUE(big.instalments.empty());
}

TEST_F(HusleieTest, AnIncompleteRequestOrAMissingLeaseIsRefusedAndWritesNothing)
{
    store(lease(1));
    struct Case {
        RentRequest request;
        QString message;
    };
    const QString incomplete = QStringLiteral("Det må angis gjeldende indeks, indeks dato og år!");
    // An index of 0 counts as not given, just like a date of 0.
    RentRequest noIndex = allLeases(0);
    RentRequest noDate = allLeases();
    noDate.indexDate = 0;
    RentRequest noYear = allLeases();
    // A year of blanks only counts as missing too, so the check cannot rest on the text being
    // empty.
    noYear.year = "  ";
    // The lease number is padded to four places in the message, hence the blanks before 8, while a
    // longer number such as 123456 is written in full.
    const std::vector<Case> cases = {
        {noIndex, incomplete},
        {noDate, incomplete},
        {noYear, incomplete},
        {oneLease(123456), QStringLiteral("Finner ikke leieavtale: 2024-123456")},
        {oneLease(8), QStringLiteral("Finner ikke leieavtale: 2024-   8")},
    };
    for (const Case& c : cases) {
        // A refusal is reported through the status and the report text, not by an exception, so
        // both are checked along with the untouched rent file.
        const RentRun run = Beregn_husleie(*layer, c.request);
        EXPECT_EQ(run.status, RentRun::Refused);
        EXPECT_EQ(rentRunReport(run), c.message);
        EXPECT_TRUE(stored().isEmpty());
    }
}

TEST_F(HusleieTest, OneLeaseIsGeneratedWhateverItsTypeWithItsTenantsVatFlag)
{
    // The flag is 1 so that the stored row can show it was fetched from the tenant; the lease
    // itself carries only the tenant number.
    tenant("T1", 1);
    Record a = lease(7);
    // A type that the run over all leases passes over. Asking for the lease by number lifts that
    // restriction.
    a.set(L_A::AVTALETYPE, "Innleie");
    a.set(L_A::AVTALE_STATUS, "Avsluttet");
    terms(a, {"01.01", "01.07"});
    store(a);
    store(lease(8)); // another lease: not touched
    const RentRun run = Beregn_husleie(*layer, oneLease(7));
    ASSERT_TRUE(run.ok()) << rentRunReport(run).toStdString();
    EXPECT_EQ(run.added, 2);
    EXPECT_EQ(stored(),
              QStringList({"7 2024 01.01.2024 [01.01.24 - 30.06.24] 110.0 15.11.2023 66000 31500 12000",
                           "7 2024 01.07.2024 [01.07.24 - 31.12.24] 110.0 15.11.2023 66000 31500 12000"}));
    // The key parts are the lease year, the lease number, the payment year and the payment date,
    // in that order. The same four values decide whether a later run updates a row or adds one.
    const std::optional<Record> row =
        layer->file(Tables::Husleie).find(H_L::HUSLEIE_KEY, {"2024", 7, "2024", day(1, 7, 2024)});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(H_L::LEIETAKER_NR), "T1");
    EXPECT_EQ(row->number(H_L::MVAPLIKTIG), 1);
    // The report is empty when a run succeeds and has left no lease out.
    EXPECT_EQ(rentRunReport(run), QString());
}

// Every letting lease that runs into the year, offers included; other types, leases ended before the year
// and leases without an end date get nothing, and the last are named.
TEST_F(HusleieTest, TheAllLeasesRunTakesTheLettingLeasesOfTheYearAndNamesThoseWithoutAnEnd)
{
    // Varies only what selects a lease: its type, its status and its end date. The single term
    // date gives one full-year instalment, so one stored row stands for one lease taken.
    const auto make = [&](qint64 nr, const char* type, const char* status, qint32 end) {
        Record a = lease(nr);
        a.set(L_A::AVTALETYPE, type);
        a.set(L_A::AVTALE_STATUS, status);
        a.set(L_A::SLUTTDATO, end);
        terms(a, {"01.01"});
        store(a);
    };
    make(1, "Utleie", "Løpende", day(31, 12, 2026));
    make(2, "Innleie", "Løpende", day(31, 12, 2026));
    // The type must match as a whole: a type that merely begins with Utleie is not taken.
    make(3, "Utleie Internt", "Løpende", day(31, 12, 2026));
    // Ends on the first day of the year, which is enough to be included. Lease 5 ends one day
    // earlier and is not.
    make(4, "Utleie", "Tilbud", day(1, 1, 2024));
    make(5, "Utleie", "Løpende", day(31, 12, 2023));
    make(6, "Utleie", "Løpende", 0);
    // Lacks an end date like lease 6 but is not a letting lease, so it must not appear among those
    // named in the report.
    make(7, "Innleie", "Løpende", 0);
    QStringList visited;
    // The callback can be called without a lease label, and such calls are skipped here. Its
    // return value decides whether the run goes on; the total counts only the leases to be
    // calculated, here two.
    const RentRun run = Beregn_husleie(*layer, allLeases(), {}, [&](qint64, qint64 total, const QString& l) {
        if (!l.isEmpty())
            visited << l + QStringLiteral("/%1").arg(total);
        return true;
    });
    ASSERT_TRUE(run.ok());
    // Lease 4 ends in 2024 and lease 1 in 2026, so 4 is visited first. The stored rows below come
    // in key order instead, with 1 before 4.
    EXPECT_EQ(visited, QStringList({"2024-4/2", "2024-1/2"})) << "by end date";
    EXPECT_EQ(stored(),
              QStringList({"1 2024 01.01.2024 [01.01.24 - 31.12.24] 110.0 15.11.2023 132000 63000 24000",
                           "4 2024 01.01.2024 [01.01.24 - 31.12.24] 110.0 15.11.2023 132000 63000 24000"}));
    // Leaving a lease out does not make the run fail: it is still ok, and the report tells the
    // user which lease got nothing.
    EXPECT_EQ(run.withoutEndDate, QStringList{"2024-6"});
    EXPECT_EQ(rentRunReport(run), QStringLiteral("Uten sluttdato, ingen husleie beregnet: 2024-6"));
}

// The index given is a value of one type: a lease of another type stands at its own type's value at the
// index date, or is left out and named when its type has none.
TEST_F(HusleieTest, EachLeaseIsRegulatedByItsOwnIndexType)
{
    // Only the other types get rows here. KPI has none, which shows that the value in the request
    // is used directly for leases of that type.
    add(Tables::Indeks, {{IND::INDEKS_TYPE, "BKI"}, {IND::DATO, kIndexDate}, {IND::INDEKS, 120.0}});
    // An earlier BKI value that must not be picked: at 119 the capital cost would be 142800
    // instead of 144000.
    add(Tables::Indeks, {{IND::INDEKS_TYPE, "BKI"}, {IND::DATO, day(15, 10, 2023)}, {IND::INDEKS, 119.0}});
    // XYZ has a value a month before the index date but none on it. An older value is not used in
    // its place, so the lease is left out.
    add(Tables::Indeks, {{IND::INDEKS_TYPE, "XYZ"}, {IND::DATO, day(15, 10, 2023)}, {IND::INDEKS, 140.0}});
    const auto make = [&](qint64 nr, const char* type) {
        Record a = lease(nr);
        a.set(L_A::INDEKS_TYPE, type);
        terms(a, {"01.01"});
        store(a);
    };
    // Lease 2, with no index type, takes the given index like the KPI lease. Lease 3 shows that
    // letter case does not matter when its type is looked up.
    make(1, "KPI");
    make(2, "");
    make(3, "bki");
    make(4, "XYZ");
    const RentRun run = Beregn_husleie(*layer, allLeases(110.0, "KPI"));
    ASSERT_TRUE(run.ok());
    // At 120 the full rise gives 120000 × 1.2 = 144000 and the half rise 60000 × 1.1 = 66000.
    EXPECT_EQ(stored(),
              QStringList({"1 2024 01.01.2024 [01.01.24 - 31.12.24] 110.0 15.11.2023 132000 63000 24000",
                           "2 2024 01.01.2024 [01.01.24 - 31.12.24] 110.0 15.11.2023 132000 63000 24000",
                           "3 2024 01.01.2024 [01.01.24 - 31.12.24] 120.0 15.11.2023 144000 66000 24000"}));
    EXPECT_EQ(run.withoutIndex, QStringList{"2024-4 (XYZ)"});
    EXPECT_EQ(
        rentRunReport(run),
        QStringLiteral("Ingen indeks for avtalens indekstype på indeksdatoen, ikke beregnet: 2024-4 (XYZ)"));
}

// A second run writes the period, index and amounts again and adds what is missing; what invoicing and
// payment wrote, the tenant and the VAT flag stay, and a row that no longer fits the lease is not deleted.
TEST_F(HusleieTest, ASecondRunKeepsPaidAndInvoiceFields)
{
    // The tenant's flag is 0 while the row is later edited to 1, so a run that fetched the flag
    // again would be noticed.
    tenant("T1", 0);
    Record a = lease(1);
    terms(a, {"01.01", "01.07"});
    store(a);
    ASSERT_TRUE(Beregn_husleie(*layer, allLeases()).ok());
    data::FileManager& rents = layer->file(Tables::Husleie);
    std::optional<Record> paid = rents.find(H_L::HUSLEIE_KEY, {"2024", 1, "2024", day(1, 1, 2024)});
    ASSERT_TRUE(paid);
    // Stands in for what invoicing, payment and a user may have written since the first run. The
    // tenant and flag differ from those of the lease and the tenant record, so overwriting them
    // would show.
    paid->set(H_L::BETALT_DATO, day(3, 1, 2024));
    paid->set(H_L::FAKTURAAAR, "2024");
    paid->set(H_L::FAKTURANR, "1001");
    paid->set(H_L::LEIETAKER_NR, "T-OLD");
    paid->set(H_L::MVAPLIKTIG, 1);
    // The period belongs to the calculation, so this text is expected to be replaced, unlike the
    // fields set above it.
    paid->set(H_L::PERIODE, "typed by hand");
    ASSERT_EQ(rents.writeUpdate(*paid, false), data::Result::Ok);
    // Has the same key as the April term the lease is about to get. The run must therefore update
    // this row and not try to add a second one.
    add(Tables::Husleie, {{H_L::AAR, "2024"},
                          {H_L::AVTALE_NR, 1},
                          {H_L::BETALINGSAAR, "2024"},
                          {H_L::BETALINGSDATO, day(1, 4, 2024)},
                          {H_L::PERIODE, "old term"}});
    // The lease now pays quarterly and the index has risen.
    terms(a, {"01.01", "01.04", "01.07", "01.10"});
    // The lease is read back before it is changed, so that the update is made on the record as
    // stored and not on the one built in memory.
    std::optional<Record> storedLease =
        layer->file(Tables::Leieavtale).find(L_A::LEIEAVTALE_KEY, {"2024", 1});
    ASSERT_TRUE(storedLease);
    terms(*storedLease, {"01.01", "01.04", "01.07", "01.10"});
    ASSERT_EQ(layer->file(Tables::Leieavtale).writeUpdate(*storedLease, false), data::Result::Ok);

    const RentRun run = Beregn_husleie(*layer, allLeases(120.0));
    ASSERT_TRUE(run.ok());
    // Only October is new. January and July exist from the first run and April was added by hand,
    // which makes three changed rows.
    EXPECT_EQ(run.added, 1);
    EXPECT_EQ(run.changed, 3);
    // At index 120 a quarter is 144000 / 4 = 36000, 66000 / 4 = 16500 and 24000 / 4 = 6000.
    // January now ends on 31.03, since the next term has moved closer.
    EXPECT_EQ(stored(),
              QStringList({"1 2024 01.01.2024 [01.01.24 - 31.03.24] 120.0 15.11.2023 36000 16500 6000",
                           "1 2024 01.04.2024 [01.04.24 - 30.06.24] 120.0 15.11.2023 36000 16500 6000",
                           "1 2024 01.07.2024 [01.07.24 - 30.09.24] 120.0 15.11.2023 36000 16500 6000",
                           "1 2024 01.10.2024 [01.10.24 - 31.12.24] 120.0 15.11.2023 36000 16500 6000"}));
    // Fetched again, because the record in hand still has the values from before the run.
    paid = rents.find(H_L::HUSLEIE_KEY, {"2024", 1, "2024", day(1, 1, 2024)});
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->number(H_L::BETALT_DATO), day(3, 1, 2024));
    EXPECT_EQ(paid->text(H_L::FAKTURAAAR), "2024");
    EXPECT_EQ(paid->text(H_L::FAKTURANR), "1001");
    EXPECT_EQ(paid->text(H_L::LEIETAKER_NR), "T-OLD");
    EXPECT_EQ(paid->number(H_L::MVAPLIKTIG), 1);

    // The same run again finds nothing to change.
    const RentRun again = Beregn_husleie(*layer, allLeases(120.0));
    // A row that already holds the calculated values is neither written nor counted, so repeating
    // a run is harmless to the counts.
    EXPECT_EQ(again.added + again.changed, 0);
    EXPECT_EQ(stored().size(), 4);
}

// A row that differs from its instalment in any one value, its period, index, index date or an amount, is
// written again, and only that row.
TEST_F(HusleieTest, ARowThatDiffersInAnyOneValueIsWrittenAgain)
{
    tenant("T1", 0);
    Record a = lease(1);
    terms(a, {"01.01", "01.07"});
    store(a);
    ASSERT_TRUE(Beregn_husleie(*layer, allLeases()).ok());
    // Every edit below must be brought back to exactly this state.
    const QStringList generated = stored();
    ASSERT_EQ(generated.size(), 2);
    data::FileManager& rents = layer->file(Tables::Husleie);
    // Each value differs from what the run generates for the July row, and each pass changes one
    // field alone. A field left out of the run's comparison would show up as a count of 0 changed
    // rows.
    const std::vector<std::pair<data::FieldRef, QVariant>> edits = {
        {H_L::PERIODE, "typed by hand"}, {H_L::INDEKS, 99.5},           {H_L::INDEKS_DATO, day(1, 1, 2000)},
        {H_L::KAPITALKOSTNAD, 1},        {H_L::EIERS_FDV_KOSTNADER, 2}, {H_L::LEIETAKERS_FDV_KOSTNADER, 3}};
    for (const auto& [field, value] : edits) {
        // Read anew in each pass, after the previous run has put the row right, so that edits do
        // not pile up.
        std::optional<Record> row = rents.find(H_L::HUSLEIE_KEY, {"2024", 1, "2024", day(1, 7, 2024)});
        ASSERT_TRUE(row);
        row->set(field, value);
        ASSERT_EQ(rents.writeUpdate(*row, false), data::Result::Ok);
        const RentRun run = Beregn_husleie(*layer, allLeases());
        ASSERT_TRUE(run.ok());
        EXPECT_EQ(run.added, 0);
        // Exactly one: the January row is unchanged and must not be written along with the edited
        // one.
        EXPECT_EQ(run.changed, 1) << value.toString().toStdString();
        EXPECT_EQ(stored(), generated);
    }
}

// Cancelled or failed, a run keeps nothing, not even the leases written before, and a failure names its
// lease.
TEST_F(HusleieTest, ACancelOrAFailedWriteKeepsNothing)
{
    for (qint64 nr : {1, 2, 3}) {
        Record a = lease(nr);
        // End dates one day apart fix the order of the visits as 1, 2, 3, since the run goes by
        // end date. The failure below depends on that order.
        a.set(L_A::SLUTTDATO, day(31, 12, 2030) + int(nr));
        terms(a, {"01.01", "01.07"});
        store(a);
    }
    ASSERT_TRUE(Beregn_husleie(*layer, allLeases()).ok());
    const QStringList before = stored();
    ASSERT_EQ(before.size(), 6);

    // Counts the calls, which should match the number of leases done: 0, 1, 2. The third call
    // returns false, when two leases have already been handled at the new index.
    int asked = 0;
    const RentRun cancelled =
        Beregn_husleie(*layer, allLeases(130.0), {}, [&](qint64 done, qint64 total, const QString&) {
            EXPECT_EQ(total, 3);
            EXPECT_EQ(done, asked);
            return ++asked < 3;
        });
    EXPECT_EQ(cancelled.status, RentRun::Cancelled);
    EXPECT_EQ(rentRunReport(cancelled), QStringLiteral("Beregningen ble avbrutt. Ingen husleier er lagret."));
    // The rows still stand at 110, although the cancelled run was calculating at 130.
    EXPECT_EQ(stored(), before);

    int writes = 0;
    // Counts writes to the rent file only. Each lease has two rows, so the fourth write is the
    // second row of lease 2, after lease 1 has been written in full.
    layer->setWriteHook([&writes](const data::TableDef& t, data::WriteKind) {
        if (t.label == QLatin1String("Husleie") && ++writes == 4)
            throw std::runtime_error("disk full");
    });
    const RentRun failed = Beregn_husleie(*layer, allLeases(130.0));
    // Removed before anything else is done, since the hook holds a reference to the local counter
    // and must not outlive this test.
    layer->setWriteHook({});
    EXPECT_EQ(failed.status, RentRun::Failed);
    EXPECT_EQ(failed.failedLease, "2024-2");
    // Only the beginning and end are compared, because the text between them is the reason for the
    // failure.
    EXPECT_TRUE(rentRunReport(failed).startsWith("Husleiene for leieavtale 2024-2 kunne ikke lagres: "))
        << rentRunReport(failed).toStdString();
    EXPECT_TRUE(rentRunReport(failed).endsWith("|Ingen husleier er lagret."));
    // Three rows were written before the failure, but the counts tell what was kept, which is
    // nothing.
    EXPECT_EQ(failed.added + failed.changed, 0);
    EXPECT_EQ(stored(), before);
}

TEST_F(HusleieTest, TheRunObeysTheRightsOfTheRentAndViewMode)
{
    Record a = lease(1);
    terms(a, {"01.01"});
    store(a);
    const WriteGate view{.viewMode = true};
    // Gives a higher level to every other object than to the rent. The run is still refused, so
    // only the rent's own level counts, and level 1 is not enough to write.
    const WriteGate readOnly{.viewMode = false,
                             .rights = [](const QString& object) { return object == kRentRights ? 1 : 4; }};
    // The reverse: level 2 for the rent is enough, even with 0 for everything else.
    const WriteGate writer{.viewMode = false,
                           .rights = [](const QString& object) { return object == kRentRights ? 2 : 0; }};
    // View mode and missing rights are refused alike, with the same message, and nothing is
    // written.
    for (const WriteGate& gate : {view, readOnly}) {
        const RentRun run = Beregn_husleie(*layer, allLeases(), gate);
        EXPECT_EQ(run.status, RentRun::Refused);
        EXPECT_EQ(rentRunReport(run), QStringLiteral("Kun lesetilgang! Husleiene er ikke beregnet."));
        EXPECT_TRUE(stored().isEmpty());
    }
    EXPECT_TRUE(Beregn_husleie(*layer, allLeases(), writer).ok());
    EXPECT_EQ(stored().size(), 1);
}

TEST_F(HusleieTest, ALeaseWhoseRegulatedAmountOutgrowsItsFieldIsLeftOutAndNamed)
{
    Record a = lease(1);
    terms(a, {"01.01"});
    // Fits the field as it stands, but index 300 over base 100 triples it to 6000000000, beyond
    // the 32-bit limit of 2147483647.
    a.set(L_A::KAPITALKOSTNAD, 2000000000);
    store(a);
    Record b = lease(2);
    terms(b, {"01.01"});
    store(b);
    // Lease 2 goes through the same run: 120000 becomes 360000, so one lease left out does not
    // hold back the others.
    const RentRun run = Beregn_husleie(*layer, allLeases(300.0));
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.tooLarge, QStringList{"2024-1"});
    EXPECT_EQ(rentRunReport(run), QStringLiteral("Regulert beløp er for stort, ikke beregnet: 2024-1"));
    EXPECT_EQ(stored().size(), 1);
}

TEST_F(HusleieTest, TheIndexChoicesAreEveryTypesValuesInTypeAndDateOrder)
{
    // Added out of order, both by type and by date within KPI, so that the expected order cannot
    // come from the order of insertion.
    add(Tables::Indeks, {{IND::INDEKS_TYPE, "KPI"}, {IND::DATO, day(1, 2, 2024)}, {IND::INDEKS, 131.5}});
    add(Tables::Indeks, {{IND::INDEKS_TYPE, "BKI"}, {IND::DATO, day(1, 3, 2024)}, {IND::INDEKS, 120.0}});
    add(Tables::Indeks, {{IND::INDEKS_TYPE, "KPI"}, {IND::DATO, day(1, 1, 2024)}, {IND::INDEKS, 130.0}});
    QStringList seen;
    // The result is optional and has to be checked before the loop dereferences it.
    const std::optional<std::vector<IndexChoice>> choices = indexChoices(*layer);
    ASSERT_TRUE(choices);
    for (const IndexChoice& c : *choices)
        seen << c.type + QLatin1Char(' ') + dateText(c.date) + QLatin1Char(' ') + QString::number(c.value);
    EXPECT_EQ(seen, QStringList({"BKI 01.03.2024 120", "KPI 01.01.2024 130", "KPI 01.02.2024 131.5"}));
}
