/*
 * Checks how a lease's end, notice, payment and regulation dates follow from its agreement date,
 * and how leases are numbered, copied and named. The date tests fill a Leieavtale record in
 * memory, call the function under test and read the changed fields or the result back. The
 * numbering and copying tests write rows to the fixture's dataset first, since those functions
 * look at stored rows. Dates travel as day numbers, and 0 stands for no date. Expected dates are
 * built with the same day number conversion, so a case can be read as a calendar date.
 */
#include "lease/core/LeaseDates.h"
#include "lease/core/Leases.h"

#include "data/Fields.h"
#include "platform/core/DayNumber.h"
#include "tests/data/DataFixture.h"
#include "tests/support/ReadValue.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace eira;
using namespace eira::lease;
using data::Record;
using platform::dayNumber;

namespace {

qint32 day(int y, int m, int d)
{
    return dayNumber(QDate(y, m, d));
}

// Comparing two day numbers through this text makes a failed expectation print dates such as
// 31.03.2029 instead of two bare integers.
std::string shown(qint32 d)
{
    return platform::dateOfDayNumber(d).toString(QStringLiteral("dd.MM.yyyy")).toStdString();
}

} // namespace

class LeaseDatesTest : public test::DataFixture {
protected:
    Record lease() { return Record(layer->file(Tables::Leieavtale).table()); }
    // Sets the fields that followUpAgreementDate works from. The record is not written to the
    // file, so a test may set or overwrite further fields before the call.
    Record leaseFrom(qint32 start, int years, int months, const char* regulation = "01.01")
    {
        Record a = lease();
        a.set(L_A::AVTALEDATO, start);
        a.set(L_A::ANTALL_AAR, years);
        a.set(L_A::ANTALL_MND, months);
        a.set(L_A::REGULERT_DATO, regulation);
        return a;
    }
    // Fills the payment dates from position 1, as the array field is indexed from 1, and blanks
    // the rest up to 6. Blanks inside the list are kept where they stand, which the tests of
    // skipping and closing up rely on. A list must hold at most six dates.
    void paymentDates(Record& a, std::initializer_list<const char*> dates)
    {
        int i = 1;
        for (const char* d : dates)
            a.set(L_A::BETALINGSDATO_ARRAY, d, i++);
        for (; i <= 6; ++i)
            a.set(L_A::BETALINGSDATO_ARRAY, QString(), i);
    }
};

TEST_F(LeaseDatesTest, TheFollowUpDerivesEndNoticePaymentAndRegulationFromTheAgreementDate)
{
    // A term that starts on the 1st ends the day before the same date after the term: 01.12.2024
    // plus 5 years gives 30.11.2029. From another day it runs to the end of the month reached:
    // 15.03.2024 plus 5 years gives 31.03.2029. The first regulation is the first regulation day
    // at least 365 days after the start. From 15.03.2024, 01.01.2025 is only 292 days on, so
    // 01.01.2026 is taken, while 01.07.2025 is 473 days on and counts.
    const struct {
        const char* what;
        qint32 start;
        int years, months;
        const char* regulation;
        qint32 end, regulated;
        int notice;
    } cases[] = {
        {"from the 1st: the day before, years on", day(2024, 12, 1), 5, 0, "01.01", day(2029, 11, 30),
         day(2026, 1, 1), 3},
        {"from the 15th: the end of the month", day(2024, 3, 15), 5, 0, "01.01", day(2029, 3, 31),
         day(2026, 1, 1), 3},
        {"next July is far enough", day(2024, 3, 15), 5, 0, "01.07", day(2029, 3, 31), day(2025, 7, 1), 3},
        {"exactly 365 days on counts", day(2023, 1, 1), 5, 0, "01.01", day(2027, 12, 31), day(2024, 1, 1), 3},
        {"1 March to the end of February", day(2024, 3, 1), 5, 0, "01.01", day(2029, 2, 28), day(2026, 1, 1),
         3},
        {"one year: notice of one month", day(2024, 3, 1), 1, 0, "01.01", day(2025, 2, 28), day(2026, 1, 1),
         1},
        {"two years: the dataset's notice", day(2024, 3, 1), 2, 0, "01.01", day(2026, 2, 28), day(2026, 1, 1),
         3},
        {"months only, from the 1st", day(2024, 3, 1), 0, 3, "01.01", day(2024, 5, 31), day(2026, 1, 1), 1},
        {"months rolling into the next year", day(2024, 11, 20), 0, 2, "01.01", day(2025, 1, 31),
         day(2026, 1, 1), 1},
        {"no term from the 15th: the end of its month", day(2024, 3, 15), 0, 0, "01.01", day(2024, 3, 31),
         day(2026, 1, 1), 1},
        {"a four-digit year far from today", day(1930, 6, 1), 5, 0, "01.01", day(1935, 5, 31),
         day(1932, 1, 1), 3},
    };
    for (const auto& c : cases) {
        Record a = leaseFrom(c.start, c.years, c.months, c.regulation);
        // The 3 is the dataset's notice in months. It is used for the terms of two and five years;
        // a term of one year or less gets 1 month whatever is passed.
        followUpAgreementDate(a, 3);
        EXPECT_EQ(shown(qint32(a.number(L_A::SLUTTDATO))), shown(c.end)) << c.what;
        EXPECT_EQ(a.number(L_A::SLUTTDATO_AVTALE), c.end) << c.what;
        EXPECT_EQ(shown(qint32(a.number(L_A::REGULERING_FIRST))), shown(c.regulated)) << c.what;
        EXPECT_EQ(a.number(L_A::OPPSIGELSEFRIST), c.notice) << c.what;
        // The first payment starts out as the agreement date itself; payment days are not looked
        // at here.
        EXPECT_EQ(a.number(L_A::BETALING_FIRST), c.start) << c.what;
    }
}

// With no years and no months, a start on the 1st has no month to fill up, so the stored end dates
// stay. The same empty term from the 15th does set them, to 31.03.2024 in the table of the test
// above. The notice is set to 1 month all the same.
TEST_F(LeaseDatesTest, ATermOfNothingLeavesTheEndDatesAndABlankRegulationDayLeavesTheFirstRegulation)
{
    Record a = leaseFrom(day(2024, 3, 1), 0, 0, "");
    // The two end dates differ on purpose: equal values would hide one being copied over the
    // other.
    a.set(L_A::SLUTTDATO, day(2026, 6, 30));
    a.set(L_A::SLUTTDATO_AVTALE, day(2026, 5, 31));
    a.set(L_A::REGULERING_FIRST, day(2025, 4, 1));
    followUpAgreementDate(a, 3);
    EXPECT_EQ(a.number(L_A::SLUTTDATO), day(2026, 6, 30));
    EXPECT_EQ(a.number(L_A::SLUTTDATO_AVTALE), day(2026, 5, 31));
    EXPECT_EQ(a.number(L_A::REGULERING_FIRST), day(2025, 4, 1));
    EXPECT_EQ(a.number(L_A::OPPSIGELSEFRIST), 1);
}

// A new lease starts on the first of the month after today and gets a term of five years, and the
// other dates follow from that start. 01.01.2025 is only 31 days after 01.12.2024, so the first
// regulation falls on 01.01.2026. The notice is the 6 months given in the defaults, as the term is
// longer than a year.
TEST_F(LeaseDatesTest, ANewLeaseOnFifteenNovemberStartsOnTheFirstOfDecember)
{
    Record a = lease();
    primeNewLease(a,
                  {.capitalRegulatedShare = 80,
                   .ownersFdvRegulatedShare = 100,
                   .indexType = "KPI",
                   .templateName = "mal.dotx",
                   .noticeMonths = 6},
                  day(2024, 11, 15));
    EXPECT_EQ(a.number(L_A::AVTALEDATO), day(2024, 12, 1));
    EXPECT_EQ(a.number(L_A::ANTALL_AAR), 5);
    EXPECT_EQ(a.number(L_A::SLUTTDATO), day(2029, 11, 30));
    EXPECT_EQ(a.number(L_A::SLUTTDATO_AVTALE), day(2029, 11, 30));
    EXPECT_EQ(a.number(L_A::OPPSIGELSEFRIST), 6);
    EXPECT_EQ(a.number(L_A::BETALING_FIRST), day(2024, 12, 1));
    EXPECT_EQ(a.number(L_A::REGULERING_FIRST), day(2026, 1, 1));
    // Quarterly payment is the default; the last two of the six positions must be blank.
    const char* quarters[] = {"01.01", "01.04", "01.07", "01.10", "", ""};
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(a.text(L_A::BETALINGSDATO_ARRAY, i).trimmed(), quarters[i - 1]);
    EXPECT_EQ(a.number(L_A::REGULERT_ANDEL_KAPITAL), 80);
    EXPECT_EQ(a.number(L_A::REGULERT_ANDEL_EIERS_FDV), 100);
    EXPECT_EQ(a.text(L_A::REGULERT_DATO), "01.01");
    EXPECT_EQ(a.text(L_A::INDEKS_TYPE).trimmed(), "KPI");
    EXPECT_EQ(a.text(L_A::AVTALE_STATUS).trimmed(), "Tilbud");
    EXPECT_EQ(a.text(L_A::AVTALETYPE).trimmed(), "Utleie");
    EXPECT_EQ(a.text(L_A::MAL_NAVN).trimmed(), "mal.dotx");
    // December rolls into January of the next year.
    Record b = lease();
    // Empty defaults are enough here, since the start date depends on today's date alone.
    primeNewLease(b, {}, day(2024, 12, 31));
    EXPECT_EQ(b.number(L_A::AVTALEDATO), day(2025, 1, 1));
}

// A monthly day wins over the list: it falls in the month after the agreement date, is stored with
// two digits and clears the payment dates. Day 31 counted from 1 April runs on to 1 May. Without a
// monthly day the list is read in its own order, and the first date later in the agreement's year
// is taken. From 01.02.2024 the list 01.07, 01.01 therefore gives 01.07.2024. If none is left that
// year, the first filled date is taken in the next year.
TEST_F(LeaseDatesTest, FirstPaymentFromTheMonthlyDayOrThePaymentDatesInTheirListOrder)
{
    const struct {
        const char* what;
        qint32 start;
        const char* monthly;
        std::initializer_list<const char*> dates;
        const char* storedDay;
        qint32 first; // 0: left as it was
    } cases[] = {
        {"day 5 after 10 March", day(2024, 3, 10), "5", {"01.01", "01.04"}, "05", day(2024, 4, 5)},
        {"day 31 in April runs on", day(2024, 3, 10), "31", {}, "31", day(2024, 5, 1)},
        {"December into January", day(2024, 12, 10), "15", {}, "15", day(2025, 1, 15)},
        {"the list's order, not the earliest", day(2024, 2, 1), "", {"01.07", "01.01"}, "", day(2024, 7, 1)},
        {"next year when this year's are past",
         day(2024, 11, 1),
         "",
         {"01.01", "01.04"},
         "",
         day(2025, 1, 1)},
        {"blanks and zeros skipped", day(2024, 2, 1), "", {"", "00.00", "15.03"}, "", day(2024, 3, 15)},
        {"a day on the agreement date is not after it", day(2024, 4, 1), "", {"01.04"}, "", day(2025, 4, 1)},
        {"0 as monthly day is blank", day(2024, 2, 1), "0", {"01.05"}, "", day(2024, 5, 1)},
        {"nothing qualifies", day(2024, 2, 1), "", {}, "", 0},
    };
    // A date none of the cases can produce, so an untouched first payment can be told from a
    // computed one.
    const qint32 before = day(2000, 1, 1);
    for (const auto& c : cases) {
        Record a = leaseFrom(c.start, 5, 0);
        a.set(L_A::BETALING_FIRST, before);
        a.set(L_A::BETALINGSDATO, c.monthly);
        paymentDates(a, c.dates);
        firstPaymentFromPaymentDays(a);
        EXPECT_EQ(shown(qint32(a.number(L_A::BETALING_FIRST))), shown(c.first ? c.first : before)) << c.what;
        EXPECT_EQ(a.text(L_A::BETALINGSDATO).trimmed(), c.storedDay) << c.what;
        // The clearing of the list is checked only where a monthly day was stored; in the other
        // cases the list stays in use.
        if (QString::fromLatin1(c.storedDay).isEmpty())
            continue;
        for (int i = 1; i <= 6; ++i)
            EXPECT_TRUE(a.text(L_A::BETALINGSDATO_ARRAY, i).trimmed().isEmpty()) << c.what;
    }
}

// Notice given on the 1st ends the day before the same date after the period: 01.03 plus 3 months
// gives 31.05. From another day it runs to the end of the month reached, so 02.03 gives 30.06.
// With 0 months from 01.03 the day before would be 29.02, earlier than the notice itself, and the
// end of March is proposed instead. No notice date gives no end.
TEST_F(LeaseDatesTest, NoticeProposesTheEndOfTheNoticePeriodAndNeverADayBeforeTheNotice)
{
    const struct {
        qint32 notice;
        int months;
        qint32 end;
    } cases[] = {
        {day(2024, 3, 1), 3, day(2024, 5, 31)},
        {day(2024, 3, 2), 3, day(2024, 6, 30)},
        {day(2024, 11, 15), 3, day(2025, 2, 28)},
        {day(2024, 3, 1), 0, day(2024, 3, 31)},
        {day(2024, 3, 2), 0, day(2024, 3, 31)},
        {day(2024, 3, 1), 1, day(2024, 3, 31)},
        {0, 3, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown(noticeEnd(c.notice, c.months)), shown(c.end)) << shown(c.notice) << " " << c.months;
        if (c.end) {
            EXPECT_GE(noticeEnd(c.notice, c.months), c.notice);
        }
    }
    // The question shows the year with two digits, unlike the dates elsewhere in these tests.
    EXPECT_EQ(noticeQuestion(day(2024, 5, 31)),
              QStringLiteral("Skal sluttdato justeres til: 31.05.24 og skal avtalestatus endres til "
                             "\"Oppsigelse\"?"));
}

// The deadline is the end date less the notice months. For 31.12.2024 and 3 months it lies around
// the end of September, so on 15 October prolonging is offered. For 31.03.2025 it is still ahead.
// A notice already given or a missing end date turns the offer off.
TEST_F(LeaseDatesTest, ProlongingShowsOncePastTheNoticeDeadlineAndMovesTheEndByTheNoticePeriod)
{
    const qint32 today = day(2024, 10, 15);
    const struct {
        const char* what;
        qint32 end, notice;
        int months;
        bool shown;
    } cases[] = {
        {"deadline passed", day(2024, 12, 31), 0, 3, true},
        {"deadline ahead", day(2025, 3, 31), 0, 3, false},
        {"notice given", day(2024, 12, 31), day(2024, 9, 1), 3, false},
        {"no end date", 0, 0, 3, false},
    };
    for (const auto& c : cases) {
        Record a = lease();
        a.set(L_A::SLUTTDATO, c.end);
        a.set(L_A::OPPSAGT_DATO, c.notice);
        a.set(L_A::OPPSIGELSEFRIST, c.months);
        EXPECT_EQ(prolongingShown(a, today), c.shown) << c.what;
    }
    Record a = lease();
    a.set(L_A::SLUTTDATO, day(2024, 12, 31));
    a.set(L_A::OPPSIGELSEFRIST, 3);
    EXPECT_EQ(shown(prolongedEnd(a)), shown(day(2025, 3, 31)));
}

// The rent is capital cost plus owner's FDV cost, 8000 + 2001 = 10001; the tenant's 5000 is left
// out. Division drops the remainder: 833 for 12 payments, 2500 for 4 and 5000 for 2. No payments
// gives an empty optional, not 0.
TEST_F(LeaseDatesTest, RentPerPaymentCountsMonthlyOrEveryFilledDateAndIsBlankWithoutPayments)
{
    const struct {
        const char* what;
        const char* monthly;
        std::initializer_list<const char*> dates;
        std::optional<qint64> rent;
    } cases[] = {
        {"monthly", "05", {}, 10001 / 12},
        {"quarterly", "", {"01.01", "01.04", "01.07", "01.10"}, 10001 / 4},
        {"a blank between counts both", "", {"01.01", "", "01.07"}, 10001 / 2},
        {"no payments", "", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        Record a = lease();
        a.set(L_A::KAPITALKOSTNAD, 8000);
        a.set(L_A::EIERS_FDV_KOSTNADER, 2001);
        a.set(L_A::LEIETAKERS_FDV_KOSTNADER, 5000);
        a.set(L_A::BETALINGSDATO, c.monthly);
        paymentDates(a, c.dates);
        EXPECT_EQ(rentPerPayment(a), c.rent) << c.what;
    }
    Record a = lease();
    // Closing up moves the filled dates to the front in their existing order and leaves blanks
    // only at the end.
    paymentDates(a, {"", "01.04", "", "", "01.10", ""});
    closeUpPaymentDates(a);
    const char* closed[] = {"01.04", "01.10", "", "", "", ""};
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(a.text(L_A::BETALINGSDATO_ARRAY, i).trimmed(), closed[i - 1]);
}

// A day and month are read without a year, so 29.02 is accepted while 31.04 is not. Both parts
// need one or two digits and a dot between them.
TEST_F(LeaseDatesTest, DayAndMonthEntriesReadOnlyRealDates)
{
    EXPECT_TRUE(readDayMonth(u"01.04"));
    EXPECT_TRUE(readDayMonth(u"29.02"));
    EXPECT_TRUE(readDayMonth(u"1.4"));
    for (const char* bad : {"31.02", "31.04", "00.01", "01.13", "ab.cd", "0104", "", "1.", ".4", "01.004"})
        EXPECT_FALSE(readDayMonth(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(dayMonthText(1, 4), "01.04");
    EXPECT_EQ(monthlyPaymentDay(u"5"), QStringLiteral("05"));
    // Text that is no number gives an empty string, while a number outside the month gives no
    // value at all, so a caller must tell the two apart.
    EXPECT_EQ(monthlyPaymentDay(u"x"), QString());
    EXPECT_EQ(monthlyPaymentDay(u"32"), std::nullopt);
}

TEST_F(LeaseDatesTest, RunningStatusIsQuestionedBeforeTheStartAndAfterTheEnd)
{
    const qint32 today = day(2024, 6, 15);
    Record a = lease();
    a.set(L_A::AVTALE_STATUS, "Løpende");
    a.set(L_A::AVTALEDATO, day(2024, 7, 1));
    a.set(L_A::SLUTTDATO, day(2025, 6, 30));
    EXPECT_TRUE(runningBeforeStart(a, today));
    EXPECT_FALSE(runningAfterEnd(a, today));
    // No agreement date counts as not yet started, and further down no end date counts as already
    // ended. A running lease lacking either date is therefore questioned too.
    a.set(L_A::AVTALEDATO, 0);
    EXPECT_TRUE(runningBeforeStart(a, today));
    a.set(L_A::AVTALEDATO, day(2024, 1, 1));
    EXPECT_FALSE(runningBeforeStart(a, today));
    a.set(L_A::SLUTTDATO, 0);
    EXPECT_TRUE(runningAfterEnd(a, today));
    a.set(L_A::AVTALE_STATUS, "Tilbud");
    // 01.01.2020 lies before the agreement date of 01.01.2024, so only the status keeps this
    // false.
    EXPECT_FALSE(runningBeforeStart(Record(a), day(2020, 1, 1)));
    EXPECT_FALSE(runningAfterEnd(a, today));
}

// With 3, 9 and 17 taken in 2024 the answer is 18, not 1 or 4. Years are counted apart: a year
// without leases starts at 1, and number 40 in 2025 does not affect 2024.
TEST_F(LeaseDatesTest, TheFirstFreeNumberIsOneAboveTheYearsHighestNotItsLowestGap)
{
    data::FileManager& leases = layer->file(Tables::Leieavtale);
    EXPECT_EQ(firstFreeLeaseNumber(leases, "2024"), 1);
    for (int nr : {3, 9, 17}) {
        Record a = lease();
        a.set(L_A::AAR, "2024");
        a.set(L_A::AVTALE_NR, nr);
        ASSERT_EQ(leases.writeInsert(a, false), data::Result::Ok);
    }
    Record other = lease();
    other.set(L_A::AAR, "2025");
    other.set(L_A::AVTALE_NR, 40);
    ASSERT_EQ(leases.writeInsert(other, false), data::Result::Ok);
    EXPECT_EQ(firstFreeLeaseNumber(leases, "2024"), 18);
    EXPECT_EQ(firstFreeLeaseNumber(leases, "2023"), 1);
    // The new lease's own reserved row is not counted.
    EXPECT_EQ(firstFreeLeaseNumber(leases, "2025", other.position), 1);
}

// Copies the objects of lease 2023-5 to 2024-1 along with their rooms. Object 20 already exists
// under the new key, so it is counted as failed and reported once, and the run carries on.
TEST_F(LeaseDatesTest, ACopyTakesEveryObjectWithItsRoomsAndGoesOnPastARefusedRow)
{
    // Returns the result instead of asserting, because a fatal gtest assertion can only stand in a
    // function that returns void. The caller asserts.
    const auto object = [this](const char* aar, qint64 nr, const char* building, const char* part,
                               double area) {
        Record o(layer->file(Tables::Leieavtale_bygning).table());
        o.set(L_B::AAR, aar);
        o.set(L_B::AVTALE_NR, nr);
        o.set(L_B::BYGNING_NR, building);
        o.set(L_B::DEL, part);
        o.set(L_B::LEIET_AREAL, area);
        o.set(L_B::KAPITALKOSTNAD, 1000);
        return layer->file(Tables::Leieavtale_bygning).writeInsert(o, false);
    };
    const auto room = [this](const char* aar, qint64 nr, const char* building, const char* part,
                             const char* rom, double share) {
        Record r(layer->file(Tables::Leieavtale_rom).table());
        r.set(L_R::AAR, aar);
        r.set(L_R::AVTALE_NR, nr);
        r.set(L_R::BYGNING_NR, building);
        r.set(L_R::DEL, part);
        r.set(L_R::ROM_NR, rom);
        r.set(L_R::LEIETAKERS_ANDEL, share);
        r.set(L_R::LEIET_AREAL, 12.5);
        return layer->file(Tables::Leieavtale_rom).writeInsert(r, false);
    };
    ASSERT_EQ(object("2023", 5, "10", "A", 100.5), data::Result::Ok);
    ASSERT_EQ(object("2023", 5, "20", "", 40), data::Result::Ok);
    ASSERT_EQ(room("2023", 5, "10", "A", "101", 50), data::Result::Ok);
    ASSERT_EQ(room("2023", 5, "10", "A", "102", 100), data::Result::Ok);
    ASSERT_EQ(room("2023", 5, "20", "", "1", 100), data::Result::Ok);
    // A room of another part of the building stays behind.
    ASSERT_EQ(room("2023", 5, "10", "B", "103", 100), data::Result::Ok);
    // A row already under the new key is refused, and the copy goes on.
    ASSERT_EQ(object("2024", 1, "20", "", 1), data::Result::Ok);

    QStringList told;
    ASSERT_TRUE(layer->beginRelatedRun({Tables::Leieavtale}));
    const LeaseCopyOutcome outcome =
        copyLeaseObjects(*layer, "2023", 5, "2024", 1, [&told](const QString& t) { told << t; });
    ASSERT_TRUE(layer->endRun(true));
    EXPECT_EQ(outcome.objects, 1);
    EXPECT_EQ(outcome.failedObjects, 1);
    // Rooms 101 and 102 of part A, and room 1 of object 20: the rooms of a refused object are
    // copied as well.
    EXPECT_EQ(outcome.rooms, 3);
    EXPECT_EQ(told, QStringList{"Kan ikke kopiere leieobjekt!"});
    const auto copied =
        layer->file(Tables::Leieavtale_bygning).find(L_B::LEIEAVTALE_BYGNING_KEY, {"2024", 1, "10", "A"});
    ASSERT_TRUE(copied);
    EXPECT_DOUBLE_EQ(copied->real(L_B::LEIET_AREAL), 100.5);
    EXPECT_EQ(copied->number(L_B::KAPITALKOSTNAD), 1000);
    const auto r =
        layer->file(Tables::Leieavtale_rom).find(L_R::LEIEAVTALE_ROM_KEY, {"2024", 1, "10", "A", "101"});
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->real(L_R::LEIETAKERS_ANDEL), 50);
    EXPECT_FALSE(
        layer->file(Tables::Leieavtale_rom).find(L_R::LEIEAVTALE_ROM_KEY, {"2024", 1, "10", "B", "103"}));
    // The original is untouched.
    EXPECT_EQ(eira::test::readValue(
                  layer->file(Tables::Leieavtale_bygning).count(L_B::LEIEAVTALE_BYGNING_KEY, {"2023", 5})),
              2);
}

// A filled GAB_NR on the lease object makes it ground: it is then described from the property,
// even when a building is passed. Otherwise the building's name and the object's own
// DEL_BETEGNELSE are used. Either pointer may be null, which leaves the text that would come from
// it empty.
TEST_F(LeaseDatesTest, ALeaseObjectOnGroundIsNamedByItsPropertyAndAnyOtherByItsBuilding)
{
    Record o(layer->file(Tables::Leieavtale_bygning).table());
    o.set(L_B::DEL_BETEGNELSE, "2. etasje");
    Record building(layer->file(Tables::Bygning).table());
    building.set(BYG::BYGGNAVN, "Rådhuset");
    Record property(layer->file(Tables::Eiendom).table());
    property.set(EIE::EIENDOMMENS_NAVN, "Sentrum");
    property.set(EIE::GAB_GNR, "12");
    property.set(EIE::GAB_BNR, "7");
    LeaseObjectText t = leaseObjectText(o, &building, nullptr);
    EXPECT_EQ(t.object, "Rådhuset");
    EXPECT_EQ(t.description, "2. etasje");
    EXPECT_EQ(leaseObjectText(o, nullptr, nullptr).object, "");
    o.set(L_B::GAB_NR, "0301   12   7");
    t = leaseObjectText(o, &building, &property);
    EXPECT_EQ(t.object, "Grunnareal");
    EXPECT_EQ(t.description, "Del av Sentrum Gnr. 12 Bnr. 7");
    EXPECT_EQ(leaseObjectText(o, nullptr, nullptr).description, "");
}
