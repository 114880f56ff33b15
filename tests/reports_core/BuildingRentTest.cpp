#include "reports/core/BuildingRent.h"

#include "data/Fields.h"
#include "platform/core/WorkbookSession.h"
#include "tests/data/DataFixture.h"
#include "tests/reports_core/SheetCells.h"
#include "tests/support/XlsxBook.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace eira;
using namespace eira::test::sheet;
using platform::Decimal;
using reports::BuildingRentSelection;

namespace {

class BuildingRentTest : public test::DataFixture {
protected:
    void SetUp() override
    {
        selection.index = 110;
        selection.heading1 = QStringLiteral("Eiendom AS");
        selection.heading2 =
            QStringLiteral("=Avdeling nord"); // a heading that looks like a formula stays text
    }
    void addBuilding(const QString& nr, double rentable, qint64 capital, double capitalIndex, qint64 fdv = 0,
                     double fdvIndex = 0)
    {
        add(Tables::Bygning, {{BYG::BYGNING_NR, nr},
                              {BYG::BYGGNAVN, QStringLiteral("Bygg ") + nr},
                              {BYG::BRUTTOAREAL, rentable + 100},
                              {BYG::UTLEIBART_AREAL_BRUTTO, rentable},
                              {BYG::KAPITALKOSTNAD_M2, capital},
                              {BYG::KAPITALKOSTNAD_M2_INDEKS, capitalIndex},
                              {BYG::EIERS_FDV_KOSTNAD_M2, fdv},
                              {BYG::EIERS_FDV_KOSTNAD_M2_INDEKS, fdvIndex}});
    }
    void addLease(int nr, qint64 capital, qint64 fdv, double index,
                  const QString& status = QStringLiteral("Aktiv"))
    {
        add(Tables::Leieavtale, {{L_A::AAR, "2024"},
                                 {L_A::AVTALE_NR, nr},
                                 {L_A::LEIETAKER_NR, "100"},
                                 {L_A::AVTALE_STATUS, status},
                                 {L_A::KAPITALKOSTNAD, capital},
                                 {L_A::EIERS_FDV_KOSTNADER, fdv},
                                 {L_A::INDEKS, index}});
    }
    void addLeaseObject(int lease, const QString& building, const QString& part, double area)
    {
        add(Tables::Leieavtale_bygning, {{L_B::AAR, "2024"},
                                         {L_B::AVTALE_NR, lease},
                                         {L_B::BYGNING_NR, building},
                                         {L_B::DEL, part},
                                         {L_B::LEIET_AREAL, area}});
    }
    // The sheet written to a real file and read back.
    test::XlsxBook written()
    {
        const QString path = QDir(dataset.root()).filePath("Bygninger.xlsx");
        platform::WorkbookSession book(path);
        reports::fillBuildingRentSheet(book, selection, reports::buildingRentRows(*layer, selection));
        EXPECT_TRUE(book.write().ok);
        test::XlsxBook read;
        EXPECT_TRUE(read.load(path));
        return read;
    }

    BuildingRentSelection selection;
};

} // namespace

TEST(BuildingRentCostTest, CostsAreBroughtToTheCurrentIndexAndTruncated)
{
    const auto d = [](const char* t) { return *Decimal::fromText(QString::fromLatin1(t)); };
    struct Case {
        qint64 cost;
        const char* index;
        const char* current;
        qint64 adjusted;
    };
    const Case cases[] = {
        {500, "100", "110", 550},     {500, "0", "110", 0},
        {0, "100", "110", 0},         {333, "100", "110,5", 367}, // 367.965 truncated
        {-333, "100", "110,5", -367},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reports::adjustedCost(c.cost, d(c.index), d(c.current)), c.adjusted)
            << c.cost << " " << c.index;
    EXPECT_EQ(reports::adjustedLeaseCost(1000, 0, d("0"), d("110")), Decimal());
    EXPECT_EQ(reports::adjustedLeaseCost(1000, 234, d("100"), d("110")), d("1357,4"));
}

// The rent is truncated to whole kroner as each lease's cost is added, in the order of the building's
// lease objects; a lease counts once in each building it lies in, wherever its lease objects lie.
TEST_F(BuildingRentTest, EachLeaseAddsItsCostOnceInEachOfItsBuildingsTruncatedAsItIsAdded)
{
    addBuilding("1", 1000, 0, 0);
    addBuilding("2", 1000, 0, 0);
    addBuilding("B3", 1000, 0, 0);
    addLease(1, 1000, 0, 105);  // 1047,619… at the current index
    addLease(2, 1, 0, 200);     // 0,55
    addLease(3, -1000, 0, 105); // -1047,619…
    addLeaseObject(1, "1", "A", 10);
    addLeaseObject(2, "1", "B", 20);
    addLeaseObject(1, "1", "C", 30); // the same lease again: its area, not its cost
    addLeaseObject(3, "2", "A", 10);
    addLeaseObject(2, "2", "B", 10);
    addLeaseObject(1, "b3", "A", 10); // the building's number in other letter case
    addLeaseObject(9, "b3", "B", 5);  // a lease that is gone passes "Alle" as a blank lease, without cost
    addLeaseObject(2, "0", "A", 40);  // buildings that are not stored, before, between and after the others
    addLeaseObject(2, "10", "A", 40);
    addLeaseObject(2, "Z", "A", 40);

    const std::vector<reports::BuildingRentRow> rows = reports::buildingRentRows(*layer, selection);
    ASSERT_EQ(rows.size(), 3u);
    struct Expected {
        const char* nr;
        qint64 rent;
        const char* leased;
    };
    const Expected expected[] = {{"1", 1047, "60"}, {"2", -1046, "20"}, {"B3", 1047, "15"}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].number, QString::fromLatin1(expected[i].nr));
        EXPECT_EQ(rows[i].rent, expected[i].rent) << expected[i].nr;
        EXPECT_EQ(rows[i].leased, *Decimal::fromText(QString::fromLatin1(expected[i].leased)))
            << expected[i].nr;
    }
}

TEST_F(BuildingRentTest, TheSheetHoldsTheBuildingsTheirRentAndTheSums)
{
    addBuilding("1", 1000, 500, 100);        // 550 per m², 550000 over the rentable area
    addBuilding("2", 400, 300, 0, 100, 100); // a cost index of 0 adjusts nothing
    addBuilding("3", 200, 0, 0);
    addBuilding("4", 0, 0, 0); // no rentable area: no share
    addLease(1, 1000, 0, 100);
    addLease(2, 5000, 0, 0); // no index: adds area, but no rent
    addLease(3, 7000, 0, 100, "Avsluttet");
    addLeaseObject(1, "3", "A", 50); // two lease objects of one lease in one building
    addLeaseObject(1, "3", "B", 30);
    addLeaseObject(2, "3", "A", 20);
    addLeaseObject(1, "4", "A", 10);
    addLeaseObject(3, "1", "A", 999); // fails the status filter
    selection.status = QStringLiteral("Aktiv");

    const test::XlsxBook book = written();
    EXPECT_EQ(value(book, "A1"), "Eiendom AS");
    EXPECT_EQ(value(book, "A2"), "=Avdeling nord");
    EXPECT_EQ(formula(book, "A2"), "");
    EXPECT_EQ(value(book, "C2"), "Gjeldende indeks: 110,0");
    EXPECT_EQ(value(book, "A4"), "Bygn. nr");
    EXPECT_EQ(value(book, "N4"), "Husleie utleid");
    struct Row {
        int row;
        QStringList cells; // C to N
    };
    // Whole numbers (G, I, K to N) are blank at 0, the areas, the share and the indexes are written; a
    // share of no rentable area is none.
    const Row rows[] = {
        {5, {"1100", "1000", "0", "0", "500", "100", "<tom>", "0", "550", "<tom>", "550000", "<tom>"}},
        {6, {"500", "400", "0", "0", "300", "0", "100", "100", "<tom>", "110", "44000", "<tom>"}},
        {7, {"300", "200", "100", "50", "<tom>", "0", "<tom>", "0", "<tom>", "<tom>", "<tom>", "1100"}},
        {8, {"100", "0", "10", "<tom>", "<tom>", "0", "<tom>", "0", "<tom>", "<tom>", "<tom>", "1100"}},
    };
    for (const Row& r : rows) {
        QStringList got;
        for (char c = 'C'; c <= 'N'; ++c)
            got << value(book, QStringLiteral("%1%2").arg(QChar(c)).arg(r.row));
        EXPECT_EQ(got, r.cells) << "row " << r.row;
    }
    EXPECT_EQ(value(book, "A9"), "Sum:");
    for (const char* c : {"C", "D", "E", "K", "L", "M", "N"})
        EXPECT_EQ(formula(book, QString::fromLatin1(c) + "9"),
                  QStringLiteral("SUM(%1%2:%1%3)").arg(c).arg(5).arg(8));
    EXPECT_EQ(formula(book, "F9"), "<tom>");
}

TEST_F(BuildingRentTest, TheRangeIsInclusiveAndAnEmptyOneHasASumRowOfZeros)
{
    for (const char* nr : {"1", "2", "3", "4"})
        addBuilding(nr, 100, 0, 0);
    struct Case {
        const char* from;
        const char* to;
        QStringList numbers;
    };
    const Case cases[] = {{"2", "3", {"2", "3"}}, {"3", "", {"3", "4"}}, {"", "1", {"1"}}, {"5", "", {}}};
    for (const Case& c : cases) {
        selection.fromBuilding = c.from;
        selection.toBuilding = c.to;
        const test::XlsxBook book = written();
        QStringList numbers;
        for (int r = 5; r < 5 + c.numbers.size(); ++r)
            numbers << value(book, QStringLiteral("A%1").arg(r));
        EXPECT_EQ(numbers, c.numbers) << c.from << "-" << c.to;
        const int sumRow = 5 + int(c.numbers.size());
        EXPECT_EQ(value(book, QStringLiteral("A%1").arg(sumRow)), "Sum:") << c.from << "-" << c.to;
        // No rows to sum: 0, not a sum that takes in its own cell.
        for (const char* col : {"C", "D", "E", "K", "L", "M", "N"}) {
            const QString a1 = QString::fromLatin1(col) + QString::number(sumRow);
            if (c.numbers.isEmpty()) {
                EXPECT_EQ(value(book, a1), "0") << a1.toStdString();
                EXPECT_EQ(formula(book, a1), "") << a1.toStdString();
            } else {
                EXPECT_EQ(
                    formula(book, a1),
                    QStringLiteral("SUM(%1%2:%1%3)").arg(QString::fromLatin1(col)).arg(5).arg(sumRow - 1))
                    << a1.toStdString();
            }
        }
    }
}
