/*
 * Checks how leases are chosen, how their costs are brought to the current index and split into
 * instalments, and how the result lands in a workbook. Two plain tests cover the arithmetic with
 * tables of cases; the others use a fixture with a data set of its own. There a test stores
 * leases, sets the shared selection, and then lists the chosen leases or writes the sheet to a
 * real file and reads it back. The selection has to be complete before that last step, since it is
 * passed both to the choice of rows and to the filling of the sheet.
 */
#include "reports/core/RegulatedInstalments.h"

#include "data/Fields.h"
#include "platform/core/DayNumber.h"
#include "platform/core/WorkbookSession.h"
#include "tests/data/DataFixture.h"
#include "tests/reports_core/SheetCells.h"
#include "tests/support/XlsxBook.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>

using namespace eira;
using reports::RegulatedInstalmentsRow;
using test::sheet::formula;
using test::sheet::value;

namespace {

// Gives a date as the day number that the lease fields and the selection hold. It is a different
// count from workbookDay below, so the two must not be mixed: this one goes in, the other is
// expected back from the sheet.
qint32 leaseDay(int y, int m, int d)
{
    return platform::dayNumber(QDate(y, m, d));
}

// The workbook's own day count of a date.
QString workbookDay(int y, int m, int d)
{
    // Day 0 is 30 December 1899, the base that makes modern dates agree with a spreadsheet's
    // serial numbers. 1 January 2026 becomes 46023.
    return QString::number(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

// One lease with defaults for what a test doesn't care about. The tests fill it with designated
// initialisers, which C++ accepts only in the order of declaration, so moving a field here breaks
// the calls. The default status passes the "Aktive" filter.
struct LeaseRow {
    QString year = QStringLiteral("2026");
    qint64 nr = 0;
    QString tenant = {};
    QString status = QStringLiteral("Løpende");
    // A day number; 0 means no date and comes out as a blank cell.
    qint32 start = 0;
    qint32 end = 0;
    double area = 0;
    qint64 capital = 0;
    // The shares are whole percentages of the cost that follow the index; the rest stays as it was
    // agreed.
    int capitalShare = 0;
    qint64 ownerFdv = 0;
    int ownerFdvShare = 0;
    qint64 tenantFdv = 0;
    int tenantFdvShare = 0;
    // The index the costs were agreed at. With 0 there is no base, and the costs stay unregulated.
    double index = 0;
    QString monthlyDay = {};
    QStringList dates = {}; // the payment dates, from the first place on
};

// Holds the selection that a test adjusts, and the helpers that store leases and read the result
// in its two forms: a list of lease names or a workbook.
class RegulatedInstalmentsTest : public test::DataFixture {
protected:
    void SetUp() override
    {
        // Against a lease's base index of 100 this is a rise of 10 %, which keeps the expected
        // amounts easy to work out by hand.
        selection.index = 110;
        selection.indexDate = leaseDay(2026, 9, 15);
        // A fixed day, so that the printed date in U3 doesn't depend on when the test runs.
        selection.today = leaseDay(2026, 12, 15);
        selection.heading1 = QStringLiteral("Eiendom AS");
        selection.heading2 = QStringLiteral("Avdeling nord");
    }
    // Fills the file's own record in place and inserts it. The insert takes no record as an
    // argument, so the fields must be set between prime and insert.
    void addLease(const LeaseRow& l)
    {
        data::FileManager& fm = layer->file(Tables::Leieavtale);
        ASSERT_EQ(fm.prime(), data::Result::Ok);
        data::Record& r = fm.record();
        r.set(L_A::AAR, l.year);
        r.set(L_A::AVTALE_NR, l.nr);
        r.set(L_A::LEIETAKER_NR, l.tenant);
        r.set(L_A::AVTALE_STATUS, l.status);
        r.set(L_A::AVTALEDATO, l.start);
        r.set(L_A::SLUTTDATO, l.end);
        r.set(L_A::LEIET_AREAL, l.area);
        r.set(L_A::KAPITALKOSTNAD, l.capital);
        r.set(L_A::REGULERT_ANDEL_KAPITAL, l.capitalShare);
        r.set(L_A::EIERS_FDV_KOSTNADER, l.ownerFdv);
        r.set(L_A::REGULERT_ANDEL_EIERS_FDV, l.ownerFdvShare);
        r.set(L_A::LEIETAKERS_FDV_KOSTNADER, l.tenantFdv);
        r.set(L_A::REGULERT_ANDEL_LEIETAKERS_FDV, l.tenantFdvShare);
        r.set(L_A::INDEKS, l.index);
        r.set(L_A::BETALINGSDATO, l.monthlyDay);
        // The places of the array field count from 1. A blank entry is still written at its place,
        // so {"01.01", "", "01.07"} leaves the last date in place 3, and that place is what the
        // number of payments rests on.
        for (int i = 0; i < l.dates.size(); ++i)
            r.set(L_A::BETALINGSDATO_ARRAY, l.dates[i], i + 1);
        ASSERT_EQ(fm.insert(), data::Result::Ok);
    }
    void addTenant(const QString& nr, const QString& name, bool vat = false)
    {
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, nr}, {L_T::NAVN, name}, {L_T::MVAPLIKTIG, vat ? 1 : 0}});
    }
    // Runs the choice with the selection as it stands and names each lease as year and number,
    // such as "2026-70000". The order of the rows is kept, so a comparison with the list also
    // checks the sorting.
    QStringList chosenLeases()
    {
        QStringList out;
        for (const RegulatedInstalmentsRow& r : reports::regulatedInstalmentsRows(*layer, selection))
            out << r.year + u'-' + QString::number(r.number);
        return out;
    }
    // The sheet written to a real file and read back.
    test::XlsxBook written()
    {
        const QString path = QDir(dataset.root()).filePath("Leieavtaler.xlsx");
        platform::WorkbookSession book(path);
        // The rows are fetched with the same selection that fills the sheet, so the head and the
        // rows can't disagree.
        reports::fillRegulatedInstalmentsSheet(book, selection,
                                               reports::regulatedInstalmentsRows(*layer, selection));
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        EXPECT_TRUE(book.write().ok);
        test::XlsxBook read;
        EXPECT_TRUE(read.load(path));
        return read;
    }
    static bool isText(const test::XlsxBook& book, const QString& a1)
    {
        // A text may be stored in the shared table, inline in the cell, or as the result of a
        // formula; the three types count alike. A cell that isn't there gives false.
        const auto c = book.cell(a1);
        return c && (c->type == "s" || c->type == "inlineStr" || c->type == "str");
    }

    reports::RegulatedInstalmentsSelection selection;
};

} // namespace

// The rise is taken from the share that is regulated: 100000 from index 100 to 110 with 80 % gives
// 100000 + 100000 × 0.10 × 0.80 = 108000. Without a rise, a base, a current index or a share, the
// amount comes back unchanged. Decimals are cut, not rounded.
TEST(RegulatedYearlyAmountTest, TheCostIsBroughtToTheCurrentIndexNeverBelowItself)
{
    struct Case {
        qint64 amount;
        double base;
        double current;
        int share;
        qint64 regulated;
    };
    const Case cases[] = {
        {100000, 100, 110, 80, 108000},
        {100000, 100, 90, 80, 100000},   // a falling index keeps the yearly amount
        {100000, 0, 110, 80, 100000},    // no base index: nothing to regulate from
        {0, 0, 110, 80, 0},              // nor for a cost of 0
        {100000, 100, 0, 80, 100000},    // no current index
        {100000, 100, 110, 0, 100000},   // nothing of it regulated
        {12345, 100, 103.7, 100, 12801}, // 12801.765 truncated
        {1000, 3, 4, 100, 1333},         // 1333.33… truncated
        {50000, 100, 100, 100, 50000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reports::regulatedYearlyAmount(c.amount, c.base, c.current, c.share), c.regulated)
            << c.amount << " at " << c.base << " to " << c.current << ", " << c.share << " %";
}

// A monthly day wins over the dates, even when both are given. Otherwise the place of the last
// date that isn't blank is the number of payments, not how many dates there are. A monthly day of
// only a space counts as none, and blank dates alone give 0.
TEST(PaymentsPerYearTest, AMonthlyDayMakesTwelveElseTheLastDateGivenCounts)
{
    struct Case {
        const char* monthly;
        QStringList dates;
        int payments;
    };
    const Case cases[] = {
        {"15", {"01.01", "01.07"}, 12},
        {"", {"01.01", "", "01.07"}, 3}, // a blank place before the last date still counts
        {"", {"01.01", "01.04", "01.07", "01.10"}, 4},
        {"", {"01.01", "01.03", "01.05", "01.07", "01.09", "01.11"}, 6},
        {" ", {"", "", ""}, 0},
        {"", {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reports::paymentsPerYearToLastDate(QString::fromLatin1(c.monthly), c.dates), c.payments)
            << c.dates.join(u'|').toStdString();
}

// Follows three leases from the stored record to the finished sheet: one complete, one with gaps,
// and one without payment dates. A fourth is there to be left out. Rows 6 to 8 hold the leases and
// row 9 the sums.
TEST_F(RegulatedInstalmentsTest, TheSheetHoldsEachLeaseItsRegulatedCostsInstalmentsAndTheSums)
{
    addTenant("100", "Nord AS", true);
    addTenant("300", "1881"); // a name of digits stays a name
    // Monthly: 108000 + 26400 over 12, and 12600 over 12.
    addLease({.nr = 1,
              .tenant = "100",
              .start = leaseDay(2026, 1, 1),
              .end = leaseDay(2045, 12, 31), // far ahead: not read back into the last century
              .area = 123.45,
              .capital = 100000,
              .capitalShare = 80,
              .ownerFdv = 24000,
              .ownerFdvShare = 100,
              .tenantFdv = 12000,
              .tenantFdvShare = 50,
              .index = 100,
              .monthlyDay = "15"});
    // Its tenant is gone; no base index; dates in the first and third place: three payments.
    addLease({.nr = 2,
              .tenant = "200",
              .start = leaseDay(2025, 3, 1),
              .capital = 100000,
              .capitalShare = 80,
              .dates = {"01.01", "", "01.07"}});
    // No payment date at all: blank instalments.
    addLease({.nr = 3, .tenant = "300", .capital = 50000, .capitalShare = 100, .index = 100});
    // Were it let through, it would take row 9 and push the sums down to row 10, so the checks
    // below would notice.
    addLease({.nr = 4, .tenant = "100", .status = "Tilbud", .capital = 1}); // fails "Aktive"
    selection.status = QStringLiteral("Aktive");

    const test::XlsxBook book = written();
    const std::pair<const char*, const char*> head[] = {
        {"A1", "Eiendom AS"},
        {"A2", "Avdeling nord"},
        {"A3", "Husleier med regulerte terminbeløp"},
        {"U3", "Utskrevet: 15.12.26"},
        {"A5", "Avtale nr"},
        {"N5", "Basis indeks"},
        {"U5", "Terminbeløp Leietakers FDV (regulert)"},
    };
    for (const auto& [a1, text] : head)
        EXPECT_EQ(value(book, QString::fromLatin1(a1)), QString::fromUtf8(text)) << a1;

    struct Row {
        int row;
        QStringList cells; // A to U
    };
    // The index date comes from the selection, so it is the same in the three rows, as is the
    // current index 110.
    const QString indexDate = workbookDay(2026, 9, 15);
    // A missing date, amount or share is blank, while a missing area or base index is written as
    // 0. Lease 2 has no tenant record, hence no name and "Nei" for VAT. Its instalment is 100000 /
    // 3, cut to 33333. Lease 3 is regulated to 50000 × 1.10 = 55000, but without payments there is
    // nothing to divide by, so its instalments stay blank.
    const Row rows[] = {
        {6,
         {"2026-1",
          "100",
          "Nord AS",
          workbookDay(2026, 1, 1),
          workbookDay(2045, 12, 31),
          "123.5",
          "Ja",
          "100000",
          "80",
          "24000",
          "100",
          "12000",
          "50",
          "100",
          "110",
          indexDate,
          "108000",
          "26400",
          "12600",
          "11200",
          "1050"}},
        {7, {"2026-2", "200",   "<tom>", workbookDay(2025, 3, 1),
             "<tom>",  "0",     "Nei",   "100000",
             "80",     "<tom>", "<tom>", "<tom>",
             "<tom>",  "0",     "110",   indexDate,
             "100000", "<tom>", "<tom>", "33333",
             "<tom>"}},
        {8,
         {"2026-3", "300",   "1881", "<tom>", "<tom>",   "0",     "Nei",   "50000", "100",   "<tom>", "<tom>",
          "<tom>",  "<tom>", "100",  "110",   indexDate, "55000", "<tom>", "<tom>", "<tom>", "<tom>"}},
    };
    // Collects the 21 cells of a row and compares them in one go, so a value that slips into the
    // next column shows up along with its neighbours.
    for (const Row& r : rows) {
        QStringList got;
        for (char c = 'A'; c <= 'U'; ++c)
            got << value(book, QStringLiteral("%1%2").arg(QChar(c)).arg(r.row));
        EXPECT_EQ(got, r.cells) << "row " << r.row;
    }
    // The values alone don't tell text from numbers. C8 is the case that matters most: the name
    // "1881" must not turn into a number.
    for (const char* a1 : {"A6", "C6", "C8", "G6"})
        EXPECT_TRUE(isText(book, QString::fromLatin1(a1))) << a1;
    // A missing cell would also pass here, but the comparison of the rows has already found 100 in
    // B6.
    EXPECT_FALSE(isText(book, "B6")) << "the tenant number as a number";
    EXPECT_EQ(book.numberFormat(book.cell("E6")->style), "dd.mm.yy");
    EXPECT_EQ(book.numberFormat(book.cell("P7")->style), "dd.mm.yy");
    // The area and both indexes with their one decimal, a 0 and a whole number too.
    for (const char* a1 : {"F6", "F7", "N6", "N7", "O6", "O8"})
        EXPECT_EQ(book.numberFormat(book.cell(a1)->style), "0.0") << a1;
    EXPECT_NE(book.numberFormat(book.cell("H6")->style), "0.0") << "an amount stays whole";

    EXPECT_EQ(value(book, "A9"), "Sum:");
    // The sums must span exactly the lease rows, for example SUM(F6:F8) in F9.
    for (const char* c : {"F", "H", "J", "L", "Q", "R", "S", "T", "U"})
        EXPECT_EQ(formula(book, QString::fromLatin1(c) + "9"),
                  QStringLiteral("SUM(%1%2:%1%3)").arg(c).arg(6).arg(8))
            << c;
    // 108000 + 100000 + 55000. The result is stored beside the formula, so a reader that doesn't
    // calculate still finds a number.
    EXPECT_EQ(value(book, "Q9"), "263000") << "the sums' results kept in the file";
    // 11200 + 33333, so the instalments are added after their decimals are cut; the blank one of
    // lease 3 adds nothing.
    EXPECT_EQ(value(book, "T9"), "44533");
    // Numbers, dates, shares and indexes that make no sense added together get no sum.
    for (const char* c : {"B", "G", "I", "K", "M", "N", "O", "P"})
        EXPECT_EQ(value(book, QString::fromLatin1(c) + "9"), "<tom>") << c;
}

// With no leases the sum line moves up to row 6, where the first lease would have been. A formula
// from there to the row above would include its own cell, so a plain 0 is expected instead.
TEST_F(RegulatedInstalmentsTest, AnEmptySelectionGivesTheHeadAndZeroSums)
{
    addLease({.nr = 1, .tenant = "100", .status = "Avsluttet", .capital = 1000});
    selection.status = QStringLiteral("Aktive");
    const test::XlsxBook book = written();
    EXPECT_EQ(value(book, "U5"), "Terminbeløp Leietakers FDV (regulert)");
    EXPECT_EQ(value(book, "A6"), "Sum:");
    for (const char* c : {"F", "H", "J", "L", "Q", "R", "S", "T", "U"}) {
        EXPECT_EQ(value(book, QString::fromLatin1(c) + "6"), "0") << c;
        EXPECT_EQ(formula(book, QString::fromLatin1(c) + "6"), "") << c << ": no sum taking in itself";
    }
}

// Each case sets the whole filter and names the leases it should leave. The expected lists run by
// year and then by number, although lease 70000 is stored before lease 4.
TEST_F(RegulatedInstalmentsTest, TheChosenLeaseTheTenantRangeAndTheStatusAtTheDateSelect)
{
    const qint32 later = leaseDay(2030, 12, 31);
    addLease({.year = "2025", .nr = 7, .tenant = "100", .start = leaseDay(2025, 1, 1), .end = later});
    addLease({.nr = 1, .tenant = "100", .start = leaseDay(2026, 1, 1), .end = leaseDay(2026, 6, 30)});
    addLease({.nr = 2, .tenant = "200", .start = leaseDay(2026, 1, 1), .end = later});
    // Cut to 16 bits the number would become 4464, and the lease could be neither found by its
    // number nor sorted last.
    addLease({.nr = 70000, .tenant = "300", .start = leaseDay(2026, 1, 1), .end = later}); // beyond 16 bits
    // Ended on 31 March and marked as ended, so it tells the test on the status from the one on
    // the date: on 1 February its dates still cover the day, yet "Aktive" leaves it out.
    addLease({.nr = 4,
              .tenant = "300",
              .status = "Avsluttet",
              .start = leaseDay(2026, 1, 1),
              .end = leaseDay(2026, 3, 31)});
    struct Case {
        const char* name;
        const char* avtaleAar;
        // With 0 no single lease is chosen, and a year given alone only sets where the list
        // begins. With a number, the tenant range is ignored, but the status still has to fit.
        qint64 avtaleNr;
        const char* from;
        const char* to;
        const char* status;
        // With 0 the dates of the leases aren't tested. Otherwise the day must lie within the
        // lease, its end date included, except for "Avsluttet", which here finds the lease that
        // ended the day before.
        qint32 date;
        QStringList leases;
    };
    // clang-format off
    const Case cases[] = {
        {"everything", "", 0, "", "", "Alle", 0, {"2025-7", "2026-1", "2026-2", "2026-4", "2026-70000"}},
        {"the chosen lease, whatever the range", "2026", 70000, "100", "100", "Alle", 0, {"2026-70000"}},
        {"a chosen lease that fails the test", "2026", 4, "", "", "Aktive", 0, {}},
        {"the tenant range, inclusive", "", 0, "200", "300", "Alle", 0, {"2026-2", "2026-4", "2026-70000"}},
        {"an open end of the range", "", 0, "", "100", "Alle", 0, {"2025-7", "2026-1"}},
        {"from the chosen year on", "2026", 0, "", "", "Alle", 0, {"2026-1", "2026-2", "2026-4", "2026-70000"}},
        {"running at the date", "", 0, "", "", "Alle", leaseDay(2026, 7, 1), {"2025-7", "2026-2", "2026-70000"}},
        {"the end date itself counts", "", 0, "", "", "Alle", leaseDay(2026, 6, 30), {"2025-7", "2026-1", "2026-2", "2026-70000"}},
        {"active at the date", "", 0, "", "", "Aktive", leaseDay(2026, 2, 1), {"2025-7", "2026-1", "2026-2", "2026-70000"}},
        {"ended by the date", "", 0, "", "", "Avsluttet", leaseDay(2026, 4, 1), {"2026-4"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The selection lives on from case to case, so the six filter fields are set anew every
        // time; one left out would carry over the value of the case before.
        selection.leaseYear = QString::fromLatin1(c.avtaleAar);
        selection.leaseNumber = c.avtaleNr;
        selection.fromTenant = QString::fromLatin1(c.from);
        selection.toTenant = QString::fromLatin1(c.to);
        selection.status = QString::fromUtf8(c.status);
        selection.date = c.date;
        EXPECT_EQ(chosenLeases(), c.leases) << c.name;
    }
}

// Stores 2500 leases, enough to need more than one read, and checks that none is lost or repeated
// where one read ends and the next begins.
TEST_F(RegulatedInstalmentsTest, LeasesBeyondOneReadAreAllTakenOnceInTheirOrder)
{
    ASSERT_TRUE(layer->beginRun({Tables::Leieavtale}));
    // Written from the highest number down, so the order of storing can't pass for the sorted
    // order.
    for (int nr = 2500; nr >= 1; --nr) {
        data::Record& a = layer->record(Tables::Leieavtale);
        // The same record is used for every lease, so it is emptied first to keep values from the
        // one before out of it.
        a.clear();
        a.set(L_A::AAR, QStringLiteral("2026"));
        a.set(L_A::AVTALE_NR, nr);
        // Odd numbers go to tenant 100 and even ones to 200, so the filter has to drop every
        // second lease throughout the reads.
        a.set(L_A::LEIETAKER_NR, nr % 2 ? QStringLiteral("100") : QStringLiteral("200"));
        layer->file(Tables::Leieavtale).writeInsert(a, true);
    }
    layer->endRun(true);
    selection.fromTenant = QStringLiteral("200");
    const QStringList leases = chosenLeases();
    // Stops here on a wrong count, since the loop below would then only repeat the same failure.
    ASSERT_EQ(leases.size(), 1250);
    // The even numbers in rising order: place 0 holds 2026-2 and place 1249 holds 2026-2500.
    for (int i = 0; i < leases.size(); ++i)
        ASSERT_EQ(leases[i], QStringLiteral("2026-%1").arg(2 * (i + 1))) << i;
}
