/*
 * Drives the lists of postal codes and municipalities through their windows, on a temporary
 * dataset. Rows come in through a data layer of the test or through the list's own editing, and
 * the results are read back as the display text of the list's model, so order and filter are seen
 * as the user sees them. The dataset must be current before a list is started. Message boxes are
 * answered by a script, and the context of the last list is kept so that its answer can be read
 * after the window has closed.
 */
#include "shell/CodeTables.h"
#include "data/Fields.h"
#include "platform/core/ScriptedMessageBox.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "tests/support/AllRights.h"
#include "tests/support/CurrentDataset.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempDataset.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/Icons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using namespace eira;

using eira::test::settle;

namespace {

// The postal codes and municipalities of a dataset on disk, with their lists
// started as the main window starts them.
class CodeTablesTest : public ::testing::Test {
protected:
    // Every user may do everything, as the shell would have filled the slot.
    test::AllRights allRights_;

    // The dataset is made current here, before a test can start a list on it. The private
    // installed_ is declared after script and so is destroyed before it.
    CodeTablesTest() : installed_(script) { test::makeCurrent(dataset); }
    // The windows go while the dataset, the script and the context still exist, since members are
    // destroyed only after this body.
    ~CodeTablesTest() override { test::closeWindowsLeftOpen(); }

    void addPostal(data::DataLayer& l, const char* number, const char* place)
    {
        data::FileManager& pa = l.file(Tables::Postadresser);
        pa.prime();
        pa.record().set(P_A::POSTNUMMER, QString::fromUtf8(number));
        pa.record().set(P_A::POSTSTED, QString::fromUtf8(place));
        // A failed assertion returns from this helper only; the test itself goes on without the
        // row.
        ASSERT_EQ(pa.insert(), data::Result::Ok);
    }

    ui::BrowseWindow* open(ui::Context::Procedure procedure, quint8 request = 0)
    {
        // The context is kept in lastContext before the call, so a test can read the response
        // later. settle() gives the procedure time to show its window; if the context has no
        // browse window, the result is null.
        auto context = ui::Context::create();
        lastContext = context;
        ui::call(context, procedure, request);
        settle();
        for (QWidget* w : context->windows())
            if (auto* b = qobject_cast<ui::BrowseWindow*>(w))
                return b;
        return nullptr;
    }

    static QStringList column(ui::BrowseWindow* list, int c)
    {
        // Reads the rows in the model's own order, which is what the tests on sorting and
        // filtering compare.
        QStringList out;
        for (int r = 0; r < list->model().rowCount(); ++r)
            out << list->model().data(list->model().index(r, c), Qt::DisplayRole).toString();
        return out;
    }

    test::TempDataset dataset;
    platform::ScriptedMessageBox script;
    std::shared_ptr<ui::Context> lastContext;

private:
    platform::ScopedMessageBox installed_;
};

} // namespace

TEST_F(CodeTablesTest, TheFilterFindsBergInNumberAndPlaceAndOutlivesATabChange)
{
    data::DataLayer l;
    shell::Sett_filnavn(l);
    // The rows go in out of order, by number and by place, so that a sorted list can't come from
    // the order of insertion.
    addPostal(l, "5003", "BERGEN");
    addPostal(l, "1337", "SANDVIKA");
    addPostal(l, "8289", "Ølberg");
    addPostal(l, "0150", "Oslo");
    addPostal(l, "4400", "Flekkefjord");

    ui::BrowseWindow* list = open(shell::BrowPostadresser);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Tabell postadresser");
    EXPECT_EQ(list->windowIcon().pixmap(16).toImage(), ui::Icons::get(u"Posten.ico").pixmap(16).toImage());
    EXPECT_EQ(column(list, 0), (QStringList{"0150", "1337", "4400", "5003", "8289"}));
    list->filterEdit()->setText("berg");
    QTest::keyClick(list->filterEdit(), Qt::Key_Return);
    // The match ignores case and may lie anywhere in the text: berg is found at the start of
    // BERGEN and at the end of Ølberg.
    EXPECT_EQ(column(list, 1), (QStringList{"BERGEN", "Ølberg"}));
    // The two hits stand in the same order on both tabs, so this step shows that the filter lives
    // on. That the second tab sorts by place is seen below, once the filter is empty.
    list->tabs()->setCurrentIndex(1);
    EXPECT_EQ(list->filterEdit()->text(), "berg");
    EXPECT_EQ(column(list, 1), (QStringList{"BERGEN", "Ølberg"}));
    list->filterEdit()->clear();
    QTest::keyClick(list->filterEdit(), Qt::Key_Return);
    EXPECT_EQ(column(list, 1), (QStringList{"BERGEN", "Flekkefjord", "Oslo", "SANDVIKA", "Ølberg"}));
    list->close();
}

TEST_F(CodeTablesTest, RowsAreAddedChangedAndDeletedInTheList)
{
    ui::BrowseWindow* list = open(shell::BrowPostadresser);
    list->show();
    // Keys are sent to the application's focus widget, which exists only while one of its windows
    // is active.
    QApplication::setActiveWindow(list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    list->insertButton()->click();
    ASSERT_GE(list->model().editRow(), 0);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "0150");
    QTest::keyClick(editor, Qt::Key_Tab);
    // Tab has moved the focus to the next cell, so the widget is asked for again instead of
    // reusing editor.
    QTest::keyClicks(QApplication::focusWidget(), "Oslo");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    // An edit row of -1 means that no row is being edited, so Return has stored the new one.
    EXPECT_EQ(list->model().editRow(), -1) << script.asked().size();
    EXPECT_EQ(column(list, 1), QStringList{"Oslo"});

    // A number that exists already: the key refuses it, the row stays in edit.
    list->insertButton()->click();
    list->model().setData(list->model().index(list->model().editRow(), 0), "0150", Qt::EditRole);
    list->model().setData(list->model().index(list->model().editRow(), 1), "Annet", Qt::EditRole);
    EXPECT_FALSE(list->commitEdit());
    ASSERT_FALSE(script.asked().isEmpty());
    EXPECT_TRUE(script.last().text.contains("P_a:Postadresse_Key1")) << script.last().text.toStdString();
    EXPECT_TRUE(script.last().text.contains("BrowPostadresser"));
    EXPECT_GE(list->model().editRow(), 0);
    // Cancelling drops the refused row and leaves the list as it was before the insert.
    list->cancelEdit();
    EXPECT_EQ(column(list, 1), QStringList{"Oslo"});

    list->setCurrentRow(0);
    list->changeButton()->click();
    list->model().setData(list->model().index(list->model().editRow(), 1), "OSLO", Qt::EditRole);
    EXPECT_TRUE(list->commitEdit());
    EXPECT_EQ(column(list, 1), QStringList{"OSLO"});

    // The answer is queued before the click, because the question comes while the deletion runs.
    script.answer(1);
    list->deleteButton()->click();
    settle();
    EXPECT_EQ(list->model().rowCount(), 0);
    list->close();
}

TEST_F(CodeTablesTest, MunicipalityNumbersSortAsTextAndTheListAnswersAChoice)
{
    data::DataLayer l;
    shell::Sett_filnavn(l);
    data::FileManager& kom = l.file(Tables::Kommuner);
    // The leading zero of 0301 is part of the number and is kept only because the field holds
    // text.
    for (const char* nr : {"1201", "0301", "1103", "2028"}) {
        kom.prime();
        kom.record().set(KOM::KOMMUNENUMMER, nr);
        kom.record().set(KOM::KOMMUNENAVN, QStringLiteral("Kommune %1").arg(nr));
        ASSERT_EQ(kom.insert(), data::Result::Ok);
    }
    ui::BrowseWindow* list = open(shell::BrowKommuner, ui::Select);
    EXPECT_EQ(list->model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Komm.\nnr.");
    EXPECT_EQ(column(list, 0), (QStringList{"0301", "1103", "1201", "2028"}));
    // Of the four numbers only 1103 contains 11. No Return is sent here, unlike in the postal code
    // test.
    list->filterEdit()->setText("11");
    EXPECT_EQ(column(list, 0), QStringList{"1103"}) << "the list follows every change of the filter";
    list->setCurrentRow(0);
    list->selectButton()->click();
    settle();
    EXPECT_EQ(lastContext->response(), ui::Completed);
    // The test stored only a number and a name, so the county number has been derived from the
    // first two digits: 1103 gives 11.
    EXPECT_EQ(lastContext->record(Tables::Kommuner).text(KOM::FYLKESNUMMER), "11");
}
