/*
 * Tests of the project list as a user meets it: each test opens the list through its procedure id
 * on three projects stored as an assignment row plus a project row, then reads the model, the
 * filter entry or the caller's records. The steps are ordered: the constructor stores the rows
 * first, a filter counts only once Return is signalled, and the checks wait for the list to
 * settle. The caller's context carries the answer back when a row is chosen.
 */
#include "fdv/Projects.h"

#include "data/Fields.h"
#include "fdv/core/FdvProcedureIds.h"
#include "tests/fdv/FdvFixture.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/FilterBar.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>

using namespace eira;
using data::Record;

namespace {

class ProjectListTest : public test::FdvWindowFixture {
protected:
    ProjectListTest()
    {
        // The code and the handler are each set on a different project, so a filter on "k-778" or
        // "ola" can match one row only.
        project("24001001", "Skolen", "Nytt tak", "K-778", QString());
        project("24002001", "Rådhuset", "Heis", QString(), "OLA");
        project("25003", "Hallen", "Ventilasjon", QString(), QString());
    }

    void project(const QString& number, const QString& place, const QString& matter, const QString& customer,
                 const QString& handler)
    {
        // The number is cut by position: "24001001" gives year "24", number "001" and stage "001",
        // while "25003" gives "25", "003" and an empty stage.
        addRow(Tables::Oppdrag, {{OPP::OPPDR_AAR, number.left(2)},
                                 {OPP::OPPDR_NR, number.mid(2, 3)},
                                 {OPP::OPPDR_ETAPPE, number.mid(5, 3)},
                                 {OPP::STED, place},
                                 {OPP::SAK, matter},
                                 {OPP::KUNDE_NR, customer},
                                 {OPP::SAKSBEH, handler}});
        // The project row keeps the number whole, and that is what the list's first column is
        // compared with.
        addRow(Tables::Prosjekt, {{PRO::OPPDRAG_NR, number}, {PRO::BUDSJETT, 1000}});
    }

    static QLineEdit* filterOf(ui::BrowseWindow* l)
    {
        return l->findChild<QLineEdit*>(QStringLiteral("filterOppdrag"));
    }
};

} // namespace

TEST_F(ProjectListTest, ListsProjectsWithPlaceOverMatter)
{
    ui::BrowseWindow* l = callList(fdv::ids::BrowProsjekt, "BrowProsjekt", ui::Select);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->windowTitle(), "Prosjekter");
    EXPECT_EQ(column(l), (QStringList{"24001001", "24002001", "25003"}));
    const QModelIndex first = l->model().index(0, 1);
    EXPECT_TRUE(first.data().toString().contains("Skolen"));
    EXPECT_TRUE(first.data(ui::KeyListModel::LowerLineRole).toString().contains("Nytt tak"));
    EXPECT_TRUE(messages.asked().isEmpty());
}

// The filter is looked for in the whole assignment, and stays for the next opening in the same run.
TEST_F(ProjectListTest, FilterSearchesTheAssignmentAndStays)
{
    ui::BrowseWindow* l = callList(fdv::ids::BrowProsjekt, "BrowProsjekt", ui::Select);
    ASSERT_NE(l, nullptr);
    test::typeInto(filterOf(l), "k-778");
    // Typing alone is not taken as the search; the signal stands for the Enter key. The lower-case
    // text must find "K-778".
    emit filterOf(l)->returnPressed();
    test::settleUntil([&] { return column(l) == QStringList{"24001001"}; });
    EXPECT_EQ(column(l), QStringList{"24001001"});
    test::typeInto(filterOf(l), "ola");
    emit filterOf(l)->returnPressed();
    test::settleUntil([&] { return column(l) == QStringList{"24002001"}; });
    EXPECT_EQ(column(l), QStringList{"24002001"});
    closeWindows();

    l = callList(fdv::ids::BrowProsjekt, "BrowProsjekt", ui::Select);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(filterOf(l)->text(), "ola");
    EXPECT_EQ(column(l), QStringList{"24002001"});
}

// "&Velg" leaves the project and its assignment for the caller.
TEST_F(ProjectListTest, ChoiceLeavesProjectAndAssignment)
{
    caller = newContext();
    ui::call(caller, fdv::ids::BrowProsjekt, ui::Select);
    ui::BrowseWindow* l = nullptr;
    ASSERT_TRUE(
        test::settleUntil([&] { return (l = test::windowOf<ui::BrowseWindow>("BrowProsjekt")) != nullptr; }));
    // Row 1 is the second project, so a choice that fell back to the first row would fail below.
    l->setCurrentRow(1);
    press(l, "&Velg");
    ASSERT_TRUE(
        test::settleUntil([&] { return test::windowOf<ui::BrowseWindow>("BrowProsjekt") == nullptr; }));
    // The predicate never holds, so this waits out its limit and lets the answer reach the caller
    // after the window has gone.
    test::settleUntil([] { return false; }, 100);
    EXPECT_EQ(caller->response(), ui::Completed);
    EXPECT_EQ(caller->record(Tables::Prosjekt).text(PRO::OPPDRAG_NR), "24002001");
    EXPECT_EQ(caller->record(Tables::Oppdrag).text(OPP::STED), "Rådhuset");
}

TEST_F(ProjectListTest, MissingAssignmentDirectoryGivesAnEmptyList)
{
    // The path names a directory under the test's own root that the fixture rows were not written
    // to. Searching and locating must then both leave the list empty without asking the user
    // anything.
    data::DataLayer::currentDataset().set(DAT::OPPDRAGFILER, QDir(dataset.root()).filePath("borte"));
    ui::BrowseWindow* l = callList(fdv::ids::BrowProsjekt, "BrowProsjekt", ui::Select);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->model().rowCount(), 0);
    test::typeInto(filterOf(l), "skolen");
    emit filterOf(l)->returnPressed();
    l->locate("24");
    EXPECT_EQ(l->model().rowCount(), 0);
    EXPECT_TRUE(messages.asked().isEmpty());
}
