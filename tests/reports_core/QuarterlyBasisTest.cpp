/*
 * Checks the quarterly lease basis from the split of a yearly amount into quarters, through the
 * rows chosen from the lease tables, to the finished worksheet. A test adds tenants, leases and
 * objects, adjusts the fixture's selection and calls rows() or written(), which use the selection
 * as it stands at that moment. written() saves a workbook and reads it back, so cell types,
 * formulas and defined names are checked as stored. Lease rows begin at row 6, and the sum rows
 * follow the leases they add up.
 */
#include "reports/core/QuarterlyBasis.h"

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
using reports::QuarterlySelection;
using test::sheet::formula;
using test::sheet::value;

namespace {

qint32 onDay(int y, int m, int d)
{
    return platform::dayNumber(QDate(y, m, d));
}

using QuarterAmounts = std::array<qint64, 4>;

} // namespace

// A quarter covered in full gets a fourth of the yearly amount, truncated. One covered in part
// gets a twelfth, truncated, for each month covered in full. The regulated amount applies to a
// full quarter when the regulation date is no later than its first day.
TEST(QuarterAmountsTest, WholeQuartersTakeAFourthAndPartOnesTheirWholeMonths)
{
    // base and regulated are yearly amounts, before and from regulationFirst; 0 is used where
    // there is no regulation.
    struct Case {
        const char* what;
        qint32 from;
        qint32 to;
        qint32 regulationFirst;
        qint64 base;
        qint64 regulated;
        QuarterAmounts expected;
    };
    // From 15 February, 10001 gives 10001 / 12 = 833 for March and then 10001 / 4 = 2500. For 1100
    // a month is 91, so two months are 182, where dividing once would give 183. With regulation
    // from 1 March, March is 2400 / 12 = 200, the second quarter 600, and July and August 400.
    // 0x7fffffff is the largest qint32 and serves as an open end.
    const Case cases[] = {
        {"the whole year, regulated from 1 July",
         onDay(2023, 5, 1),
         onDay(2026, 1, 1),
         onDay(2024, 7, 1),
         100000,
         108000,
         {25000, 25000, 27000, 27000}},
        {"regulated from 2 July: the third quarter starts before it",
         onDay(2024, 1, 1),
         onDay(2024, 12, 31),
         onDay(2024, 7, 2),
         100000,
         108000,
         {25000, 25000, 25000, 27000}},
        {"a start on 15 February: March alone in the first quarter",
         onDay(2024, 2, 15),
         0x7fffffff,
         0,
         10001,
         10001,
         {833, 2500, 2500, 2500}},
        {"begun before the year, ending 31 March",
         onDay(2020, 1, 1),
         onDay(2024, 3, 31),
         0,
         10000,
         10000,
         {2500, 0, 0, 0}},
        {"ending 30 March: January and February, the sum truncated month by month",
         onDay(2020, 1, 1),
         onDay(2024, 3, 30),
         0,
         1100,
         1100,
         {182, 0, 0, 0}},
        {"months on either side of the regulation",
         onDay(2024, 2, 15),
         onDay(2024, 8, 31),
         onDay(2024, 3, 1),
         1200,
         2400,
         {200, 600, 400, 0}},
        {"a quarter's yearly amount truncated to a fourth",
         onDay(2024, 1, 1),
         onDay(2024, 12, 31),
         0,
         10003,
         10003,
         {2500, 2500, 2500, 2500}},
        {"a period outside the year", onDay(2022, 1, 1), onDay(2023, 12, 31), 0, 12000, 12000, {0, 0, 0, 0}},
        {"no period at all", 0, 0, 0, 12000, 12000, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reports::quarterAmounts(c.from, c.to, 2024, c.regulationFirst, c.base, c.regulated),
                  c.expected)
            << c.what;
    // Year 0 gives four zeros even though the period covers a full year.
    EXPECT_EQ(reports::quarterAmounts(onDay(2024, 1, 1), onDay(2024, 12, 31), 0, 0, 1200, 1200),
              QuarterAmounts{})
        << "no year";
}

namespace {

class QuarterlyBasisTest : public test::DataFixture {
protected:
    // A lease at index 100 that passes on 80 percent of the change is regulated by 1 + 0.8 * (110
    // / 100 - 1) = 1.08. today is fixed as well, since it is printed in the heading.
    QuarterlyBasisTest()
    {
        selection.year = QStringLiteral("2024");
        selection.index = 110;
        selection.indexDate = onDay(2024, 1, 15);
        selection.today = onDay(2024, 6, 3);
        selection.heading1 = QStringLiteral("Eiendom AS");
        selection.heading2 = QStringLiteral("Utleie");
    }
    void addTenant(const QString& nr, const QString& name, bool liable)
    {
        add(Tables::Leietakere,
            {{L_T::LEIETAKER_NR, nr}, {L_T::NAVN, name}, {L_T::MVAPLIKTIG, liable ? 1 : 0}});
    }
    // The defaults give a lease of 2024 for tenant 100, with no end date and no costs. Tests name
    // the fields in braces, and C++ requires them in the order declared here, so moving a field
    // can break the calls.
    struct Lease {
        QString year = QStringLiteral("2024");
        int nr = 1;
        QString tenant = QStringLiteral("100");
        qint32 start = 0;
        qint32 end = 0;                         // L_A:SLUTTDATO
        qint32 agreedEnd = onDay(2030, 12, 31); // L_A:SLUTTDATO_AVTALE, which lets the status test take it
        QString status = QStringLiteral("Løpende");
        qint64 capital = 0;
        qint64 ownersFdv = 0;
        qint64 tenantsFdv = 0;
        int share = 80;
        double index = 100;
        qint32 regulationFirst = 0;
    };
    // The one share goes to the capital, owner's and tenant's parts, so the three costs of a lease
    // are regulated by the same factor.
    void addLease(const Lease& l)
    {
        add(Tables::Leieavtale, {{L_A::AAR, l.year},
                                 {L_A::AVTALE_NR, l.nr},
                                 {L_A::LEIETAKER_NR, l.tenant},
                                 {L_A::AVTALE_STATUS, l.status},
                                 {L_A::AVTALEDATO, l.start},
                                 {L_A::SLUTTDATO, l.end},
                                 {L_A::SLUTTDATO_AVTALE, l.agreedEnd},
                                 {L_A::INDEKS, l.index},
                                 {L_A::REGULERING_FIRST, l.regulationFirst},
                                 {L_A::KAPITALKOSTNAD, l.capital},
                                 {L_A::EIERS_FDV_KOSTNADER, l.ownersFdv},
                                 {L_A::LEIETAKERS_FDV_KOSTNADER, l.tenantsFdv},
                                 {L_A::REGULERT_ANDEL_KAPITAL, l.share},
                                 {L_A::REGULERT_ANDEL_EIERS_FDV, l.share},
                                 {L_A::REGULERT_ANDEL_LEIETAKERS_FDV, l.share}});
    }
    // The year is fixed at 2024, so a lease of another year gets no area through this helper.
    void addObject(int lease, const QString& building, double area, const QString& gab = {})
    {
        add(Tables::Leieavtale_bygning, {{L_B::AAR, "2024"},
                                         {L_B::AVTALE_NR, lease},
                                         {L_B::BYGNING_NR, building},
                                         {L_B::GAB_NR, gab},
                                         {L_B::LEIET_AREAL, area}});
    }
    std::vector<reports::QuarterlyRow> rows() { return reports::quarterlyRows(*layer, selection); }
    QStringList taken()
    {
        QStringList out;
        for (const reports::QuarterlyRow& r : rows())
            out << QStringLiteral("%1-%2").arg(r.year).arg(r.number);
        return out;
    }
    // The sheet written to a real file and read back.
    test::XlsxBook written(reports::QuarterlySheet* sheet = nullptr)
    {
        const QString path = QDir(dataset.root()).filePath("Leieavtaler_kvartal.xlsx");
        platform::WorkbookSession book(path);
        // The optional sheet receives the count of leases and the row numbers of the sums. The
        // file can be loaded once write() has succeeded, and a second call in the same test uses
        // the same path again.
        const reports::QuarterlySheet s = reports::fillQuarterlySheet(book, selection, rows());
        if (sheet)
            *sheet = s;
        EXPECT_TRUE(book.write().ok);
        test::XlsxBook read;
        EXPECT_TRUE(read.load(path));
        return read;
    }
    // Counts up single letters, so a range cannot go past Z, the last column checked here. An
    // empty cell reads as "<tom>".
    static QStringList rowValues(const test::XlsxBook& book, int row, char from, char to)
    {
        QStringList out;
        for (char c = from; c <= to; ++c)
            out << value(book, QStringLiteral("%1%2").arg(QChar(c)).arg(row));
        return out;
    }

    QuarterlySelection selection;
};

} // namespace

TEST_F(QuarterlyBasisTest, ARowHoldsTheLeaseItsAreaAndItsRegulatedQuarters)
{
    addTenant("100", "Nord AS", false);
    // The lease covers the whole of 2024, so its area is not reduced: 120.5 + 30 = 150.5, with the
    // 999 left out. Regulation starts on the first day of the third quarter and so splits each
    // cost two and two.
    addLease({.nr = 7,
              .start = onDay(2021, 3, 1),
              .end = onDay(2026, 2, 28),
              .capital = 100000,
              .ownersFdv = 12000,
              .tenantsFdv = 0,
              .regulationFirst = onDay(2024, 7, 1)});
    addObject(7, "1", 120.5);
    addObject(7, "2", 30);
    addObject(7, "3", 999, "1201-1-2"); // an object with a property number is no leased floor area

    const test::XlsxBook book = written();
    EXPECT_EQ(value(book, "A1"), "Eiendom AS");
    EXPECT_EQ(value(book, "A2"), "Utleie");
    EXPECT_EQ(value(book, "Y2"), "Dato: 03.06.24");
    EXPECT_EQ(value(book, "A3"), "Leietakere: 2024");
    EXPECT_EQ(value(book, "C3"), "Gjeldende indeks: 110,0 per: 15.01.24");
    // Each cost heading stands over the first of five columns, four quarters and a sum: K to O, P
    // to T and U to Y. Z adds the three sums.
    const QStringList groups{value(book, "A4"), value(book, "K4"), value(book, "P4"), value(book, "U4"),
                             value(book, "Z4")};
    EXPECT_EQ(groups, (QStringList{"Leietaker", "Kapitaldel", "Eiers FDV", "Leietakers FDV", "Sum i alt"}));
    EXPECT_EQ(rowValues(book, 5, 'A', 'J'),
              (QStringList{"Avtale nr", "Leietaker nr", "Navn", "Avtaledato", "Sluttdato", "MVA-pliktig",
                           "Basis indeks", "Aktuell indeks", "Indeks dato", "Vektet Leieareal"}));
    EXPECT_EQ(rowValues(book, 5, 'K', 'Z'),
              (QStringList{"1. kvartal", "2. kvartal", "3. kvartal", "4. kvartal", "Sum", "1. kvartal",
                           "2. kvartal", "3. kvartal", "4. kvartal", "Sum", "1. kvartal", "2. kvartal",
                           "3. kvartal", "4. kvartal", "Sum", "Sum"}));

    // 100000 at index 100 with 80 % of the change to 110 passed on is 108000; 12000 gives 12960.
    EXPECT_EQ(rowValues(book, 6, 'A', 'C'), (QStringList{"2024-7", "100", "Nord AS"}));
    EXPECT_EQ(book.cell("B6")->type, ""); // a number
    EXPECT_EQ(book.cell("A6")->type, "inlineStr");
    const auto start = book.cell("D6");
    ASSERT_TRUE(start);
    // A date is stored as the days since 30 December 1899 and gets its look from the number
    // format: 1 March 2021 is 44256.
    EXPECT_EQ(start->value, QString::number(QDate(1899, 12, 30).daysTo(QDate(2021, 3, 1))));
    EXPECT_EQ(book.numberFormat(start->style), "dd.mm.yy");
    EXPECT_EQ(value(book, "E6"), QString::number(QDate(1899, 12, 30).daysTo(QDate(2026, 2, 28))));
    EXPECT_EQ(value(book, "I6"), QString::number(QDate(1899, 12, 30).daysTo(QDate(2024, 1, 15))));
    EXPECT_EQ(rowValues(book, 6, 'F', 'H'), (QStringList{"Nei", "100", "110"}));
    EXPECT_EQ(value(book, "J6"), "150.5");
    EXPECT_EQ(rowValues(book, 6, 'K', 'N'), (QStringList{"25000", "25000", "27000", "27000"}));
    EXPECT_EQ(rowValues(book, 6, 'P', 'S'), (QStringList{"3000", "3000", "3240", "3240"}));
    // A cost of 0 leaves its quarter cells empty, but the sum formula in Y6 is written all the
    // same.
    EXPECT_EQ(rowValues(book, 6, 'U', 'X'), (QStringList{"<tom>", "<tom>", "<tom>", "<tom>"}));
    EXPECT_EQ(formula(book, "O6"), "SUM(K6:N6)");
    EXPECT_EQ(formula(book, "T6"), "SUM(P6:S6)");
    EXPECT_EQ(formula(book, "Y6"), "SUM(U6:X6)");
    EXPECT_EQ(formula(book, "Z6"), "O6+T6+Y6");
}

// The share is the months run in the year over 12, to two decimals. The month of the start counts
// in full, unlike in the quarter amounts: lease 3 has March to September, 7 / 12 = 0.58. With
// wholeYear the start moves to 1 January, which makes that 9 / 12 = 0.75. The end then counts for
// a lease that has ended or been given notice, so lease 4 gets the full area.
TEST_F(QuarterlyBasisTest, TheYearShareWeighsTheAreaWithAndWithoutTheWholeYear)
{
    addTenant("100", "Nord AS", false);
    addLease({.nr = 1, .start = onDay(2024, 3, 10), .end = 0}); // runs on, from March
    addLease(
        {.nr = 2, .start = onDay(2020, 1, 1), .end = onDay(2024, 6, 30), .status = "Avsluttet"}); // ended
    addLease({.nr = 3, .start = onDay(2024, 3, 10), .end = onDay(2024, 9, 30), .status = "Oppsigelse"});
    // Ends, but has neither ended nor been given notice.
    addLease({.nr = 4, .start = onDay(2024, 3, 10), .end = onDay(2024, 9, 30)});
    // Given notice, with no end date yet.
    addLease({.nr = 5, .start = onDay(2024, 3, 10), .end = 0, .status = "Oppsigelse"});
    for (int nr = 1; nr <= 5; ++nr)
        addObject(nr, "1", 100);
    selection.date = onDay(2024, 4, 1); // every one runs then
    struct Case {
        bool wholeYear;
        int nr;
        qint32 start;
        const char* area;
    };
    const Case cases[] = {
        {false, 1, onDay(2024, 3, 10), "83"}, // March to December: 0.83
        {false, 2, onDay(2020, 1, 1), "50"},  {false, 3, onDay(2024, 3, 10), "58"},
        {false, 4, onDay(2024, 3, 10), "58"}, {true, 1, onDay(2024, 1, 1), "100"},
        {true, 2, onDay(2024, 1, 1), "50"},   {true, 3, onDay(2024, 1, 1), "75"},
        {true, 4, onDay(2024, 1, 1), "100"},  {false, 5, onDay(2024, 3, 10), "83"},
        {true, 5, onDay(2024, 1, 1), "100"}, // no end date: to the end of the year
    };
    for (const bool wholeYear : {false, true}) {
        selection.wholeYear = wholeYear;
        const test::XlsxBook book = written();
        for (const Case& c : cases) {
            if (c.wholeYear != wholeYear)
                continue;
            // The five leases share one tenant and come in number order from row 6.
            const int row = 5 + c.nr;
            EXPECT_EQ(value(book, QStringLiteral("A%1").arg(row)), QStringLiteral("2024-%1").arg(c.nr));
            EXPECT_EQ(value(book, QStringLiteral("D%1").arg(row)),
                      QString::number(QDate(1899, 12, 30).daysTo(platform::dateOfDayNumber(c.start))))
                << c.nr << " " << wholeYear;
            EXPECT_EQ(value(book, QStringLiteral("J%1").arg(row)), c.area) << c.nr << " " << wholeYear;
        }
    }
}

TEST_F(QuarterlyBasisTest, TheWholeYearFlagCountsEveryQuarterOfARunningLease)
{
    addTenant("100", "Nord AS", false);
    // The lease's index equals the selection's, so regulation changes nothing: March alone is 1000
    // and a full quarter 3000. With the flag on, the start in February no longer cuts the first
    // quarter.
    addLease({.start = onDay(2024, 2, 15), .capital = 12000, .index = 110});
    selection.wholeYear = false;
    EXPECT_EQ(rows().at(0).costs[0].quarters, (QuarterAmounts{1000, 3000, 3000, 3000}));
    selection.wholeYear = true;
    EXPECT_EQ(rows().at(0).costs[0].quarters, (QuarterAmounts{3000, 3000, 3000, 3000}));
}

TEST_F(QuarterlyBasisTest, TenantsNotLiableForVatComeFirstAndEachGroupIsSummedAndNamed)
{
    addTenant("100", "Nord AS", true);
    addTenant("200", "Kommunen", false);
    addTenant("300", "Sør AS", true);
    // This lease has the highest tenant number and still comes first among the liable ones, so the
    // rows within a group go by year and number, not by tenant.
    addLease({.year = "2023", .nr = 5, .tenant = "300", .start = onDay(2023, 1, 1), .capital = 4000});
    addLease({.nr = 1, .tenant = "100", .start = onDay(2024, 1, 1), .capital = 8000});
    addLease({.nr = 2, .tenant = "200", .start = onDay(2024, 1, 1), .capital = 400});
    addLease({.nr = 3, .tenant = "100", .start = onDay(2024, 1, 1), .capital = 800});
    addLease({.nr = 4, .tenant = "200", .start = onDay(2024, 1, 1), .capital = 40});

    reports::QuarterlySheet sheet;
    const test::XlsxBook book = written(&sheet);
    QStringList order;
    for (int r = 6; r <= 13; ++r)
        order << value(book, QStringLiteral("A%1").arg(r));
    EXPECT_EQ(order, (QStringList{"2024-2", "2024-4", "Sum ikke mva-pliktige:", "2023-5", "2024-1", "2024-3",
                                  "Sum mva-pliktige:", "Sum totalt:"}));
    EXPECT_EQ(rowValues(book, 6, 'F', 'F'), QStringList{"Nei"});
    EXPECT_EQ(rowValues(book, 9, 'F', 'F'), QStringList{"Ja"});
    EXPECT_EQ(sheet.leases, 5);
    EXPECT_EQ(sheet.notLiableSum, 8);
    EXPECT_EQ(sheet.liableSum, 12);
    EXPECT_EQ(sheet.total, 13);
    // Each sum covers its own group, rows 6 to 7 and 9 to 11. The total adds the two sum rows,
    // since a range down the column would count each lease twice.
    for (const char* c : {"J", "K", "O", "T", "Y", "Z"}) {
        const QString col = QString::fromLatin1(c);
        EXPECT_EQ(formula(book, col + "8"), "SUM(" + col + "6:" + col + "7)");
        EXPECT_EQ(formula(book, col + "12"), "SUM(" + col + "9:" + col + "11)");
        EXPECT_EQ(formula(book, col + "13"), "SUM(" + col + "8+" + col + "12)");
    }
    EXPECT_EQ(formula(book, "I8"), "<tom>");
    // The names with _mva point at row 8, the tenants not liable, and the plain ones at row 12,
    // the liable. O, T and Y are the sum columns of the three costs.
    EXPECT_EQ(book.definedName("KapKost_mva"), "Ark1!$O$8");
    EXPECT_EQ(book.definedName("E_FDV_mva"), "Ark1!$T$8");
    EXPECT_EQ(book.definedName("L_FDV_mva"), "Ark1!$Y$8");
    EXPECT_EQ(book.definedName("KapKost"), "Ark1!$O$12");
    EXPECT_EQ(book.definedName("E_FDV"), "Ark1!$T$12");
    EXPECT_EQ(book.definedName("L_FDV"), "Ark1!$Y$12");
}

TEST_F(QuarterlyBasisTest, OneKindOfTenantGivesOneSumRowAndNoTotal)
{
    struct Case {
        bool liable;
        const char* label;
        QStringList names;
        QStringList absent;
    };
    const Case cases[] = {
        {true, "Sum mva-pliktige:", {"KapKost", "E_FDV", "L_FDV"}, {"KapKost_mva", "E_FDV_mva", "L_FDV_mva"}},
        {false,
         "Sum ikke mva-pliktige:",
         {"KapKost_mva", "E_FDV_mva", "L_FDV_mva"},
         {"KapKost", "E_FDV", "L_FDV"}},
    };
    // The first case's rows are still in the tables when the second runs. Each case therefore has
    // its own tenant and lease numbers, and the tenant range shuts out the other's.
    for (const Case& c : cases) {
        addTenant(c.liable ? "100" : "200", "Leietaker", c.liable);
        addLease({.nr = c.liable ? 1 : 2, .tenant = c.liable ? "100" : "200", .start = onDay(2024, 1, 1)});
        addLease({.nr = c.liable ? 3 : 4, .tenant = c.liable ? "100" : "200", .start = onDay(2024, 1, 1)});
        selection.fromTenant = selection.toTenant = c.liable ? "100" : "200";
        const test::XlsxBook book = written();
        EXPECT_EQ(value(book, "A8"), c.label);
        EXPECT_EQ(formula(book, "O8"), "SUM(O6:O7)");
        EXPECT_EQ(value(book, "A9"), "<tom>") << c.label;
        for (int k = 0; k < 3; ++k) {
            // The sum columns lie five apart, so k gives O, T and Y in the order of the names. An
            // undefined name reads as an empty string.
            EXPECT_EQ(book.definedName(c.names[k]), QStringLiteral("Ark1!$%1$8").arg(QChar(u'O' + 5 * k)));
            EXPECT_EQ(book.definedName(c.absent[k]), "") << c.absent[k].toStdString();
        }
    }
}

TEST_F(QuarterlyBasisTest, TheSelectionTakesTheChosenLeaseOrTheTenantRangeAndTheStatus)
{
    addTenant("100", "A", false);
    addTenant("200", "B", false);
    addTenant("300", "C", false);
    addLease({.nr = 1, .tenant = "100", .start = onDay(2024, 1, 1)});
    addLease({.nr = 2, .tenant = "200", .start = onDay(2024, 1, 1)});
    addLease({.nr = 3, .tenant = "300", .start = onDay(2024, 1, 1)});
    // Cut to 16 bits, 70000 would read as 4464, and the case that chooses this lease would not
    // find it.
    addLease({.nr = 70000, .tenant = "200", .start = onDay(2024, 1, 1)}); // beyond a 16-bit number
    addLease({.nr = 5, .tenant = "999", .start = onDay(2024, 1, 1)});     // no such tenant
    addLease({.nr = 6, .tenant = "200", .start = onDay(2025, 1, 1)});     // after the year
    addLease({.nr = 7, .tenant = "200", .start = onDay(2024, 1, 1), .status = "Tilbud"});
    addLease({.year = "2023", .nr = 8, .tenant = "200", .start = onDay(2023, 1, 1)});
    struct Case {
        const char* what;
        const char* avtaleAar;
        qint64 avtaleNr;
        const char* from;
        const char* to;
        const char* status;
        QStringList taken;
    };
    // Year and number together choose one lease and set the tenant range aside, but the status
    // still applies. A year with number 0 takes the leases from that year on, which drops 2023-8.
    // Leases 5 and 6 are in no list, as one has no tenant row and the other starts after 2024.
    // "Alle" takes lease 7 with its "Tilbud", "Aktive" does not.
    const Case cases[] = {
        {"everything",
         "",
         0,
         "",
         "",
         "Alle",
         {"2023-8", "2024-1", "2024-2", "2024-3", "2024-7", "2024-70000"}},
        {"a tenant range",
         "",
         0,
         "200",
         "300",
         "Alle",
         {"2023-8", "2024-2", "2024-3", "2024-7", "2024-70000"}},
        {"a range open at its start", "", 0, "", "100", "Alle", {"2024-1"}},
        {"a chosen lease, whatever the range", "2024", 70000, "100", "100", "Alle", {"2024-70000"}},
        {"a chosen lease that fails the status", "2024", 7, "", "", "Løpende", {}},
        {"the leases from a chosen year on",
         "2024",
         0,
         "",
         "",
         "Aktive",
         {"2024-1", "2024-2", "2024-3", "2024-70000"}},
        {"a status", "", 0, "", "", "Tilbud", {"2024-7"}},
    };
    for (const Case& c : cases) {
        selection.leaseYear = c.avtaleAar;
        selection.leaseNumber = c.avtaleNr;
        selection.fromTenant = c.from;
        selection.toTenant = c.to;
        selection.status = c.status;
        EXPECT_EQ(taken(), c.taken) << c.what;
    }
}

// With no leases there is no sum row for a name to point at, so none is defined, while the
// headings are written as usual.
TEST_F(QuarterlyBasisTest, AnEmptySelectionWritesTheHeadingsOnly)
{
    reports::QuarterlySheet sheet;
    const test::XlsxBook book = written(&sheet);
    EXPECT_EQ(value(book, "Z5"), "Sum");
    EXPECT_EQ(value(book, "A6"), "<tom>");
    EXPECT_EQ(sheet.leases, 0);
    EXPECT_EQ(book.definedName("KapKost"), "");
}
