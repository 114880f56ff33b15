/*
 * Drives the users list and the user form through their widgets and judges them by what they show,
 * what they ask and what ends up on disk. The constructor stores users and staff through the
 * fixture's layer, and openForm gives each form a new context with the chosen user fetched into
 * it. A test then clicks, types or calls, lets the event loop settle, and reads the rows back
 * through storedUser and storedRights, which open a data layer of their own. Message boxes are
 * recorded by the script, and where the answer matters it is queued before the click that asks.
 * The ident in shell::glo() says who is working, so a test that needs somebody else sets it before
 * the action it checks.
 */
#include "shell/Users.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "shell/Rights.h"
#include "tests/shell/UsersFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ReadValue.h"
#include "tests/support/TypedKeys.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/FormWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace eira;

namespace {

// Starts each test with two users who have passwords, OLA and KARI, and with PER, who is a staff
// member but no user and so is free to become one. The staff names are blank until a test calls
// addStaff again for the same ident.
class UsersTest : public test::UsersFixture {
protected:
    UsersTest()
    {
        // The base constructor has made the dataset current and blanked the ident by now. The base
        // destructor resets the form environment and the ident, so this class needs no clean-up of
        // its own.
        shell::installFormEnvironment();
        shell::glo().Ident = "VAKTER";
        addUser("OLA", "Gammel");
        addUser("KARI", "Kari1");
        // Every user is a staff member: an ident no staff member has opens the staff list.
        for (const char* ident : {"OLA", "KARI", "PER"})
            addStaff(ident, {}, {});
    }

    // The user form as the users list calls it: the user fetched, the request set.
    ui::FormWindow* openForm(quint8 request, const QString& ident = {})
    {
        // A new context for each call replaces the one from the call before. The user must be
        // fetched through this context's own data layer, since the form is given the context and
        // not the fixture's layer.
        context = ui::Context::create();
        data::FileManager& users = context->data().file(Tables::Saksbehandlere);
        users.record().clear();
        if (!ident.isEmpty()) {
            users.record().set(SBH::IDENT, ident);
            EXPECT_EQ(users.fetch(SBH::SAKSBEHANDLER_KEY), data::Result::Ok);
        }
        // The call may end without a window, as when the ident lacks the system right; the result
        // is then null, and context still holds the response to look at.
        ui::call(context, shell::FormSaksbeh, request);
        return windowOf<ui::FormWindow>(*context);
    }

    // Finds a child at any depth by its object name. The result is null when the name exists but
    // on a widget of another type, so labels and lists need the type spelled out.
    template <class W = QLineEdit> W* part(QWidget* w, const char* name) { return w->findChild<W*>(name); }

    // Finds a button by its exact text, for the buttons the form has no accessor for; null when no
    // button has that text.
    QPushButton* button(QWidget* w, const QString& text)
    {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    // setText does not count as typing: Qt sends textChanged for it but neither textEdited nor
    // editingFinished. A test that depends on real key strokes has to send them itself.
    void setPasswords(ui::FormWindow* form, const QString& password, const QString& repeat)
    {
        part(form, "Passord")->setText(password);
        part(form, "Gjenta_passord")->setText(repeat);
    }

    // One column as the list displays it, top row first, so comparing it with a list of strings
    // checks the row order as well as the texts.
    static QStringList column(ui::BrowseWindow* list, int c)
    {
        QStringList out;
        for (int r = 0; r < list->model().rowCount(); ++r)
            out << list->model().data(list->model().index(r, c), Qt::DisplayRole).toString();
        return out;
    }

    // Kept as a member so that response() can still be read after the form has closed.
    std::shared_ptr<ui::Context> context;
};

} // namespace

// OLA is added before KARI, but the rows are expected in ident order. PER is missing because a
// staff record alone does not make a user.
TEST_F(UsersTest, TheListShowsEachUserWithHisStaffName)
{
    addStaff("OLA", "Ola   ", "Nordmann");
    auto c = ui::Context::create();
    shell::BrowSaksbehandlere(c);
    auto* list = windowOf<ui::BrowseWindow>(*c);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Saksbehandlere");
    EXPECT_EQ(column(list, 0), (QStringList{"KARI", "OLA"}));
    // KARI's staff record has blank names and gives an empty text. The trailing blanks in OLA's
    // first name are dropped before the last name is joined on, so "Ola   " and "Nordmann" give
    // "Ola Nordmann".
    EXPECT_EQ(column(list, 1), (QStringList{"", "Ola Nordmann"}));
    EXPECT_TRUE(script.asked().isEmpty());
    list->close();
}

TEST_F(UsersTest, TheFormShowsTheStaffMemberOfTheIdent)
{
    addStaff("OLA", "Ola", "Nordmann", QString::fromUtf8("Rådgiver"));
    ui::FormWindow* form = openForm(ui::Change, "OLA");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Saksbehandler");
    EXPECT_EQ(part<QLabel>(form, "Navn")->text(), "Ola Nordmann");
    EXPECT_EQ(part<QLabel>(form, "Stilling")->text(), QString::fromUtf8("Rådgiver"));
    EXPECT_TRUE(part(form, "Passord")->text().isEmpty()) << "the stored form is never shown";
    part(form, "Ident")->setText("KARI");
    // Sent by hand because setText does not send it; the form looks up the staff member on this
    // signal. KARI's names are blank, so an empty label shows that OLA's name has been replaced.
    emit part(form, "Ident")->editingFinished();
    EXPECT_EQ(part<QLabel>(form, "Navn")->text(), "");
    form->cancelButton()->click();
    test::settle();
}

TEST_F(UsersTest, OnlyTheSystemIdentsOpenTheUserForm)
{
    // OLA is an ordinary user. The small letters in "vakter" show that the ident is compared as it
    // stands, since VAKTER in capitals opens the form in the other tests.
    for (const char* ident : {"OLA", "vakter"}) {
        // Empties the record of questions, so that the count of one below belongs to this round
        // alone.
        script.clear();
        shell::glo().Ident = ident;
        EXPECT_EQ(openForm(ui::Change, "KARI"), nullptr) << ident;
        EXPECT_EQ(context->response(), ui::Cancelled);
        ASSERT_EQ(script.asked().size(), 1);
        EXPECT_EQ(script.last().text, "Denne funksjonen krever system-rettighet!");
    }
    shell::glo().Ident = "QF";
    ui::FormWindow* form = openForm(ui::Change, "KARI");
    ASSERT_NE(form, nullptr) << "the system ident passes the lock";
    form->cancelButton()->click();
    test::settle();
}

TEST_F(UsersTest, MismatchedPasswordsAreRefusedOnOkAndOnSave)
{
    ui::FormWindow* form = openForm(ui::Change, "OLA");
    ASSERT_NE(form, nullptr);
    // Save comes before OK, and both must leave the form open: the second round uses the same
    // form, and so do the steps after the loop.
    for (QPushButton* press : {form->saveButton(), form->okButton()}) {
        script.clear();
        setPasswords(form, "Fjellvann42", "Fjellvann24");
        press->click();
        test::settle();
        ASSERT_EQ(script.asked().size(), 1);
        EXPECT_EQ(script.last().text, "Passordene er ikke like!");
        EXPECT_EQ(form->focusWidget(), part(form, "Passord"));
        // The refusal must come before anything is written, so the old password still matches on
        // disk.
        EXPECT_TRUE(shell::Passwords::matches("Gammel", storedUser("OLA").text(SBH::PASSORD)));
    }
    // A repeat alone is no new password either.
    setPasswords(form, "", "Fjellvann42");
    form->okButton()->click();
    test::settle();
    EXPECT_EQ(script.last().text, "Passordene er ikke like!");

    // A QPointer turns null when its object is destroyed, which makes it possible to ask whether
    // the form is gone without touching a dead pointer.
    QPointer<ui::FormWindow> alive(form);
    setPasswords(form, "Fjellvann42", "Fjellvann42");
    form->okButton()->click();
    test::settle();
    EXPECT_FALSE(alive);
    EXPECT_EQ(context->response(), ui::Completed);
    const QString stored = storedUser("OLA").text(SBH::PASSORD);
    // Typed as "Fjellvann42" and matched as "FJELLVANN42": passwords are compared without regard
    // to case.
    EXPECT_TRUE(shell::Passwords::matches("FJELLVANN42", stored));
    EXPECT_FALSE(shell::Passwords::matches("Gammel", stored));

    const QByteArray bytes = test::fileBytes(QDir(dataset.dataDir()).filePath("eiravolding.db"));
    // A search in an empty array finds nothing, so without this check an unreadable file would
    // pass the loop below.
    ASSERT_FALSE(bytes.isEmpty());
    // Both the new and the replaced password are searched for, each as typed and in capitals,
    // since matching ignores case and either spelling would give it away.
    for (const char* clear : {"Fjellvann42", "FJELLVANN42", "Gammel", "GAMMEL"})
        EXPECT_FALSE(bytes.contains(clear)) << clear;
}

// Two blank entries are equal and mean no change, whereas a blank entry with a filled repeat is a
// mismatch. Both values of save's argument are tried, and neither may ask anything.
TEST_F(UsersTest, BlankPasswordEntriesKeepTheStoredPassword)
{
    ui::FormWindow* form = openForm(ui::Change, "OLA");
    ASSERT_TRUE(form->save(false));
    ASSERT_TRUE(form->save(true));
    EXPECT_TRUE(shell::Passwords::matches("gammel", storedUser("OLA").text(SBH::PASSORD)));
    EXPECT_TRUE(script.asked().isEmpty());
}

TEST_F(UsersTest, ANewUserGetsHisRightsTabsOnceHeIsStored)
{
    ui::FormWindow* form = openForm(ui::Insert);
    ASSERT_NE(form, nullptr);
    QTabWidget* tabs = form->tabs();
    // Only the first tab is open before the user is stored; the rights tabs hold rows that belong
    // to an ident, and there is none yet.
    EXPECT_TRUE(tabs->isTabEnabled(0));
    EXPECT_FALSE(tabs->isTabEnabled(1));
    EXPECT_FALSE(tabs->isTabEnabled(2));

    // The ident is required.
    EXPECT_FALSE(form->save(false));
    EXPECT_EQ(form->focusWidget(), part(form, "Ident"));

    QLineEdit* ident = part(form, "Ident");
    ident->clear();
    // Typed key by key so that the entry's own conversion to capitals is at work: "per" becomes
    // "PER". PER has a staff record, so leaving the entry brings up no staff list.
    QTest::keyClicks(ident, "per");
    EXPECT_EQ(ident->text(), "PER");
    emit ident->editingFinished();
    setPasswords(form, "Start123", "Start123");
    form->saveButton()->click();
    test::settle();
    EXPECT_TRUE(tabs->isTabEnabled(1));
    EXPECT_TRUE(tabs->isTabEnabled(2));
    // The action message is the visible sign that the form has gone from insert to change after
    // its first save.
    EXPECT_EQ(form->actionMessage()->text(), "Posten vil bli endret");
    // The entries are emptied after the save, so the OK further down finds them blank and keeps
    // the password just stored.
    EXPECT_TRUE(part(form, "Passord")->text().isEmpty());
    const data::Record per = storedUser("PER");
    EXPECT_EQ(per.text(SBH::REG_IDENT), "VAKTER");
    EXPECT_TRUE(shell::Passwords::matches("start123", per.text(SBH::PASSORD)));

    // From now on it is a change: saving again adds no second user.
    form->okButton()->click();
    test::settle();
    EXPECT_EQ(context->response(), ui::Completed);
    EXPECT_TRUE(script.asked().isEmpty()) << script.last().text.toStdString();
}

TEST_F(UsersTest, RightsRowsAreChosenFromDropDownsInTheList)
{
    ui::FormWindow* form = openForm(ui::Change, "OLA");
    form->tabs()->setCurrentIndex(1);
    form->show();
    QApplication::setActiveWindow(form);
    // QApplication::focusWidget() gives a widget only while one of the program's windows is
    // active, so the steps below would get null without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    auto* rights = part<ui::BrowseWindow>(form, "Rettighet");
    ASSERT_NE(rights, nullptr);
    EXPECT_TRUE(rights->isEnabled()) << "the list inside the form is not blocked by it";
    rights->insertButton()->click();
    test::settle();
    auto* object = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->count(), shell::choiceLists().rightsObjects.size());
    // The drop list shows ten of the names and scrolls to the others.
    object->showPopup();
    ASSERT_TRUE(test::settleUntil([&] { return object->view()->isVisible(); }));
    QAbstractItemView* names = object->view();
    int shown = 0;
    // Counts only names that lie wholly inside the visible part of the drop list; one cut off at
    // the edge is not counted.
    for (int r = 0; r < object->count(); ++r)
        if (names->viewport()->rect().contains(names->visualRect(names->model()->index(r, 0))))
            ++shown;
    EXPECT_EQ(shown, 10);
    object->hidePopup();
    test::settle();
    object->setCurrentIndex(object->findText("Tiltak"));
    // Tab moves from the name to the class within the row being edited, and the focus then tells
    // which drop-down that is.
    QTest::keyClick(object, Qt::Key_Tab);
    test::settle();
    auto* level = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->count(), 4);
    EXPECT_EQ(level->itemText(0), "1 Lese");
    EXPECT_EQ(level->itemText(3), "4 system");
    // Entries count from 0 and classes from 1, so index 2 is the third entry and is stored as
    // class 3, giving "Tiltak=3".
    level->setCurrentIndex(2);
    QTest::keyClick(level, Qt::Key_Return);
    test::settle();
    // An edit row of -1 means that no row is being edited, so Return has finished the row and not
    // merely moved on.
    EXPECT_EQ(rights->model().editRow(), -1);
    EXPECT_EQ(storedRights("OLA"), QStringList{"Tiltak=3"});
    EXPECT_EQ(column(rights, 1), QStringList{"3"});

    // Written as edited: the user form's own cancel does not take it back.
    form->cancelButton()->click();
    test::settle();
    EXPECT_EQ(storedRights("OLA"), QStringList{"Tiltak=3"});
}

TEST_F(UsersTest, TheRightsOfferedAreTheNamesRightsAreGivenOnAndARowUnderAnotherNameStays)
{
    // A row stored under a name the list no longer offers (a table's file name) keeps its class.
    addRight("OLA", "Bygning_bilder", 3);
    ui::FormWindow* form = openForm(ui::Change, "OLA");
    form->tabs()->setCurrentIndex(1);
    form->show();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    auto* rights = part<ui::BrowseWindow>(form, "Rettighet");
    ASSERT_NE(rights, nullptr);
    EXPECT_EQ(column(rights, 0), QStringList{"Bygning_bilder"});
    rights->insertButton()->click();
    test::settle();
    auto* object = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(object, nullptr);
    QStringList offered;
    for (int i = 0; i < object->count(); ++i)
        offered << object->itemText(i);
    // The full count catches a name added or lost anywhere; the two loops below only sample names
    // that must be there and names that must not.
    EXPECT_EQ(offered.size(), 54) << offered.join(' ').toStdString();
    for (const char* name : {"Alle", "Bygning_bilde", "Eiendom_bilder", "Ind_type", "Saksbehandler",
                             "Forbind", "Leverand", "MVA_sats", "FormInnstillinger", "Konverter_Katalog"})
        EXPECT_TRUE(offered.contains(name)) << name;
    for (const char* name : {"Bygning_bilder", "Bygning_del", "Rettighet_budsjett", "Risiko_HMS", "I_Type",
                             "Saksbehandlere", "Forbindelser", "Lever"})
        EXPECT_FALSE(offered.contains(name)) << name;
    // Escape gives up the row just begun, so that only the old row is left to compare at the end.
    QTest::keyClick(object, Qt::Key_Escape);
    test::settle();
    form->cancelButton()->click();
    test::settle();
    EXPECT_EQ(storedRights("OLA"), QStringList{"Bygning_bilder=3"});
    EXPECT_EQ(shell::Hent_rettighet(layer, "OLA", "Bygning_bilder"), 3);
}

TEST_F(UsersTest, SetAllLikeThisPressedTwiceDeletesAndThenMakesTheAlleRow)
{
    addRight("OLA", "Alle", 2);
    addRight("OLA", "Tiltak", 1);
    addRight("KARI", "Tiltak", 1);
    ui::FormWindow* form = openForm(ui::Change, "OLA");
    auto* rights = part<ui::BrowseWindow>(form, "Rettighet");
    QPushButton* setAll = button(form, "Sett alle rettigheter som denne");
    ASSERT_NE(setAll, nullptr);
    // The button takes its class from the current row. Rows come in key order, which puts Alle
    // before Tiltak, so row 0 is the one with class 2.
    rights->setCurrentRow(0);
    ASSERT_EQ(rights->currentRecord()->text(RET::TABELL), "Alle");

    // Answers are numbered from 1 in the order of the buttons "Ja|Nei", so 2 is Nei and must leave
    // both rows as they were.
    script.answer(2);
    setAll->click();
    EXPECT_EQ(script.last().text, "Sett alle rettigheter til: 2");
    EXPECT_EQ(script.last().title, "Sett rettighet");
    EXPECT_EQ(script.last().buttons, "Ja|Nei");
    EXPECT_EQ(script.last().icon, platform::MessageIcon::None) << "the question and its buttons alone";
    EXPECT_EQ(storedRights("OLA"), (QStringList{"Alle=2", "Tiltak=1"}));

    const qsizetype objects = shell::choiceLists().rightsObjects.size();
    script.answer(1);
    setAll->click();
    QStringList first = storedRights("OLA");
    // The first Ja finds an Alle row and gives one row for each name except Alle. With the 54
    // names on offer that makes 53 rows, and Tiltak goes from class 1 to 2 with the others.
    EXPECT_EQ(first.size(), objects - 1);
    EXPECT_FALSE(first.contains("Alle=2"));
    EXPECT_EQ(first.filter("=2").size(), first.size()) << first.join(' ').toStdString();
    ASSERT_GT(rights->model().rowCount(), 0);
    EXPECT_EQ(column(rights, 0).first(), first.first().section('=', 0, 0)) << "the list shows the new rows";

    script.answer(1);
    setAll->click();
    QStringList second = storedRights("OLA");
    // The second Ja finds no Alle row, so the row for Alle is made too: 54 rows, again of class 2,
    // because the current row now comes from the first press.
    EXPECT_EQ(second.size(), objects);
    EXPECT_TRUE(second.contains("Alle=2"));
    EXPECT_EQ(storedRights("KARI"), QStringList{"Tiltak=1"}) << "another user's rows are not touched";
    form->cancelButton()->click();
    test::settle();
}

TEST_F(UsersTest, DeleteAllRemovesTheUsersRowsOnlyWhenConfirmed)
{
    addRight("OLA", "Alle", 2);
    addRight("OLA", "Bygning", 3);
    addRight("KARI", "Bygning", 1);
    ui::FormWindow* form = openForm(ui::Change, "OLA");
    QPushButton* removeAll = button(form, "Slett alle");
    script.answer(2);
    removeAll->click();
    EXPECT_EQ(script.last().text, "Slett alle rettigheter?");
    EXPECT_EQ(script.last().title, "Slett rettighet?");
    EXPECT_EQ(script.last().buttons, "Ja|Nei");
    EXPECT_EQ(script.last().icon, platform::MessageIcon::None);
    // Nei leaves both rows; the same button is then pressed again with Ja, so only the answer
    // differs between the two outcomes.
    EXPECT_EQ(storedRights("OLA").size(), 2);
    script.answer(1);
    removeAll->click();
    EXPECT_TRUE(storedRights("OLA").isEmpty());
    // The list inside the form must be read again after the deletion, or it would go on showing
    // rows that no longer exist.
    EXPECT_EQ(part<ui::BrowseWindow>(form, "Rettighet")->model().rowCount(), 0);
    EXPECT_EQ(storedRights("KARI"), QStringList{"Bygning=1"});
    form->cancelButton()->click();
    test::settle();
}

// Three cases for QF, who has class 3 on Alle throughout: no row for Saksbeh, where 3 is too
// little; a row of class 2; and a row of class 4, the only one that allows changes.
TEST_F(UsersTest, BelowClassFourTheFormAndTheRightsRowsCanOnlyBeLookedAt)
{
    // Gives the list a row to double-click, and a known value to compare with when all cases have
    // run.
    addRight("OLA", "Alle", 2);
    addRight("QF", "Alle", 3);
    const struct {
        const char* saksbeh; // QF's row for the user form, if any
        bool mayChange;
    } cases[] = {{nullptr, false}, {"2", false}, {"4", true}};
    for (const auto& c : cases) {
        if (c.saksbeh)
            addRight("QF", "Saksbeh", QString::fromLatin1(c.saksbeh).toInt());
        shell::glo().Ident = "QF";
        ui::FormWindow* form = openForm(ui::Change, "OLA");
        ASSERT_NE(form, nullptr);
        auto* rights = part<ui::BrowseWindow>(form, "Rettighet");
        EXPECT_EQ(form->okButton()->isEnabled(), c.mayChange);
        EXPECT_EQ(form->saveButton()->isEnabled(), c.mayChange);
        EXPECT_EQ(rights->insertButton()->isEnabled(), c.mayChange);
        EXPECT_EQ(button(form, "Sett alle rettigheter som denne")->isEnabled(), c.mayChange);
        EXPECT_EQ(button(form, "Slett alle")->isEnabled(), c.mayChange);
        EXPECT_EQ(part(form, "Passord")->isEnabled(), c.mayChange);
        if (!c.mayChange) {
            // Not by a double click or a call either: QF cannot give himself more.
            rights->setCurrentRow(0);
            emit rights->table()->doubleClicked(rights->model().index(0, 1));
            rights->insertRecord();
            EXPECT_EQ(rights->model().editRow(), -1);
            EXPECT_FALSE(form->save(true));
        }
        form->cancelButton()->click();
        test::settle();
        // Clean up the row for the next case.
        data::FileManager& ret = layer.file(Tables::Rettighet);
        ret.record().clear();
        ret.record().set(RET::IDENT, "QF");
        ret.record().set(RET::TABELL, "Saksbeh");
        // In the first case no Saksbeh row was added, so there is nothing to fetch and remove() is
        // skipped. The Alle row is left in place for the next case.
        if (ret.tryFetch(RET::RETTIGHET_KEY))
            ret.remove();
    }
    EXPECT_EQ(storedRights("OLA"), QStringList{"Alle=2"});
}

TEST_F(UsersTest, ADroppedStaffMemberBecomesANewUserForTheSystemIdentsOnly)
{
    auto c = ui::Context::create();
    shell::BrowSaksbehandlere(c);
    auto* list = windowOf<ui::BrowseWindow>(*c);
    ASSERT_NE(list, nullptr);

    // The list is already open when the ident changes, so the right must be tested at the drop and
    // not only when the list is opened.
    shell::glo().Ident = "OLA";
    shell::dropStaffMember(*list, "PER");
    test::settle();
    EXPECT_EQ(script.last().text, "Denne funksjonen krever system-rettighet!");
    EXPECT_EQ(column(list, 0), (QStringList{"KARI", "OLA"}));
    EXPECT_TRUE(storedUser("PER").text(SBH::IDENT).isEmpty());

    shell::glo().Ident = "VAKTER";
    shell::dropStaffMember(*list, "PER");
    // The form is looked for in the list's own context, because the drop opens it from there and
    // not through openForm.
    auto* form = windowOf<ui::FormWindow>(*c);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->request(), ui::Insert);
    EXPECT_EQ(part(form, "Ident")->text(), "PER");
    form->okButton()->click();
    test::settle();
    EXPECT_EQ(storedUser("PER").text(SBH::IDENT), "PER");
    ASSERT_NE(list->currentRecord(), nullptr);
    EXPECT_EQ(list->currentRecord()->text(SBH::IDENT), "PER") << "the list stands on the new user";
    list->close();
}

TEST_F(UsersTest, DeletingAUserDeletesHisRightsAndBudgetRights)
{
    addRight("OLA", "Alle", 2);
    addRight("KARI", "Alle", 1);
    data::FileManager& budget = layer.file(Tables::Rettighet_budsjett);
    // Written directly to the table, since addRight only handles the ordinary rights. KARI's row
    // above is the control that must survive.
    budget.prime();
    budget.record().set(R_B::IDENT, "OLA");
    budget.record().set(R_B::KONTO, "4000");
    budget.record().set(R_B::KLASSE, 2);
    ASSERT_EQ(budget.insert(), data::Result::Ok);

    ui::FormWindow* form = openForm(ui::Delete, "OLA");
    EXPECT_EQ(form->actionMessage()->text(), QString::fromUtf8("Tast Ok for å slette"));
    EXPECT_EQ(part<ui::BrowseWindow>(form, "Rettighet_budsjett")->model().rowCount(), 1);
    form->okButton()->click();
    test::settle();
    EXPECT_EQ(context->response(), ui::Completed);
    EXPECT_TRUE(storedUser("OLA").text(SBH::IDENT).isEmpty());
    EXPECT_TRUE(storedRights("OLA").isEmpty());
    EXPECT_EQ(storedRights("KARI"), QStringList{"Alle=1"});
    // Counts by the ident alone, so a budget row for OLA on any account would show up here.
    EXPECT_EQ(eira::test::readValue(budget.count(R_B::RETTIGHET_BUDSJETT_KEY1, {"OLA"})), 0);
}

TEST_F(UsersTest, AnIdentThatNoStaffMemberHasOpensTheStaffListToChooseFrom)
{
    addStaff("PER", "Per", "Berg", "Vaktmester");
    ui::FormWindow* form = openForm(ui::Insert);
    ASSERT_NE(form, nullptr);
    QLineEdit* ident = part(form, "Ident");
    // Waits for the staff list, as it does not open within the typing itself; null when it never
    // comes.
    const auto staffList = [] {
        ui::BrowseWindow* list = nullptr;
        test::settleUntil(
            [&] { return (list = test::windowOf<ui::BrowseWindow>("BrowMedarbeidere")) != nullptr; });
        // The window itself, not the list of properties inside it.
        return list ? qobject_cast<ui::BrowseWindow*>(list->window()) : nullptr;
    };

    test::typeInto(ident, "ZZ");
    ui::BrowseWindow* staff = staffList();
    ASSERT_NE(staff, nullptr);
    EXPECT_EQ(staff->mode(), ui::Select);
    // PER differs from the "ZZ" typed, so the entry and both labels can only have got their values
    // from the chosen row.
    staff->locate("PER");
    staff->selectButton()->click();
    test::settle();
    EXPECT_EQ(ident->text(), "PER");
    EXPECT_EQ(part<QLabel>(form, "Navn")->text(), "Per Berg");
    EXPECT_EQ(part<QLabel>(form, "Stilling")->text(), "Vaktmester");

    // A cancelled choice keeps what was typed and puts the user back in the entry.
    test::typeInto(ident, "YY");
    staff = staffList();
    ASSERT_NE(staff, nullptr);
    staff->close();
    test::settle();
    EXPECT_EQ(form->record().text(SBH::IDENT), "YY");
    EXPECT_EQ(test::windowOf<ui::BrowseWindow>("BrowMedarbeidere"), nullptr);

    // An ident a staff member has opens nothing.
    test::typeInto(ident, "per");
    test::settle();
    EXPECT_EQ(test::windowOf<ui::BrowseWindow>("BrowMedarbeidere"), nullptr);
    form->cancelButton()->click();
    test::settle();
}

// The ident is looked up when the user gives one, not when he only passes through its entry: the
// administrator, who has no staff record in a new dataset, reaches his rights tabs by Tab or by a click on a
// tab without the staff list in his way. Typed, the ident is looked up; a list cancelled leaves him in the
// entry with what he typed, and leaving it again asks nothing.
TEST_F(UsersTest, TheIdentIsLookedUpWhenTypedNotWhenPassedThrough)
{
    // The constructor gives staff records to OLA, KARI and PER only, so VAKTER is a user whose
    // ident would open the staff list if it were looked up.
    addUser("VAKTER", "Vakt1");
    ui::FormWindow* form = openForm(ui::Change, "VAKTER");
    ASSERT_NE(form, nullptr);
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QLineEdit* ident = part(form, "Ident");
    // Looks once and does not wait, because this test must also show that no list comes; the
    // callers decide how long to wait.
    const auto staffList = [] {
        ui::BrowseWindow* list = test::windowOf<ui::BrowseWindow>("BrowMedarbeidere");
        return list ? qobject_cast<ui::BrowseWindow*>(list->window()) : nullptr;
    };
    // True only when the entry really has the focus; otherwise the next key would go to another
    // widget and the test would prove nothing.
    const auto into = [&] {
        form->focusOn(ident);
        return test::settleUntil([&] { return ident->hasFocus(); }, 1000);
    };

    ASSERT_TRUE(into());
    QTest::keyClick(ident, Qt::Key_Tab);
    // The result is ignored on purpose: this gives a list that should not come a fair chance to
    // appear, and the check after it decides.
    test::settleUntil([&] { return staffList() != nullptr; }, 300);
    EXPECT_EQ(staffList(), nullptr) << "Tab";
    ASSERT_TRUE(into());
    QTabBar* bar = form->tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    test::settleUntil([&] { return staffList() != nullptr; }, 300);
    EXPECT_EQ(staffList(), nullptr) << "a click on a tab";
    EXPECT_EQ(form->tabs()->tabText(form->tabs()->currentIndex()), "Rettigheter tabeller");

    ASSERT_TRUE(into());
    test::typeOver(ident, "ZZ");
    QTest::keyClick(ident, Qt::Key_Tab);
    ui::BrowseWindow* staff = nullptr;
    ASSERT_TRUE(test::settleUntil([&] { return (staff = staffList()) != nullptr; }));
    EXPECT_EQ(staff->mode(), ui::Select);
    staff->close();
    // Both conditions are needed: the list must be gone and the focus back in the entry, or the
    // Tab that follows would not leave the entry a second time.
    ASSERT_TRUE(test::settleUntil([&] { return staffList() == nullptr && ident->hasFocus(); }));
    QTest::keyClick(ident, Qt::Key_Tab);
    test::settleUntil([&] { return staffList() != nullptr; }, 300);
    EXPECT_EQ(staffList(), nullptr) << "left again as it was";
    EXPECT_EQ(form->record().text(SBH::IDENT), "ZZ");
    form->cancelButton()->click();
    test::settle();
}

// Idents are kept in capitals: one chosen from a staff list that holds it in small letters is shown and
// stored as the same capitals.
TEST_F(UsersTest, AnIdentChosenFromTheStaffListIsStoredInCapitalsAsItIsShown)
{
    addStaff("ola", "Ola", "Berg", "Vaktmester");
    ui::FormWindow* form = openForm(ui::Insert);
    ASSERT_NE(form, nullptr);
    QLineEdit* ident = part(form, "Ident");
    test::typeInto(ident, "ZZ");
    ui::BrowseWindow* staff = nullptr;
    ASSERT_TRUE(test::settleUntil(
        [&] { return (staff = test::windowOf<ui::BrowseWindow>("BrowMedarbeidere")) != nullptr; }));
    // The search may return the list of properties inside the staff window, which is of the same
    // class, so the step up to the window is needed before choosing a row.
    staff = qobject_cast<ui::BrowseWindow*>(staff->window());
    ASSERT_NE(staff, nullptr);
    staff->locate("ola");
    staff->selectButton()->click();
    test::settle();
    EXPECT_EQ(ident->text(), "OLA");
    EXPECT_EQ(part<QLabel>(form, "Navn")->text(), "Ola Berg");
    form->okButton()->click();
    test::settle();
    EXPECT_EQ(storedUser("OLA").text(SBH::IDENT), "OLA");
}

TEST_F(UsersTest, OnlyTheSaveButtonStampsTheUser)
{
    {
        // Puts in stamps that a save by VAKTER today would not write, KARI and day 1000, so that
        // kept and renewed stamps can be told apart.
        data::FileManager& users = layer.file(Tables::Saksbehandlere);
        users.record().set(SBH::IDENT, "OLA");
        ASSERT_EQ(users.fetch(SBH::SAKSBEHANDLER_KEY), data::Result::Ok);
        users.record().set(SBH::REG_IDENT, "KARI");
        users.record().set(SBH::REG_DATO, 1000);
        ASSERT_EQ(users.update(), data::Result::Ok);
    }
    ui::FormWindow* form = openForm(ui::Change, "OLA");
    ASSERT_NE(form, nullptr);
    QLineEdit* password = part(form, "Passord");
    // Typed with real keys and left by Tab, so OK meets entries edited the way a user edits them.
    password->setFocus();
    QTest::keyClicks(password, "Fjellvann42");
    QLineEdit* repeat = part(form, "Gjenta_passord");
    repeat->setFocus();
    QTest::keyClicks(repeat, "Fjellvann42");
    QTest::keyClick(repeat, Qt::Key_Tab);
    form->okButton()->click();
    test::settle();
    EXPECT_EQ(context->response(), ui::Completed);
    data::Record ola = storedUser("OLA");
    EXPECT_TRUE(shell::Passwords::matches("FJELLVANN42", ola.text(SBH::PASSORD))) << "OK saved";
    EXPECT_EQ(ola.text(SBH::REG_IDENT), "KARI") << "OK leaves the stamps as they were";
    EXPECT_EQ(ola.number(SBH::REG_DATO), 1000);

    // Opened again in a new context, so the second half starts from the record as OK left it, with
    // the old stamps still in place.
    form = openForm(ui::Change, "OLA");
    ASSERT_NE(form, nullptr);
    form->saveButton()->click();
    test::settle();
    ola = storedUser("OLA");
    EXPECT_EQ(ola.text(SBH::REG_IDENT), "VAKTER");
    EXPECT_EQ(ola.number(SBH::REG_DATO), platform::todayDayNumber());
    // The save button leaves the form open, so it has to be closed here.
    form->cancel();
}
