/*
 * Checks the budget year rules, the count of measures booked to an account, and the choice of
 * projects by a filter on their assignments. The year rules are tested on plain values; the other
 * tests store rows through a data layer over a temporary dataset and then call the functions under
 * test on that layer. Message boxes are scripted throughout the fixture, so a test can also prove
 * that nothing was asked.
 */
#include "fdv/core/Budgets.h"
#include "fdv/core/Projects.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/support/TempDataset.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace eira::fdv;
using namespace eira::data;
using eira::platform::ScopedMessageBox;
using eira::platform::ScriptedMessageBox;

namespace {

// Every test gets a new fixture object, so rows stored by one test are not seen by the next.
class FdvRegisterFixture : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on an unusable
    // dataset.
    void SetUp() override
    {
        ASSERT_TRUE(dataset.isValid());
        layer.Sett_filnavn({dataset.dataDir(), dataset.commonDir(), dataset.invoiceDir(),
                            dataset.assignmentDir(), dataset.programDir()});
    }

    // The year is in the record before priming and the account is added after it, then saved with
    // an update. An ASSERT that fails in this helper ends only the helper; the calling test goes
    // on.
    void addMeasure(const QString& year, const QString& account)
    {
        Record& r = layer.record(Tables::Tiltak);
        r.clear();
        r.set(TIT::AAR, year);
        ASSERT_EQ(layer.file(Tables::Tiltak).prime(true), Result::Ok);
        r.set(TIT::KONTO, account);
        ASSERT_EQ(layer.file(Tables::Tiltak).update(), Result::Ok);
    }

    // The number is cut by position: "24001001" becomes "24", "001" and "001". A short number such
    // as "25003" leaves the last part empty, because mid(5, 3) then starts at the end of the
    // string.
    void addAssignment(const QString& number, const QString& place, const QString& customer,
                       const QString& handler)
    {
        Record& r = layer.record(Tables::Oppdrag);
        r.clear();
        r.set(OPP::OPPDR_AAR, number.left(2));
        r.set(OPP::OPPDR_NR, number.mid(2, 3));
        r.set(OPP::OPPDR_ETAPPE, number.mid(5, 3));
        r.set(OPP::STED, place);
        r.set(OPP::KUNDE_NR, customer);
        r.set(OPP::SAKSBEH, handler);
        ASSERT_EQ(layer.file(Tables::Oppdrag).insert(), Result::Ok);
    }

    eira::test::TempDataset dataset;
    ScriptedMessageBox boxes;
    // Must be declared after boxes, since it holds on to that object: members are built in this
    // order and destroyed in reverse.
    ScopedMessageBox installed{boxes};
    DataLayer layer;
};

TEST(BudgetYearTest, BlankSharedYearIsTheCurrentYear)
{
    // A null string and one of four blanks count alike as no year; a filled year wins over the
    // current one.
    EXPECT_EQ(budgetYear(QString(), 2026), QStringLiteral("2026"));
    EXPECT_EQ(budgetYear(QStringLiteral("    "), 2026), QStringLiteral("2026"));
    EXPECT_EQ(budgetYear(QStringLiteral("2024"), 2026), QStringLiteral("2024"));
}

// Only the measure list itself locks the year: the measure form it opened, and every other window, may
// change it.
TEST(BudgetYearTest, LockFollowsTheCaller)
{
    EXPECT_TRUE(budgetYearLocked(QStringLiteral("BrowTiltak")));
    EXPECT_FALSE(budgetYearLocked(QStringLiteral("FormTiltak")));
    EXPECT_FALSE(budgetYearLocked(QStringLiteral("FormBygning_FDV_objekt")));
    EXPECT_FALSE(budgetYearLocked(QString()));
}

TEST_F(FdvRegisterFixture, MeasuresBookedToAnAccountInItsYear)
{
    addMeasure(QStringLiteral("2025"), QStringLiteral("4000"));
    addMeasure(QStringLiteral("2025"), QStringLiteral("4000"));
    addMeasure(QStringLiteral("2025"), QStringLiteral("5000"));
    addMeasure(QStringLiteral("2024"), QStringLiteral("4000"));
    // The other two rows differ in just one key each, account 5000 or year 2024, so both parts of
    // the key must match to be counted.
    EXPECT_EQ(bookedMeasureCount(layer, QStringLiteral("2025"), QStringLiteral("4000")), 2);
    EXPECT_EQ(bookedMeasureCount(layer, QStringLiteral("2024"), QStringLiteral("4000")), 1);
    EXPECT_EQ(bookedMeasureCount(layer, QStringLiteral("2026"), QStringLiteral("4000")), 0);
    EXPECT_EQ(budgetDeleteQuestion(QStringLiteral("2025"), QStringLiteral("4000"), 2),
              QStringLiteral("2 tiltak som er ført på konto 4000 i 2025 slettes sammen med kontoen.|"
                             "Vil du slette den?"));
    // A count of zero gives an empty text, meaning there is nothing to ask about.
    EXPECT_TRUE(budgetDeleteQuestion(QStringLiteral("2026"), QStringLiteral("4000"), 0).isEmpty());
}

// The filter is looked for in the whole assignment: a project whose assignment holds it only in the
// customer number or the case handler is listed.
TEST_F(FdvRegisterFixture, ProjectFilterSearchesTheWholeAssignment)
{
    addAssignment(QStringLiteral("24001001"), QStringLiteral("Skolen"), QStringLiteral("K-778"), QString());
    addAssignment(QStringLiteral("24002001"), QStringLiteral("Rådhuset"), QString(), QStringLiteral("OLA"));
    addAssignment(QStringLiteral("25003"), QStringLiteral("Hallen"), QString(), QString());

    // With no filter, among stays unset, which means no restriction; blanks alone count as no
    // filter.
    EXPECT_FALSE(projectSelection(layer, QString()).among);
    EXPECT_FALSE(projectSelection(layer, QStringLiteral("   ")).among);
    // Returns the project numbers the selection lists, and checks on the way that they are matched
    // against the project's assignment number field. It uses EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    const auto values = [&](const QString& filter) {
        const ProjectSelection s = projectSelection(layer, filter);
        EXPECT_FALSE(s.testEachRow);
        QStringList out;
        if (s.among) {
            EXPECT_EQ(s.among->field.field, PRO::OPPDRAG_NR.field);
            for (const QVariant& v : s.among->values)
                out << v.toString();
        }
        return out;
    };
    // Letter case is ignored, also for Å below; part of a word is enough, and a trailing blank in
    // the filter does not count.
    EXPECT_EQ(values(QStringLiteral("k-778")), QStringList{QStringLiteral("24001001")});
    EXPECT_EQ(values(QStringLiteral("ola")), QStringList{QStringLiteral("24002001")});
    EXPECT_EQ(values(QStringLiteral("RÅDHUS")), QStringList{QStringLiteral("24002001")});
    EXPECT_EQ(values(QStringLiteral("hallen ")), QStringList{QStringLiteral("25003")});
    // A quote or a wildcard is a character like any other, never part of what the storage is asked.
    EXPECT_TRUE(values(QStringLiteral("%' OR 1=1 --")).isEmpty());
    EXPECT_TRUE(values(QStringLiteral("Finnes ikke")).isEmpty());
    EXPECT_TRUE(boxes.asked().isEmpty());

    // Beyond the limit, each row is tested instead.
    const ProjectSelection many = projectSelection(layer, QStringLiteral("2"), 2);
    // All three assignment numbers contain "2", one more than the limit of 2 passed in, so the
    // list of values is given up.
    EXPECT_FALSE(many.among);
    EXPECT_TRUE(many.testEachRow);
}

TEST_F(FdvRegisterFixture, AssignmentRecordHoldsTheFilter)
{
    // This record is built from the table definition and never stored, so the match works on field
    // contents alone.
    Record r(layer.catalogue().table(Tables::Oppdrag.id));
    r.set(OPP::ADRESSE, QStringLiteral("Storgata 5"));
    EXPECT_TRUE(assignmentHolds(r, QStringLiteral("storgata")));
    EXPECT_TRUE(assignmentHolds(r, QString()));
    EXPECT_FALSE(assignmentHolds(r, QStringLiteral("Lillegata")));
    r.set(OPP::OPPDR_AAR, QStringLiteral("24"));
    r.set(OPP::OPPDR_NR, QStringLiteral("7"));
    r.set(OPP::OPPDR_ETAPPE, QStringLiteral("1"));
    // The middle part is padded on the right to three places: "24", "7" with two blanks, then "1".
    // Without the padding the later parts would shift to the left.
    EXPECT_EQ(assignmentNumber(r), QStringLiteral("247  1"));
}

// A dataset whose assignment directory is missing has no projects: no message, and nothing to read.
TEST_F(FdvRegisterFixture, MissingAssignmentDirectoryGivesNoProjects)
{
    // Points the layer at new paths after SetUp; only the fourth, the assignment directory, does
    // not exist.
    layer.Sett_filnavn({dataset.dataDir(), dataset.commonDir(), dataset.invoiceDir(),
                        QDir(dataset.root()).filePath(QStringLiteral("finnes-ikke")), dataset.programDir()});
    EXPECT_FALSE(projectTablesAvailable(layer));
    const ProjectSelection s = projectSelection(layer, QString());
    // An among that is set but empty selects no project, the opposite of an unset one. The ASSERT
    // guards the dereference that follows.
    ASSERT_TRUE(s.among);
    EXPECT_TRUE(s.among->values.isEmpty());
    EXPECT_TRUE(boxes.asked().isEmpty());
}

} // namespace
