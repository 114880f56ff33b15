/*
 * Checks how reports are sorted under tabs, which selection fields a tab shows, what the designers
 * are started with and how a stored name finds its built-in report. The first five tests call free
 * functions with plain values, largely from tables of input and expected answer. The last two need
 * the data fixture: one seeds the report table twice and reads it back, the other sets two fields
 * on a record in memory and asks for its icon.
 */
#include "reports/core/Reports.h"
#include "data/Fields.h"
#include "reports/core/ReportProcedureIds.h"
#include "tests/data/DataFixture.h"
#include "tests/support/ReadValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

using namespace eira;
using reports::ReportField;
using reports::ReportTab;

// Letter case matters: "e" and "LOG" are unknown categories and land under Others. "Log" is the
// one category here listed under two tabs, its own and Others.
TEST(ReportCategoriesTest, EachTabListsItsCategoryAndOthersTakeTheRest)
{
    struct Case {
        const char* category;
        std::vector<ReportTab> tabs;
    };
    const Case cases[] = {
        {"E", {ReportTab::Properties}}, {"B", {ReportTab::Buildings}},
        {"L", {ReportTab::Leases}},     {"Log", {ReportTab::Log, ReportTab::Others}},
        {"T", {ReportTab::Conditions}}, {"F", {ReportTab::FdvObjects}},
        {"A", {ReportTab::Others}},     {"", {ReportTab::Others}},
        {"e", {ReportTab::Others}},     {"LOG", {ReportTab::Others}},
    };
    // Each category is tried against each tab, so a category that turns up under a wrong tab fails
    // as surely as one that is absent from its own.
    for (const Case& c : cases)
        for (int t = 0; t < reports::kReportTabs; ++t) {
            const auto tab = ReportTab(t);
            const bool expected = std::find(c.tabs.begin(), c.tabs.end(), tab) != c.tabs.end();
            EXPECT_EQ(reports::listedUnder(tab, QString::fromLatin1(c.category)), expected)
                << c.category << " under " << reports::reportTabTitle(tab).toStdString();
        }
}

// A trailing blank does not count, so "Log" matches "Log ", but a shared first letter is not
// enough: "L" is not offered for "Log". An empty selection does not match "B".
TEST(ReportCategoriesTest, TheSelectionComparesAllFourCharacters)
{
    EXPECT_TRUE(reports::offeredFor("Log", "Log "));
    EXPECT_FALSE(reports::offeredFor("Log", "A"));
    EXPECT_FALSE(reports::offeredFor("L", "Log"));
    EXPECT_TRUE(reports::offeredFor("L", "L"));
    EXPECT_FALSE(reports::offeredFor("B", ""));
}

TEST(ReportFieldsTest, TheFieldsUnderTheSheetFollowTheTab)
{
    using F = ReportField;
    const std::pair<ReportTab, std::vector<F>> table[] = {
        {ReportTab::Properties, {F::Ownership, F::BuildingRange, F::LeaseStatus}},
        {ReportTab::Buildings, {F::Ownership, F::BuildingRange, F::TenantRange}},
        {ReportTab::Leases, {F::Year, F::BuildingRange, F::TenantRange, F::LeaseStatus}},
        {ReportTab::Log, {F::Year}},
        {ReportTab::Conditions, {F::Ownership, F::TenantRange, F::SecondYear}},
        {ReportTab::FdvObjects, {F::BuildingRange}},
        {ReportTab::Others, {}},
    };
    // The fields are walked from this list, not from the enum, so a new field is checked only once
    // it is added here and to the rows of the tabs that show it.
    const F all[] = {F::Ownership, F::BuildingRange, F::LeaseStatus, F::TenantRange, F::Year, F::SecondYear};
    for (const auto& [tab, shown] : table)
        for (F f : all) {
            const bool expected = std::find(shown.begin(), shown.end(), f) != shown.end();
            EXPECT_EQ(reports::fieldShown(tab, f), expected)
                << reports::reportTabTitle(tab).toStdString() << int(f);
            EXPECT_FALSE(reports::fieldShown(tab, f, true)) << "none on the settings tab";
        }
}

// A name of blanks counts as no name. Trailing blanks are cut while a blank inside a path stays,
// and the path remains one argument. With both names empty the list itself is empty, not a list
// holding one empty argument.
TEST(ReportDesignerTest, TheListsButtonNeedsBothFilesAndTheFormFallsBack)
{
    EXPECT_TRUE(reports::listDesignerEnabled("rw.exe", "std.txr"));
    EXPECT_FALSE(reports::listDesignerEnabled("rw.exe", "  "));
    EXPECT_FALSE(reports::listDesignerEnabled("", "std.txr"));
    EXPECT_EQ(reports::listDesignerArguments("C:\\A B\\std.txr "), QStringList{"C:\\A B\\std.txr"});
    EXPECT_EQ(reports::formDesignerArguments("  ", "std.txr"), QStringList{"std.txr"});
    EXPECT_EQ(reports::formDesignerArguments("egen.txr", "std.txr"), QStringList{"egen.txr"});
    EXPECT_TRUE(reports::formDesignerArguments("", "").isEmpty());
}

TEST(ReportDispatchTest, BuiltInNamesAreMatchedUpperCasedTrailingBlanksAside)
{
    // Only trailing blanks are forgiven: " RAPPORT01" finds nothing, and neither does "RAPPORT1",
    // as the digits must match in full.
    const std::pair<const char*, std::optional<platform::ProcedureId>> cases[] = {
        {"rapport06", reports::ids::Rapport06},
        {"RAPPORT01   ", reports::ids::Rapport01},
        {"Rapport10", reports::ids::Rapport10},
        {"RAPPORT04", std::nullopt},
        {" RAPPORT01", std::nullopt},
        {"RAPPORT1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, id] : cases) {
        const auto found = reports::builtInReport(QString::fromLatin1(name));
        EXPECT_EQ(found.has_value(), id.has_value()) << name;
        // The check above does not stop the test, so both sides are tested again before either is
        // dereferenced.
        if (found && id) {
            EXPECT_TRUE(*found == *id) << name;
        }
    }
}

namespace {
class ReportSeedTest : public test::DataFixture {};
} // namespace

TEST_F(ReportSeedTest, AnEmptyTableGetsTheNineOnceAndAFilledOneIsLeftAlone)
{
    ASSERT_TRUE(reports::seedBuiltInReports(*layer));
    data::FileManager& file = layer->file(Tables::Rapport);
    EXPECT_EQ(eira::test::readValue(file.count(RAP::RAPPORTKEY)), 9);
    // Seeding a table that already has rows still answers true; only the unchanged count shows
    // that nothing was added.
    ASSERT_TRUE(reports::seedBuiltInReports(*layer));
    EXPECT_EQ(eira::test::readValue(file.count(RAP::RAPPORTKEY)), 9);
    int matched = 0;
    EXPECT_EQ(file.forEach(RAP::RAPPORTKEY, {},
                           [&](const data::Record& r) {
                               EXPECT_EQ(r.number(RAP::INTERN), 1);
                               // A row counts only if its stored name resolves through
                               // builtInReport, which ties the seeded names to the dispatch table.
                               if (reports::builtInReport(r.text(RAP::RAPPORTNAVN)))
                                   ++matched;
                               // Returning true keeps the walk going, which the count of nine
                               // depends on.
                               return true;
                           }),
              data::Result::Ok);
    EXPECT_EQ(matched, 9) << "each runs one of the nine";
}

TEST_F(ReportSeedTest, TheIconFollowsOutputThenBuiltIn)
{
    data::Record r = layer->file(Tables::Rapport).record();
    // The extension is looked at first and in any letter case, so "XLS" gives a spreadsheet even
    // with INTERN 0. For the other extensions here INTERN decides: 1 gives the document, 0 the
    // printer, also for "PDF".
    const std::tuple<const char*, int, reports::ReportIcon> cases[] = {
        {"xls", 1, reports::ReportIcon::Spreadsheet},
        {"XLS", 0, reports::ReportIcon::Spreadsheet},
        {"", 1, reports::ReportIcon::Document},
        {"PDF", 0, reports::ReportIcon::Printer},
    };
    for (const auto& [ext, intern, icon] : cases) {
        r.set(RAP::EXT, QString::fromLatin1(ext));
        r.set(RAP::INTERN, intern);
        EXPECT_EQ(reports::reportIcon(r), icon) << ext << intern;
    }
}
