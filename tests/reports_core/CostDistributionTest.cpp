/*
 * Checks how a year's common costs are spread over the leases, both as calculated rows and as the
 * workbook made from them. The fixture's helpers store buildings, tenants, leases and lease
 * objects, and reports::costDistribution turns them into rows under the shared selection.
 * rowKeys() looks at those rows directly, while written() sends them through an xlsx file and
 * reads back its cells and formulas. The selection is used at the moment of the call, so a test
 * sets it first. The last test leaves the database aside and takes the user's inputs through an
 * ini file.
 */
#include "reports/core/CostDistribution.h"

#include "data/Fields.h"
#include "platform/core/DayNumber.h"
#include "platform/core/ProfileFile.h"
#include "platform/core/WorkbookSession.h"
#include "tests/data/DataFixture.h"
#include "tests/reports_core/SheetCells.h"
#include "tests/support/XlsxBook.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>

using namespace eira;
using namespace eira::test::sheet;
using reports::CostDistributionInputs;

namespace {

qint32 day(int y, int m, int d)
{
    return platform::dayNumber(QDate(y, m, d));
}

// Holds the selection that the tests narrow, and helpers that link rows by their keys: a lease by
// tenant number, a lease object by lease year, lease number and building number. The helpers do
// not check that the linked row exists, which lets a test leave one out on purpose.
class CostDistributionTest : public test::DataFixture {
protected:
    void SetUp() override
    {
        selection.year = QStringLiteral("2024");
        // A fixed date, so that the results do not depend on the day the tests are run.
        selection.today = day(2024, 6, 1);
        selection.heading1 = QStringLiteral("Eiendom AS");
        selection.heading2 = QStringLiteral("Drift");
    }
    void addBuilding(const QString& nr, double heated, bool common)
    {
        // The number is stored with its leading spaces, and only the name is built from the
        // trimmed one: "  10" becomes "Bygg 10". Lookups and ranges must use the padded form.
        add(Tables::Bygning, {{BYG::BYGNING_NR, nr},
                              {BYG::BYGGNAVN, QStringLiteral("Bygg ") + nr.trimmed()},
                              {BYG::OPPVARMET_AREAL, heated},
                              {BYG::FELLESKOSTNAD, common ? 1 : 0}});
    }
    void addTenant(const QString& nr, const QString& name)
    {
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, nr}, {L_T::NAVN, name}});
    }
    // A lease without an end date still has the end of its agreed term, by which it passes the status test.
    void addLease(const QString& tenant, const QString& year, int nr, const QString& status, qint32 from,
                  qint32 to, qint32 termEnd = day(2030, 12, 31))
    {
        add(Tables::Leieavtale, {{L_A::AAR, year},
                                 {L_A::AVTALE_NR, nr},
                                 {L_A::LEIETAKER_NR, tenant},
                                 {L_A::AVTALE_STATUS, status},
                                 {L_A::AVTALEDATO, from},
                                 {L_A::SLUTTDATO, to},
                                 {L_A::SLUTTDATO_AVTALE, termEnd}});
    }
    // The common flag here decides whether the object becomes a row. The flag of the same name in
    // addBuilding() decides whether the building's heated area counts; the two are independent.
    void addObject(const QString& year, int lease, const QString& building, const QString& part, double area,
                   bool common = true)
    {
        add(Tables::Leieavtale_bygning, {{L_B::AAR, year},
                                         {L_B::AVTALE_NR, lease},
                                         {L_B::BYGNING_NR, building},
                                         {L_B::DEL, part},
                                         {L_B::LEIET_AREAL, area},
                                         {L_B::FELLESKOSTNAD, common ? 1 : 0}});
    }
    // The rows as "tenant lease building/part".
    QStringList rowKeys(bool wholeYear = false)
    {
        QStringList keys;
        // The keys keep the order of the calculation, so a comparison checks the sorting as well
        // as the choice of rows.
        for (const auto& r : reports::costDistribution(*layer, selection, wholeYear).rows)
            keys << QStringLiteral("%1 %2 %3/%4")
                        .arg(r.tenantNumber, r.lease, r.buildingNumber.trimmed(), r.part);
        return keys;
    }
    // The rows follow the wholeYear parameter, not the flag inside inputs, so a test of the whole
    // year must set the parameter. The checks are EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    test::XlsxBook written(const CostDistributionInputs& inputs, bool wholeYear = false)
    {
        const QString path = QDir(dataset.root()).filePath("Leieobjekter.xlsx");
        platform::WorkbookSession book(path);
        reports::fillCostDistributionSheet(book, selection, inputs,
                                           reports::costDistribution(*layer, selection, wholeYear));
        EXPECT_TRUE(book.write().ok);
        test::XlsxBook read;
        EXPECT_TRUE(read.load(path));
        return read;
    }

    reports::CostDistributionSelection selection;
};

} // namespace

TEST_F(CostDistributionTest, TheSheetSpreadsTheCostsWithLiveFormulas)
{
    addBuilding("  10", 800, true);
    addBuilding("  11", 200.5, true);
    addBuilding("  12", 5000, false); // shares in no common costs: not heated area of the distribution
    addBuilding("  13", 300, true);   // outside the building range
    addTenant("100", "Kari Nordmann");
    addLease("100", "2024", 7, "Løpende", day(2024, 3, 15), 0);
    addObject("2024", 7, "  13", "01", 120.25);
    // The range limits the heated area but not the rows: the lease object in building 13 is still
    // listed, while that building's 300 is left out of E4.
    selection.fromBuilding = QStringLiteral("  10");
    selection.toBuilding = QStringLiteral("  12");

    const test::XlsxBook book = written({250000, 25, false});
    EXPECT_EQ(value(book, "A1"), "Eiendom AS");
    EXPECT_EQ(value(book, "A2"), "Drift");
    const std::pair<const char*, const char*> labels[] = {
        {"A4", "Totalt til fordeling:"},
        {"D4", "Oppvarmet areal:"},
        {"D5", "Utleid areal:"},
        {"A5", "Utleiers andel:"},
        {"A6", "Felleskostnader:"},
        {"A7", "Til fordeling:"},
        {"D7", "Per m2:"},
    };
    for (const auto& [cell, text] : labels)
        EXPECT_EQ(value(book, cell), QString::fromUtf8(text)) << cell;
    EXPECT_EQ(value(book, "B4"), "250000");
    // 800 + 200.5, from buildings 10 and 11.
    EXPECT_EQ(value(book, "E4"), "1000.5");
    EXPECT_TRUE(isNumber(book, "E4"));
    // Traced with 120.3 leased: J10 is 120.3 * 0.83 = 99.849, and so is the sum in E5. B5, the
    // landlord's part for the area not let, is 250000 / 1000.5 * 900.651, about 225050. With B6
    // blank, B7 is about 24950 and E7 about 249.88 per m2. The tenant has paid K10 = 2496 on
    // account against a share L10 of about 24950, so M10 is negative: more is owed. E5 starts
    // above the heading row, which is harmless as SUM skips text.
    const std::pair<const char*, const char*> formulas[] = {
        {"E5", "SUM(J8:J1000)"},  {"B5", "$B$4/$E$4*($E$4-$E$5)"},
        {"B7", "$B$4-$B$5+$B$6"}, {"E7", "$B$7/$E$5"},
        {"I10", "0.83"},          {"J10", "G10*I10"},
        {"K10", "J10*25"},        {"L10", "$B$7/$E$5*J10"},
        {"M10", "K10-L10"},
    };
    for (const auto& [cell, f] : formulas)
        EXPECT_EQ(formula(book, cell), QString::fromLatin1(f)) << cell;
    EXPECT_EQ(value(book, "B6"), "<tom>"); // the common costs are the user's to enter

    QStringList heads;
    // The formulas name their columns by letter, so this order is part of the calculation: moving
    // a heading means changing G10, I10, J10, K10 and L10 in them too.
    for (char c = 'A'; c <= 'M'; ++c)
        heads << value(book, QStringLiteral("%1%2").arg(QChar(c)).arg(9));
    EXPECT_EQ(heads, (QStringList{"Leietaker nr", "Avtale nr", "Navn", "Bygning nr", "Byggnavn", "Del",
                                  "Leid areal", "Leieperiode", "Leiefaktor", "Korrigert leieareal",
                                  "Betalt à konto", "Andel av årskostnad", "Avregning"}));
    EXPECT_EQ(value(book, "A10"), "100");
    EXPECT_TRUE(isNumber(book, "A10"));
    EXPECT_EQ(value(book, "B10"), "2024-7");
    EXPECT_EQ(value(book, "C10"), "Kari Nordmann");
    EXPECT_EQ(value(book, "D10"), "13"); // a right-aligned building number reads as the number
    EXPECT_EQ(value(book, "E10"), "Bygg 13");
    // Stays text, unlike the tenant number, since as a number it would lose its leading zero.
    EXPECT_EQ(value(book, "F10"), "01");
    EXPECT_FALSE(isNumber(book, "F10"));
    // 120.25 rounded to one decimal, with the half going up.
    EXPECT_EQ(value(book, "G10"), "120.3");
    // The lease has no end date, so its period is cut at the end of the selected year.
    EXPECT_EQ(value(book, "H10"), "15.03.24-31.12.24");
    EXPECT_EQ(value(book, "A11"), "<tom>");
}

TEST_F(CostDistributionTest, AnEmptyDistributionKeepsItsFormulas)
{
    // Without rows or heated area the formulas divide by zero: the spreadsheet shows its own error.
    const test::XlsxBook book = written({0, 0, false});
    // No heated area is written as 0, not left blank like B6.
    EXPECT_EQ(value(book, "E4"), "0");
    EXPECT_EQ(formula(book, "E7"), "$B$7/$E$5");
    EXPECT_EQ(formula(book, "B5"), "$B$4/$E$4*($E$4-$E$5)");
    EXPECT_EQ(value(book, "A10"), "<tom>");
}

// The rows are added out of order on purpose: tenant 200 before 100, and building 2 before
// building 1. They come back by tenant, then lease year and number, then building. Tenant 300 has
// no lease and gives no row.
TEST_F(CostDistributionTest, TheRowsAreTheCommonCostObjectsOfTheLeasesThatPass)
{
    addBuilding("   1", 100, true);
    addTenant("200", "Bedrift B");
    addTenant("100", "Bedrift A");
    addTenant("300", "Uten avtaler");
    addLease("200", "2024", 3, "Løpende", day(2023, 1, 1), 0);
    addLease("100", "2024", 9, "Løpende", day(2024, 2, 1), 0);
    addLease("100", "2023", 12, "Løpende", day(2023, 1, 1), day(2024, 8, 31));
    addLease("100", "2024", 4, "Avsluttet", day(2020, 1, 1), day(2022, 12, 31)); // not in the year
    addLease("999", "2024", 5, "Løpende", day(2024, 1, 1), 0);                   // no such tenant
    addObject("2024", 3, "   1", "A", 50);
    addObject("2024", 9, "   2", "B", 20); // a building that is not registered: a blank name
    addObject("2024", 9, "   1", "A", 10);
    addObject("2024", 9, "   1", "C", 10, false); // no share in the common costs
    addObject("2023", 12, "   1", "01", 30);
    addObject("2024", 4, "   1", "A", 40);
    addObject("2024", 5, "   1", "A", 40);

    struct Case {
        const char* what;
        const char* fromTenant;
        const char* toTenant;
        qint64 avtaleNr;
        const char* status;
        QStringList rows;
    };
    // An empty tenant bound is open and lease number 0 means no particular lease. Lease 4 ended in
    // 2022, so "Alle" leaves it out, yet asking for the status "Avsluttet" lists it.
    const Case cases[] = {
        {"all",
         "",
         "",
         0,
         "Alle",
         {"100 2023-12 1/01", "100 2024-9 1/A", "100 2024-9 2/B", "200 2024-3 1/A"}},
        {"tenant range", "150", "", 0, "Alle", {"200 2024-3 1/A"}},
        {"up to a tenant", "", "100", 0, "Alle", {"100 2023-12 1/01", "100 2024-9 1/A", "100 2024-9 2/B"}},
        {"one chosen lease", "", "", 9, "Alle", {"100 2024-9 1/A", "100 2024-9 2/B"}},
        {"a status", "", "", 0, "Avsluttet", {"100 2024-4 1/A"}},
    };
    // The selection is shared between the cases, so each one sets all four fields; a field left
    // out would keep the value of the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        selection.fromTenant = QString::fromLatin1(c.fromTenant);
        selection.toTenant = QString::fromLatin1(c.toTenant);
        selection.leaseNumber = c.avtaleNr;
        selection.status = QString::fromUtf8(c.status);
        EXPECT_EQ(rowKeys().join(u'|'), c.rows.join(u'|'));
    }

    // The last case left "Avsluttet" behind, under which lease 9 would not be found.
    selection.fromTenant.clear();
    selection.toTenant.clear();
    selection.leaseNumber = 9;
    selection.status = QStringLiteral("Alle");
    const auto d = reports::costDistribution(*layer, selection, false);
    ASSERT_EQ(d.rows.size(), 2u);
    EXPECT_EQ(d.rows[0].tenantName, "Bedrift A");
    EXPECT_EQ(d.rows[0].buildingName, "Bygg 1");
    EXPECT_EQ(d.rows[1].buildingName, "");
}

// With the flag on, only the leases marked "Løpende" are widened: lease 1 goes from 0,50 to 1,00
// and lease 3 from 0,83 to 1,00. Building 1 is not registered here, as the shares do not need it.
TEST_F(CostDistributionTest, TheWholeYearFlagCountsRunningLeasesForTheWholeYear)
{
    addTenant("100", "A");
    addLease("100", "2019", 1, "Løpende", day(2024, 5, 1), day(2024, 10, 31));
    addLease("100", "2020", 2, "Oppsigelse", day(2020, 1, 1), day(2024, 9, 30));
    addLease("100", "2024", 3, "Løpende", day(2024, 3, 15), 0);
    addLease("100", "2021", 4, "Avsluttet", day(2021, 1, 1), day(2024, 4, 30));
    // The year has to be that of the lease itself, since year and number together form its key.
    for (int nr : {1, 2, 3, 4})
        addObject(nr == 1 ? "2019" : nr == 2 ? "2020" : nr == 3 ? "2024" : "2021", nr, "   1", "A", 100);

    struct Case {
        bool wholeYear;
        QStringList shares; // by lease year and number
    };
    // The order is 2019-1, 2020-2, 2021-4, 2024-3, so lease 4 comes before lease 3. The shares are
    // in months: May to October is 6/12 = 0,50, January to September 9/12 = 0,75 and January to
    // April 4/12 = 0,33. A month begun counts in full: 15 March to the end of the year is 10/12 =
    // 0,83, where counting days would give 292/366, about 0,80.
    const Case cases[] = {
        {false, {"0,50", "0,75", "0,33", "0,83"}}, // a 15 March start runs to 31 December: 0,83
        {true, {"1,00", "0,75", "0,33", "1,00"}},  // ended or given notice: to the end date
    };
    for (const Case& c : cases) {
        QStringList shares;
        for (const auto& r : reports::costDistribution(*layer, selection, c.wholeYear).rows)
            shares << r.share.toText(u',');
        EXPECT_EQ(shares.join(u' '), c.shares.join(u' ')) << "whole year " << c.wholeYear;
    }
    // The dates of the period change along with the share: lease 1 starts on 1 May but is shown
    // from 1 January, while lease 2 keeps its own end date.
    const auto whole = reports::costDistribution(*layer, selection, true).rows;
    EXPECT_EQ(whole[0].from, day(2024, 1, 1));
    EXPECT_EQ(whole[1].to, day(2024, 9, 30));
}

TEST_F(CostDistributionTest, TheInputsAreKeptInTheLocalSection)
{
    const QString ini = QDir(dataset.root()).filePath("Eiravolding.ini");
    EXPECT_EQ(CostDistributionInputs::read(ini).costs, 0); // no file: all 0
    // The extra parentheses keep the preprocessor from splitting the macro's argument at the
    // commas inside the braces.
    ASSERT_TRUE((CostDistributionInputs{1250000, -15, true}.keep(ini)));
    // The keys and the plain text form are checked in the file itself, since reading back through
    // read() alone would not notice a renamed key.
    EXPECT_EQ(platform::ProfileFile::get(ini, "Local", "Kostnader_til_fordeling"), "1250000");
    EXPECT_EQ(platform::ProfileFile::get(ini, "Local", "a_konto"), "-15");
    EXPECT_EQ(platform::ProfileFile::get(ini, "Local", "Hele_aaret"), "1");
    const CostDistributionInputs back = CostDistributionInputs::read(ini);
    EXPECT_EQ(back.costs, 1250000);
    EXPECT_EQ(back.onAccount, -15);
    EXPECT_TRUE(back.wholeYear);

    // What the fields cannot hold reads as a blank does.
    platform::ProfileFile::put(ini, "Local", "Kostnader_til_fordeling", "12,5");
    // Too large for this field, though the costs above hold 1250000. Such a value becomes 0 and is
    // not cut to the nearest limit, just as "12,5" becomes 0 and not 12.
    platform::ProfileFile::put(ini, "Local", "a_konto", "40000");
    platform::ProfileFile::put(ini, "Local", "Hele_aaret", "");
    const CostDistributionInputs odd = CostDistributionInputs::read(ini);
    EXPECT_EQ(odd.costs, 0);
    EXPECT_EQ(odd.onAccount, 0);
    EXPECT_FALSE(odd.wholeYear);
}
