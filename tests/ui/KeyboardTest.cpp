/*
 * Drives lists and the forms they open with Qt key and mouse events, then checks where the focus
 * is, which window is active and which rows are stored. The fixture stores three buildings and
 * builds the specs; a test opens a list from such a spec, goes on to the form with Alt+E and looks
 * windows up by the procedure id in their spec, so the ids there and in the lookups must agree.
 * Focus and windows change as the event loop turns, so a test waits for the expected state before
 * it sends the next key. Tests that need a menu bar place their windows in a QMdiArea through the
 * window host, which is shared state and is emptied again afterwards.
 */
#include "tests/support/EventLoop.h"
#include "tests/support/WindowFixture.h"
#include "ui/BrowseWindow.h"
#include "ui/FormWindow.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <string>

using namespace eira;
using namespace eira::ui;

namespace {

// Lists and forms as the user meets them, with the keyboard only.
class KeyboardTest : public test::WindowFixture {
protected:
    // The tests count on these rows: numbers "1" to "3" make row 0 building "1" and row 1 building
    // "2", and the common name lets one filter text match all three or none.
    KeyboardTest()
    {
        for (const char* nr : {"1", "2", "3"})
            addRow(Tables::Bygning, {{BYG::BYGNING_NR, nr}, {BYG::BYGGNAVN, "Skole"}});
    }

    // Returned by value, so a test can give its own copy another form, or turn on editing in
    // place, before it opens the list.
    BrowseSpec buildings()
    {
        BrowseSpec desc;
        desc.procedure = ui::ProcedureId{"BrowBygninger"};
        desc.title = "Bygninger";
        desc.table = Tables::Bygning;
        desc.orders = {{"Nummer", BYG::BYGNING_KEY1}};
        desc.columns = {{BYG::BYGNING_NR, "Nr", "@s11", 40}, {BYG::BYGGNAVN, "Navn", "@s50", 100}};
        desc.form = [](std::shared_ptr<Context> c) -> QCoro::Task<> {
            // A local of the coroutine, so it lives in the coroutine's frame until the awaited run
            // has ended.
            const FormSpec form = buildingForm();
            co_await FormWindow::run(c, form);
        };
        return desc;
    }

    // The building form: its read-only number, its name and what `more` adds.
    static FormSpec buildingForm(std::function<void(FormWindow&)> more = {})
    {
        FormSpec desc;
        desc.procedure = ui::ProcedureId{"FormBygning"};
        desc.title = "Bygning";
        desc.table = Tables::Bygning;
        // `more` is captured by copy because the build function is called after buildingForm has
        // returned. It runs after the two fixed entries, so the number stays the first QLineEdit
        // and the name the second, which is how the tests find them with at(1).
        desc.build = [more](FormWindow& f) {
            f.addEntry("Nummer:", BYG::BYGNING_NR, "@s11")->setReadOnly(true);
            f.addEntry("Navn:", BYG::BYGGNAVN, "@s50");
            // The default is an empty std::function, and calling one throws, hence the check.
            if (more)
                more(f);
        };
        return desc;
    }

    BrowseWindow* openList() { return openWindow<BrowseWindow>(browseOf(buildings()), "BrowBygninger"); }

    static Context::Procedure browseOf(BrowseSpec desc)
    {
        // The lambda holds its own copy of the spec, so the caller's may be gone by the time the
        // procedure runs.
        return [desc](std::shared_ptr<Context> c) { return browse(c, desc); };
    }

    static bool focusIn(QWidget* w) { return QApplication::focusWidget() == w; }

    // The list's "&Endre" by Alt+E, the form it opens with the focus in it; none when that fails.
    static FormWindow* changeFromKeyboard(BrowseWindow* list)
    {
        // A key sent before the rows have the focus would go to another widget, or to none, so the
        // wait comes first. A missing list or a wait that fails gives null, which the caller has
        // to assert on.
        if (!list || !test::settleUntil([&] { return focusIn(list->table()); }))
            return nullptr;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
        FormWindow* form = nullptr;
        // The first condition assigns `form` as it polls, so the pointer is set when the wait
        // succeeds. The || keeps the order: the second wait, which uses the pointer, runs only
        // once the window has been found.
        if (!test::settleUntil(
                [&] { return (form = test::windowOf<FormWindow>("FormBygning")) != nullptr; }) ||
            !test::settleUntil([&] { return form->isAncestorOf(QApplication::focusWidget()); }))
            return nullptr;
        return form;
    }
};

} // namespace

// Follows one whole change by keyboard: Alt+E from the rows, typing in the name, Enter to store,
// and the focus back on the rows. Row 1 is made current first, so the change must turn up in the
// second stored row, building "2".
TEST_F(KeyboardTest, AFormOpensOnItsFirstEditableEntryAndTheListGetsTheFocusBack)
{
    BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(test::settleUntil([&] { return focusIn(list->table()); })) << "a list opens on its rows";
    list->setCurrentRow(1);
    QTest::keyClick(list->table(), Qt::Key_E, Qt::AltModifier);
    FormWindow* form = nullptr;
    ASSERT_TRUE(
        test::settleUntil([&] { return (form = test::windowOf<FormWindow>("FormBygning")) != nullptr; }));
    // The read-only number is the line edit at 0 and the name the one at 1. A form without an "OK"
    // button gives null here, and the assertion below stops the test.
    auto* name = test::buttonOf(form, "OK") ? form->findChildren<QLineEdit*>().at(1) : nullptr;
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(test::settleUntil([&] { return focusIn(name); })) << "the read-only number is passed over";

    // Enter in an entry presses the form's default button.
    EXPECT_EQ(name->cursorPosition(), 0) << "an entry shows the start of its text";
    // The cursor stands at 0, so without End the typed text would go in front, as " nordSkole"
    // instead of "Skole nord".
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, " nord");
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(test::settleUntil([&] { return !test::windowOf<FormWindow>("FormBygning"); }));
    EXPECT_EQ(storedRows(Tables::Bygning, BYG::BYGNING_KEY1)[1].text(BYG::BYGGNAVN), "Skole nord");
    EXPECT_TRUE(test::settleUntil([&] { return focusIn(list->table()); })) << "the focus returns to the list";
}

TEST_F(KeyboardTest, EscLeavesAFormAsAvbrytDoes)
{
    BrowseWindow* list = openList();
    ASSERT_TRUE(test::settleUntil([&] { return focusIn(list->table()); }));
    list->setCurrentRow(0);
    QTest::keyClick(list->table(), Qt::Key_E, Qt::AltModifier);
    FormWindow* form = nullptr;
    ASSERT_TRUE(
        test::settleUntil([&] { return (form = test::windowOf<FormWindow>("FormBygning")) != nullptr; }));
    QLineEdit* name = form->findChildren<QLineEdit*>().at(1);
    ASSERT_TRUE(test::settleUntil([&] { return focusIn(name); }));
    // Where in the name this text lands does not matter: the test only needs an unsaved change,
    // and compares the stored name with the "Skole" it had before.
    QTest::keyClicks(name, " vest");
    QTest::keyClick(name, Qt::Key_Escape);
    ASSERT_TRUE(test::settleUntil([&] { return !test::windowOf<FormWindow>("FormBygning"); }));
    EXPECT_EQ(storedRows(Tables::Bygning, BYG::BYGNING_KEY1)[0].text(BYG::BYGGNAVN), "Skole");
    EXPECT_TRUE(test::settleUntil([&] { return focusIn(list->table()); }));
}

// Esc is pressed three times, each time with less left open inside the form: first a drop list,
// then a cell's editor, then nothing. Only the third may close the form, and the name typed at the
// start must survive the first two and then be dropped unsaved.
TEST_F(KeyboardTest, EscInAnOpenDropListOrAnInPlaceEditorClosesOnlyThatAndTheFormKeepsWhatWasTyped)
{
    // The child list is ranged by the form record's building number, so this room gives it a row
    // to edit when the form stands on building "1".
    addRow(Tables::Rom, {{ROM::BYGNING_NR, "1"}, {ROM::ROM_NR, "101"}});
    BrowseSpec desc = buildings();
    // The building form with a drop list and a page of rooms edited in place.
    desc.form = [](std::shared_ptr<Context> c) -> QCoro::Task<> {
        // Passed as `more`, so the drop list comes after the name; one Tab from the name is
        // expected to reach it.
        const FormSpec form = buildingForm([](FormWindow& f) {
            f.addDropList("Eierforhold:", BYG::EIERFORHOLD, {"Eid", "Leid"});
            BrowseSpec rooms;
            rooms.table = Tables::Rom;
            rooms.orders = {{"Rom", ROM::ROM_KEY1}};
            rooms.columns = {{ROM::ROM_NR, "Rom", "@s20", 40}};
            rooms.filterEntry = false;
            rooms.inPlace = true;
            f.addChildList(f.addPage("Rom"), rooms,
                           [](const data::Record& r) { return QVariantList{r.value(BYG::BYGNING_NR)}; });
        });
        co_await FormWindow::run(c, form);
    };
    BrowseWindow* list = openWindow<BrowseWindow>(browseOf(desc), "BrowBygninger");
    FormWindow* form = changeFromKeyboard(list);
    ASSERT_NE(form, nullptr);
    QLineEdit* name = form->findChildren<QLineEdit*>().at(1);
    ASSERT_TRUE(focusIn(name));
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, " vest");
    // Run after each of the first two Escs. Comparing the pointer shows that the same form is
    // still there, not a new one under the same id.
    const auto formStaysWithTheText = [&] {
        EXPECT_EQ(test::windowOf<FormWindow>("FormBygning"), form) << "the form is left open";
        EXPECT_EQ(name->text(), "Skole vest");
    };

    // The drop list, opened from the keyboard: Esc closes its list and nothing more.
    QTest::keyClick(name, Qt::Key_Tab);
    auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_F4);
    ASSERT_TRUE(test::settleUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_TRUE(popup->isAncestorOf(QApplication::focusWidget())) << "the open list has the keys";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Waiting for the popup to go is not enough: the settle after it gives a form that also took
    // the Esc time to close, so that the check would notice.
    EXPECT_TRUE(test::settleUntil([] { return QApplication::activePopupWidget() == nullptr; }));
    test::settle();
    formStaysWithTheText();

    // A room's number edited in place: Esc leaves the editor, not the form.
    form->tabs()->setCurrentIndex(0);
    auto* rooms = form->findChild<BrowseWindow*>();
    ASSERT_NE(rooms, nullptr);
    rooms->setCurrentRow(0);
    rooms->changeButton()->click();
    QLineEdit* editor = nullptr;
    // The form's name is a QLineEdit too, so the type alone does not show that the cell's editor
    // has opened; it must also lie inside the rooms' table.
    ASSERT_TRUE(test::settleUntil([&] {
        editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return editor && rooms->table()->isAncestorOf(editor);
    }));
    // Closing may delete the editor or just hide it. The QPointer turns null on deletion, so the
    // wait below can ask about both without touching a dead widget.
    const QPointer<QLineEdit> open(editor);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(test::settleUntil([&] { return !open || !open->isVisible(); })) << "the editor is closed";
    test::settle();
    formStaysWithTheText();

    // Once nothing inside takes it, Esc leaves the form as "Avbryt" does.
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Escape);
    ASSERT_TRUE(test::settleUntil([] { return !test::windowOf<FormWindow>("FormBygning"); }));
    EXPECT_EQ(storedRows(Tables::Bygning, BYG::BYGNING_KEY1)[0].text(BYG::BYGGNAVN), "Skole");
    list->close();
}

// Leaves the filter by Tab, by a click on the rows and by Enter, and counts the rows the list
// shows after each.
TEST_F(KeyboardTest, AListsFilterTakesItsTextWhenItIsLeftAsWellAsOnEnter)
{
    BrowseWindow* list = openList();
    ASSERT_TRUE(test::settleUntil([&] { return focusIn(list->table()); }));
    QLineEdit* filter = list->filterEdit();
    ASSERT_NE(filter, nullptr);
    enum class Leave { Tab, ClickOnTheList, Enter };
    // The expected counts alternate: from 3 rows at the start to 0, 3, 0, 3 and 0. A step whose
    // text was not taken would still show the count of the step before and fail, so keep
    // neighbouring steps different when adding one.
    const struct {
        const char* typed;
        Leave leave;
        int rows;
    } steps[] = {
        {"zzz", Leave::Tab, 0},
        {"Skole", Leave::ClickOnTheList, 3},
        {"zzz", Leave::ClickOnTheList, 0},
        {"", Leave::Tab, 3},
        {"zzz", Leave::Enter, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.typed) + " " + std::to_string(int(step.leave)));
        QTest::mouseClick(filter, Qt::LeftButton);
        ASSERT_TRUE(test::settleUntil([&] { return focusIn(filter); }));
        // The filter still holds the text of the step before: without clearing, "Skole" would
        // become "zzzSkole". The step that types nothing rests on this alone to empty the filter.
        QTest::keyClick(filter, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(filter, Qt::Key_Delete);
        QTest::keyClicks(filter, step.typed);
        switch (step.leave) {
        case Leave::Tab:
            QTest::keyClick(filter, Qt::Key_Tab);
            break;
        case Leave::ClickOnTheList:
            // An item view takes its mouse events on the viewport, not on the table itself. In the
            // second step the list is empty, so this click lands where there is no row.
            QTest::mouseClick(list->table()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
            break;
        case Leave::Enter:
            QTest::keyClick(filter, Qt::Key_Return);
            break;
        }
        test::settle();
        EXPECT_EQ(list->model().rowCount(), step.rows);
    }
    list->close();
}

TEST_F(KeyboardTest, TabLeavesTheListAndTheArrowsMoveWithinIt)
{
    BrowseWindow* list = openList();
    ASSERT_TRUE(test::settleUntil([&] { return focusIn(list->table()); }));
    list->setCurrentRow(0);
    // Right must leave the row alone: from row 0, only the Down that follows may count, which
    // gives row 1.
    QTest::keyClick(list->table(), Qt::Key_Right);
    QTest::keyClick(list->table(), Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(focusIn(list->table()));
    QTest::keyClick(list->table(), Qt::Key_Tab);
    EXPECT_FALSE(focusIn(list->table())) << "Tab goes on to the next control";
    EXPECT_TRUE(list->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(list->currentRow(), 1);
}

TEST_F(KeyboardTest, AWindowsOwnButtonsWinTheirLettersOverTheMenuBar)
{
    QMainWindow frame;
    auto* workspace = new QMdiArea(&frame);
    frame.setCentralWidget(workspace);
    // Shares its letter with the list's "&Endre", so Alt+E has two claimants. "&Window" has a
    // letter of its own and serves for the opposite case further down.
    QMenu* edit = frame.menuBar()->addMenu("&Edit");
    edit->addAction("&Copy");
    QMenu* window = frame.menuBar()->addMenu("&Window");
    window->addAction("T&ile");
    setWindowHost([workspace](QWidget* w) { workspace->addSubWindow(w)->show(); });
    frame.show();
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));

    BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(test::settleUntil([&] { return focusIn(list->table()); })) << "in the workspace too";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(test::settleUntil([] { return test::windowOf<FormWindow>("FormBygning") != nullptr; }))
        << "Alt+E is the list's \"&Endre\"";
    EXPECT_FALSE(edit->isVisible());
    // The form has to be gone and the focus back in the list before Alt+W, so that the key is sent
    // from the list and not from the form.
    test::windowOf<FormWindow>("FormBygning")->close();
    ASSERT_TRUE(test::settleUntil([&] { return focusIn(list->table()); }));

    // A letter the window has no button for is the menu bar's.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::AltModifier);
    EXPECT_TRUE(test::settleUntil([&] { return window->isVisible(); }));
    // An open menu is a popup that takes the keyboard, so it is closed before the windows are.
    window->close();
    list->close();
    // The host's lambda points at the workspace, which is destroyed with the frame at the end of
    // this test, so it must not stay set for windows opened later.
    setWindowHost({});
}

namespace {

// A frame with a menu bar and a workspace, as the program's main window has.
struct Frame {
    Frame()
    {
        workspace = new QMdiArea(&window);
        window.setCentralWidget(workspace);
        tables = window.menuBar()->addMenu("&Tabeller");
        tables->addAction("&Leieavtaler");
        // The pointer is copied into the lambda under a name of its own; capturing the member
        // directly would capture `this` and tie the host to this object's address.
        setWindowHost([w = workspace](QWidget* widget) { w->addSubWindow(widget)->show(); });
        window.show();
        QApplication::setActiveWindow(&window);
    }
    // Runs when a failed assertion leaves the test early, too. The body of a destructor comes
    // before its members are destroyed, so the host is emptied while the workspace still exists.
    ~Frame() { setWindowHost({}); }

    QMainWindow window;
    // Owned by `window` as its central widget, so it is not deleted here.
    QMdiArea* workspace;
    // Its letter T is also that of the form's page "&Teknisk", and the test of the page letters
    // needs that clash.
    QMenu* tables;
};

// A form with three pages, the second of them disabled, opened over the buildings list.
FormSpec pagedForm()
{
    FormSpec desc;
    // The same id as the plain building form, so changeFromKeyboard finds this one as well.
    desc.procedure = ui::ProcedureId{"FormBygning"};
    desc.title = "Bygning";
    desc.table = Tables::Bygning;
    desc.build = [](FormWindow& f) {
        f.addEntry("Nummer:", BYG::BYGNING_NR, "@s11");
        f.addEntry("Navn:", BYG::BYGGNAVN, "@s50", f.addPage("&Generelt"));
        QWidget* off = f.addPage("&Areal");
        f.addEntry("Etasjer:", BYG::ETASJER, {}, off);
        // Index 1 is the second page added, so this has to come after "&Areal" is made. With it
        // disabled, only pages 0 and 2 can be turned to.
        f.tabs()->setTabEnabled(1, false);
        f.addEntry("Eier:", BYG::EIER, {}, f.addPage("&Teknisk"));
    };
    return desc;
}

} // namespace

// Tries two ways of bringing the blocked list to the front, the workspace's next window and direct
// activation, and expects the form to be the active one after both.
TEST_F(KeyboardTest, AWindowBlockedByTheOneItCalledIsNeverActivated)
{
    Frame frame;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame.window));
    BrowseWindow* list = openList();
    FormWindow* form = changeFromKeyboard(list);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(list->isEnabled());

    // The workspace's own next window (Ctrl+Tab where no page turns), and a click on the list's frame.
    frame.workspace->activateNextSubWindow();
    EXPECT_TRUE(test::settleUntil([&] {
        // addSubWindow wraps each window in a QMdiSubWindow, so the active one is compared with
        // the form's parent. The focus is checked as well, since a frame can be active without the
        // keys going to its entries.
        return frame.workspace->activeSubWindow() == form->parentWidget() &&
               form->isAncestorOf(QApplication::focusWidget());
    })) << "the form, not the list it blocks";
    frame.workspace->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(list->parentWidget()));
    EXPECT_TRUE(
        test::settleUntil([&] { return frame.workspace->activeSubWindow() == form->parentWidget(); }));
    // The form goes first, because the list is disabled for as long as the form it called is open.
    form->close();
    list->close();
}

TEST_F(KeyboardTest, CtrlTabTurnsTheTabsOfAFormAndItsMnemonicsWinOverTheMenuBar)
{
    Frame frame;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame.window));
    BrowseSpec desc = buildings();
    desc.form = [](std::shared_ptr<Context> c) -> QCoro::Task<> { co_await FormWindow::run(c, pagedForm()); };
    BrowseWindow* list = openWindow<BrowseWindow>(browseOf(desc), "BrowBygninger");
    FormWindow* form = changeFromKeyboard(list);
    ASSERT_NE(form, nullptr);
    QTabWidget* tabs = form->tabs();
    ASSERT_EQ(tabs->currentIndex(), 0);

    // Each step starts on the page where the one before ended, so their order matters. From page
    // 0, Ctrl+Tab passes 1 and gives 2, and the next wraps round to 0; Ctrl+Shift+Tab wraps back
    // to 2, Ctrl+PageUp passes 1 down to 0, and Ctrl+PageDown gives 2.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page; // after the key; the disabled page is passed by
    } steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 2},
        {Qt::Key_Tab, Qt::ControlModifier, 0},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2},
        {Qt::Key_PageUp, Qt::ControlModifier, 0},
        {Qt::Key_PageDown, Qt::ControlModifier, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.page);
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        test::settle();
        EXPECT_EQ(tabs->currentIndex(), step.page);
        EXPECT_TRUE(tabs->widget(step.page)->isAncestorOf(QApplication::focusWidget()))
            << "the page's first entry has the focus";
        EXPECT_EQ(frame.workspace->activeSubWindow(), form->parentWidget())
            << "the list it blocks stays behind";
    }

    // The steps end on page 2, the very page Alt+T should turn to, so the form is put back on 0 to
    // make the turn show.
    tabs->setCurrentIndex(0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
    test::settle();
    EXPECT_EQ(tabs->currentIndex(), 2) << "Alt+T is the form's \"&Teknisk\"";
    EXPECT_FALSE(frame.tables->isVisible()) << "not the menu \"&Tabeller\"";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    test::settle();
    EXPECT_EQ(tabs->currentIndex(), 2) << "a disabled page is not turned to";
    form->close();
    list->close();
}

// A row opened in place the moment its list has opened, before the event loop has turned once (a click
// that a loaded machine delivers with the window's opening): the window's own placing of the focus as it
// opens comes after it and must not close the row's editor, which would store the empty row unasked.
TEST_F(KeyboardTest, ARowOpenedInPlaceAsItsListOpensKeepsItsEditor)
{
    Frame frame;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame.window));
    BrowseSpec desc = buildings();
    // Without a form and with editing in place on, the insert button opens a row in the list
    // itself.
    desc.form = {};
    desc.inPlace = true;
    // Shown at once, as a procedure shows its window before it waits for it.
    const QCoro::Task<> running = browse(newContext(), desc);
    // Looked up straight away, with no wait: one turn of the event loop here would let the window
    // finish opening, and the order of events under test would be lost.
    auto* list = test::windowOf<BrowseWindow>("BrowBygninger");
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->insertButton(), Qt::LeftButton);
    ASSERT_GE(list->model().editRow(), 0);
    // The condition never holds, so this waits out its whole limit and lets the window's late
    // placing of the focus arrive before the row is checked.
    test::settleUntil([] { return false; }, 100);
    EXPECT_GE(list->model().editRow(), 0) << "the new row is still in edit";
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && list->table()->viewport()->isAncestorOf(editor)) << "its editor has the keys";
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(test::settleUntil([&] { return list->model().editRow() < 0; }));
    // Still the fixture's three buildings: neither the wait nor the Esc has stored the new row.
    EXPECT_EQ(storedRows(Tables::Bygning, BYG::BYGNING_KEY1).size(), 3u) << "nothing was stored";
    list->close();
    // Lets the close be worked off while `running` and the frame, both locals of this test, still
    // exist.
    test::settle();
}
