/*
 * Works an editable list over a table on disk with real clicks and key presses, and checks what
 * its drop-down cells show and what is saved. A test opens the list with open(), picks a choice in
 * the focused combo box that editor() finds, and lets settle() run the event loop after a click or
 * key before it looks again. Saved rows are read back from the table by stored(), not from the
 * window. Seeding, list and reading back share the ident OLA, so they see the same rows.
 */
#include "data/Fields.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/support/AllRights.h"
#include "tests/support/DatasetContext.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ReadValue.h"
#include "tests/support/TempDataset.h"
#include "ui/BrowseWindow.h"
#include "ui/ChoiceDelegate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace eira;
using namespace eira::ui;

using eira::test::settle;

namespace {

// Lists whose columns are chosen from drop-downs or worked out from the row.
class ChoiceColumnTest : public ::testing::Test {
protected:
    // Every user may do everything, as the shell would have filled the slot.
    test::AllRights allRights_;

    ChoiceColumnTest() : context(test::contextOn(dataset)), installed_(script) {}

    // Waits until the window is active because editor() goes by the application's focus widget,
    // and there is none without an active window. The check is an EXPECT since a fatal ASSERT
    // cannot be used in a function that returns a value. An empty primeRow leaves new rows without
    // a preset. The test closes the list it gets.
    BrowseWindow* open(std::vector<Column> columns, std::function<void(data::Record&)> primeRow = {})
    {
        BrowseSpec desc;
        desc.primeRow = std::move(primeRow);
        desc.procedure = ui::ProcedureId{"BrowTest"};
        desc.table = Tables::Rettighet;
        desc.orders = {{"Tabell", RET::RETTIGHET_KEY}};
        desc.columns = std::move(columns);
        // stored() reads this same range, so a row made in the list turns up there only if it was
        // saved with this ident.
        desc.range = [](Context&) { return QVariantList{"OLA"}; };
        desc.inPlace = true;
        auto* list = new BrowseWindow(context, desc);
        list->show();
        QApplication::setActiveWindow(list);
        EXPECT_TRUE(QTest::qWaitForWindowActive(list));
        return list;
    }

    // Returns void because ASSERT_EQ needs it; a failed insert leaves this helper only, and the
    // test itself goes on.
    void addRow(const char* name, int klasse)
    {
        data::FileManager& ret = context->data().file(Tables::Rettighet);
        ret.prime();
        ret.record().set(RET::IDENT, "OLA");
        ret.record().set(RET::TABELL, name);
        ret.record().set(RET::KLASSE, klasse);
        ASSERT_EQ(ret.insert(), data::Result::Ok);
    }

    // Gives the rows in key order, each as name=level: a row with Tiltak and 2 reads "Tiltak=2".
    QStringList stored()
    {
        data::KeyRead read;
        read.key = RET::RETTIGHET_KEY;
        read.range = {"OLA"};
        QStringList out;
        for (const data::Record& r :
             eira::test::readValue(context->data().file(Tables::Rettighet).read(read)))
            out << r.text(RET::TABELL) + "=" + QString::number(r.number(RET::KLASSE));
        return out;
    }

    // Null when the focus is not in a combo box, so callers check before use. Ask again after Tab,
    // since the focus has then moved to another cell's editor.
    static QComboBox* editor() { return qobject_cast<QComboBox*>(QApplication::focusWidget()); }

    const std::vector<Choice> names{{"Alle", "Alle"}, {"Bygning", "Bygning"}, {"Tiltak", "Tiltak"}};
    // Label first, stored value second: picking index 1 shows "2 Skrive" and stores the number 2.
    const std::vector<Choice> levels{{"1 Lese", 1}, {"2 Skrive", 2}, {"3 Slette", 3}, {"4 system", 4}};

    // Members are built in the order they are declared: the context needs the dataset, and
    // installed_, declared last, needs the script. Destruction runs the other way, so installed_
    // goes while the script still exists.
    test::TempDataset dataset;
    platform::ScriptedMessageBox script;
    std::shared_ptr<Context> context;

private:
    platform::ScopedMessageBox installed_;
};

} // namespace

TEST_F(ChoiceColumnTest, ANewRowIsMadeByChoosingAndStoresTheChoicesValues)
{
    BrowseWindow* list = open(
        {{RET::TABELL, "Tabell", "@s50", 100, true, names}, {RET::KLASSE, "KL", "@n1B", 12, true, levels}});
    list->insertButton()->click();
    settle();
    QComboBox* name = editor();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->count(), 3);
    EXPECT_EQ(name->currentIndex(), -1) << "a new row's blank name shows no choice";
    // Index 2 is Tiltak. Tab then carries the edit on to the level column of the same row.
    name->setCurrentIndex(2);
    QTest::keyClick(name, Qt::Key_Tab);
    settle();
    QComboBox* level = editor();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->itemText(1), "2 Skrive");
    level->setCurrentIndex(1);
    QTest::keyClick(level, Qt::Key_Return);
    settle();
    // No row is in edit any longer: Return in the last column ended the edit and saved the row.
    EXPECT_EQ(list->model().editRow(), -1);
    EXPECT_EQ(stored(), QStringList{"Tiltak=2"});
    // At rest the cell shows the stored value, not the label "2 Skrive" that the drop-down
    // offered.
    EXPECT_EQ(list->model().data(list->model().index(0, 1), Qt::DisplayRole).toString(), "2");
    list->close();
}

TEST_F(ChoiceColumnTest, ANewRowsDropListsShowWhatTheRowHoldsAndStoreNoChoiceTheUserDidNotMake)
{
    const struct {
        const char* name;
        std::function<void(data::Record&)> prime;
        int chosenName;
        const char* shownLevel; // what the level's drop list stands on as the row opens
        // Without priming the level stays 0, which no choice offers, so the list stands blank and
        // 0 is saved. Primed with 2 it stands on "2 Skrive" and 2 is saved.
        const char* stored;
    } cases[] = {{"blank", {}, 2, "", "Tiltak=0"},
                 {"primed", [](data::Record& r) { r.set(RET::KLASSE, 2); }, 1, "2 Skrive", "Bygning=2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BrowseWindow* list = open({{RET::TABELL, "Tabell", "@s50", 100, true, names},
                                   {RET::KLASSE, "KL", "@n1B", 12, true, levels}},
                                  c.prime);
        list->insertButton()->click();
        settle();
        QComboBox* name = editor();
        ASSERT_NE(name, nullptr);
        name->setCurrentIndex(c.chosenName);
        QTest::keyClick(name, Qt::Key_Tab);
        settle();
        QComboBox* level = editor();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->currentText(), c.shownLevel);
        // Left without a choice: the row keeps what it held.
        QTest::keyClick(level, Qt::Key_Return);
        settle();
        EXPECT_EQ(list->model().editRow(), -1);
        // Both passes save into the same dataset, so the second finds the first one's row too;
        // hence contains() and not equality.
        EXPECT_TRUE(stored().contains(c.stored)) << stored().join(' ').toStdString();
        list->close();
    }
}

TEST_F(ChoiceColumnTest, AValueTheListDoesNotOfferIsKeptWhenAnotherColumnIsEdited)
{
    // The key sorts without regard to letter case, so bygning is row 0 and Saksbeh row 1. By
    // character code the capital S would come first.
    addRow("Saksbeh", 1);
    addRow("bygning", 3);
    // The level column stands first here, so the edit starts there and has to pass through the
    // name's drop-down before the row is saved.
    BrowseWindow* list = open(
        {{RET::KLASSE, "KL", "@n1B", 12, true, levels}, {RET::TABELL, "Tabell", "@s50", 100, true, names}});
    const struct {
        int row;
        const char* shown; // what the name's drop-down stands on
        const char* after;
    } cases[] = {{1, "Saksbeh", "Saksbeh=4"}, {0, "Bygning", "Bygning=4"}}; // the choice's spelling is kept
    for (const auto& c : cases) {
        list->refresh();
        list->setCurrentRow(c.row);
        list->changeButton()->click();
        settle();
        QComboBox* level = editor();
        ASSERT_NE(level, nullptr);
        // Index 3 is "4 system", so both rows end with level 4.
        level->setCurrentIndex(3);
        QTest::keyClick(level, Qt::Key_Tab);
        settle();
        QComboBox* name = editor();
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->currentText(), c.shown) << "texts are found as the key finds them, letter case aside";
        QTest::keyClick(name, Qt::Key_Return);
        settle();
        EXPECT_TRUE(stored().contains(c.after)) << stored().join(' ').toStdString();
    }
    list->close();
}

TEST_F(ChoiceColumnTest, AWorkedOutColumnShowsItsValueAndIsNeverEdited)
{
    addRow("Bygning", 2);
    // The first column names KLASSE and carries the same true as the editable one after it, but
    // its function supplies what is shown: Bygning and OLA give "BYGNING OLA".
    const std::vector<Column> columns{{RET::KLASSE,
                                       "Tekst",
                                       "@s20",
                                       80,
                                       true,
                                       {},
                                       [](const data::Record& r) {
                                           return QVariant(r.text(RET::TABELL).toUpper() + " " +
                                                           r.text(RET::IDENT));
                                       }},
                                      {RET::KLASSE, "KL", "@n1B", 12, true, levels}};
    BrowseWindow* list = open(columns);
    EXPECT_EQ(list->model().data(list->model().index(0, 0), Qt::DisplayRole).toString(), "BYGNING OLA");
    list->changeButton()->click();
    settle();
    // Asked while the row is in edit, when the level cell beside it does take input.
    EXPECT_FALSE(list->model().flags(list->model().index(0, 0)) & Qt::ItemIsEditable);
    ASSERT_NE(editor(), nullptr) << "the edit starts in the first column that can be edited";
    EXPECT_EQ(list->table()->currentIndex().column(), 1);
    list->cancelEdit();
    list->close();
}
