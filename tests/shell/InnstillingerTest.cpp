/*
 * Drives the settings window through its own widgets and checks what reaches the shared values in
 * `shell::glo()`, the message boxes and the building table. The fixture makes a temporary dataset
 * current, keeps copies of the shared values and the form environment, and puts both back after
 * deleting the window. A test usually sets the shared values first, then calls `open()` with a
 * rights class, then types, clicks or answers a scripted dialog. The last two tests also follow
 * the work out of the window, to the main frame and to the list of contract parties.
 */
#include "shell/Innstillinger.h"

#include "data/Fields.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/ScriptedFileDialogs.h"
#include "platform/core/ScriptedMessageBox.h"
#include "shell/Globals.h"
#include "shell/MainWindow.h"
#include "tests/support/BoxesOnScreen.h"
#include "tests/support/CurrentDataset.h"
#include "tests/support/EventLoop.h"
#include "tests/support/StoredRows.h"
#include "ui/FormEnvironment.h"
#include "ui/ProcedureRegistry.h"
#include "ui/ProcedureWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <utility>

using namespace eira;

namespace {

class InnstillingerTest : public ::testing::Test {
protected:
    // The dataset is made current before a context or window is created on it. The copies are
    // taken before a test changes anything, since both objects are global and would otherwise
    // carry one test's values into the next. The ident "OLA" gives a stamp something to write, so
    // that an empty REG_IDENT in the bulk update test means that no stamp was made.
    void SetUp() override
    {
        test::makeCurrent(dataset);
        saved = shell::glo();
        savedEnvironment = ui::formEnvironment();
        ui::formEnvironment().ident = [] { return QStringLiteral("OLA"); };
    }
    void TearDown() override
    {
        // The window goes first, so that whatever it still does while being destroyed comes before
        // the shared values are put back. A test that has deleted it already leaves the pointer
        // null, and deleting null does nothing.
        delete window;
        shell::glo() = saved;
        ui::formEnvironment() = savedEnvironment;
    }
    shell::InnstillingerWindow* open(int rights)
    {
        // Every name asked about gets the same rights, captured by value. This has to stand before
        // the window is constructed, so that it applies from the start.
        ui::formEnvironment().rights = [rights](const QString&) { return rights; };
        auto context = ui::Context::create();
        // Only the latest window is remembered. A test that opens several has to delete each one
        // before the next call, as TearDown deletes only the one held here.
        window = new shell::InnstillingerWindow(context);
        window->show();
        return window;
    }
    // Inserts through the layer's record buffer, which is cleared first so that no value of an
    // earlier row comes along. A failed ASSERT leaves only this helper; the calling test goes on.
    void addBuilding(data::DataLayer& layer, const QString& nr)
    {
        data::Record& r = layer.record(Tables::Bygning);
        r.clear();
        r.set(BYG::BYGNING_NR, nr);
        ASSERT_EQ(layer.file(Tables::Bygning).insert(), data::Result::Ok);
    }

    // Members are destroyed in reverse order, so the dataset outlasts the others. Each scripted
    // object likewise stands before the scoped installer that refers to it, and is still there
    // when the installer goes.
    test::TempDataset dataset;
    shell::Globals saved;
    ui::FormEnvironment savedEnvironment;
    platform::ScriptedMessageBox boxes;
    platform::ScopedMessageBox installedBoxes{boxes};
    platform::ScriptedFileDialogs dialogs;
    platform::ScopedFileDialogs installedDialogs{dialogs};
    // A QPointer turns null when the window is destroyed, whether by a test or by the window
    // closing, so it can be tested and deleted afterwards without dangling.
    QPointer<shell::InnstillingerWindow> window;
};

TEST_F(InnstillingerTest, ACancelledDialogKeepsThePathAndAChosenOneReplacesIt)
{
    shell::glo().RegnearkFile = QStringLiteral("/usr/bin/regneark");
    shell::glo().TempPath = QStringLiteral("/tmp/eira");
    open(4);
    // The outcome is scripted before the click, because the dialog is asked for and answered
    // within `click()`: the checks follow with no turn of the event loop between.
    dialogs.cancelNext();
    window->chooser(QStringLiteral("RegnearkFile"))->click();
    EXPECT_EQ(shell::glo().RegnearkFile.text(), QStringLiteral("/usr/bin/regneark"));
    EXPECT_EQ(window->entry(QStringLiteral("RegnearkFile"))->text(), QStringLiteral("/usr/bin/regneark"));
    EXPECT_EQ(dialogs.last().title, QStringLiteral("Velg programfile"));
    EXPECT_EQ(dialogs.last().filter, QStringLiteral("Programfiler|*.exe|Alle filer|*.*"));

    dialogs.answer(QStringLiteral("/opt/kalk/kalk"));
    window->chooser(QStringLiteral("RegnearkFile"))->click();
    EXPECT_EQ(shell::glo().RegnearkFile.text(), QStringLiteral("/opt/kalk/kalk"));
    EXPECT_EQ(window->entry(QStringLiteral("RegnearkFile"))->text(), QStringLiteral("/opt/kalk/kalk"));

    dialogs.cancelNext();
    window->chooser(QStringLiteral("TempPath"))->click();
    // The same kind of button asks for a folder here and for a program file above, so the kind and
    // title are checked and not only the outcome.
    EXPECT_EQ(dialogs.last().kind, platform::FileDialogRequest::Kind::Folder);
    EXPECT_EQ(dialogs.last().title, QStringLiteral("Velg katalog for temporære filer"));
    EXPECT_EQ(shell::glo().TempPath.text(), QStringLiteral("/tmp/eira"));
}

TEST_F(InnstillingerTest, TheDatasetGroupNeedsTheFullRightsClass)
{
    // 3 is the class just below the limit, so it shows that the group opens at 4 and not earlier.
    // The file choosers stay enabled in all three rounds.
    for (int rights : {0, 3, 4}) {
        open(rights);
        EXPECT_EQ(window->datasetGroup()->isEnabled(), rights == 4) << rights;
        EXPECT_TRUE(window->chooser(QStringLiteral("RegnearkFile"))->isEnabled());
        delete window;
    }
}

TEST_F(InnstillingerTest, TypingChangesTheSharedValueAtOnce)
{
    open(4);
    QLineEdit* rate = window->entry(QStringLiteral("Sats_MVA"));
    rate->selectAll();
    // Real key presses are used and the entry is never left, so the value must be stored by the
    // typing itself. Selecting all first lets the first key replace the old text. The point is
    // taken as a decimal sign: "12.5" becomes 125 units with one decimal.
    QTest::keyClicks(rate, QStringLiteral("12.5"));
    EXPECT_EQ(shell::glo().Sats_MVA, platform::Decimal::fromUnits(125, 1));
    QLineEdit* common = window->entry(QStringLiteral("Felleskostnader"));
    common->selectAll();
    QTest::keyClicks(common, QStringLiteral("145"));
    EXPECT_EQ(shell::glo().Felleskostnader, 145);
}

// A switch shows its shared value as the window opens and stores each change of the user's at once, as the
// other windows bound to it read it.
TEST_F(InnstillingerTest, EachSwitchShowsAndStoresItsSharedValue)
{
    // Each row joins the label on the screen to a pointer to the member it is bound to, so one
    // loop body can read and write all three settings.
    const std::pair<const char*, quint8 shell::Globals::*> switches[] = {
        {"Xlsx-format", &shell::Globals::Xlsx},
        {"Docx-format", &shell::Globals::Docx},
        {"Er utleier frivillig registrert for MVA", &shell::Globals::Utleier_MVA}};
    for (const auto& [text, setting] : switches) {
        for (const quint8 value : {0, 1}) {
            SCOPED_TRACE(QStringLiteral("%1 = %2").arg(QString::fromUtf8(text)).arg(value).toStdString());
            // Set before `open()`, because the box takes its state as the window opens.
            shell::glo().*setting = value;
            open(4);
            QCheckBox* box = nullptr;
            // The boxes are found by their label, so a changed label ends in the ASSERT below and
            // not in a null pointer being used.
            for (QCheckBox* b : window->findChildren<QCheckBox*>())
                if (b->text() == QString::fromUtf8(text))
                    box = b;
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->isChecked(), value != 0);
            box->click();
            // One click turns the value over: starting from 1 the box is checked and the click
            // stores 0, starting from 0 it stores 1.
            EXPECT_EQ(shell::glo().*setting, value != 0 ? 0 : 1);
            delete window;
        }
    }
}

// A number or date entry refuses what its picture cannot hold as it is typed, and a text it cannot read
// is refused with a message and kept on screen: the shared value keeps what it had, never another number.
TEST_F(InnstillingerTest, NumbersAndDatesAreNeverStoredWrong)
{
    // 250 units with one decimal is 25.0, shown as "25,0". The date 0 stands for no date. All
    // three are set before the window opens and reads them.
    shell::glo().Sats_MVA = platform::Decimal::fromUnits(250, 1);
    shell::glo().Eiers_FDV_kostnad_m2_indeks = 116.1;
    shell::glo().Eiers_FDV_kostnad_m2_dato = 0;
    open(4);
    QLineEdit* rate = window->entry(QStringLiteral("Sats_MVA"));
    QLineEdit* index = window->entry(QStringLiteral("Eiers_FDV_kostnad_m2_indeks"));
    QLineEdit* date = window->entry(QStringLiteral("Eiers_FDV_kostnad_m2_dato"));
    EXPECT_EQ(rate->text(), QStringLiteral("25,0")) << "a decimal comma";
    EXPECT_EQ(index->text(), QStringLiteral("116,1"));
    EXPECT_EQ(date->text(), QString()) << "no date shows as blanks, not 0";

    // Each row follows one entry from the keys to the text after leaving it. "2x5" loses the x and
    // stays "25", then becomes "25,0". "12345" stops at "1234", as the fifth digit does not land.
    // "15.1.25" is accepted and written out as "15.01.2025". "2,5,5" and "31.02.2026" can be typed
    // but not read, so they stay as typed and bring a message.
    const struct {
        const char* name;
        const char* typed;
        const char* stays; // while typing
        const char* shown; // once left
        bool refused;
    } cases[] = {
        {"Sats_MVA", "2x5", "25", "25,0", false},
        {"Sats_MVA", "2,5,5", "2,5,5", "2,5,5", true},
        {"Sats_MVA", "12345", "1234", "1234,0", false},
        {"Eiers_FDV_kostnad_m2_dato", "15.01.2025", "15.01.2025", "15.01.2025", false},
        {"Eiers_FDV_kostnad_m2_dato", "15.1.25", "15.1.25", "15.01.2025", false},
        {"Eiers_FDV_kostnad_m2_dato", "31.02.2026", "31.02.2026", "31.02.2026", true},
        {"Eiers_FDV_kostnad_m2_dato", "1a5", "15", "15", true},
        {"Regulert_andel_kapital", "3x00", "30", "30", false}, // a byte holds no 300
        {"Oppsigelsefrist", "6", "6", "6", false},
    };
    // All rows run in one window and build on each other: what an accepted row stores is what a
    // later refused row must leave alone. The refused rate "2,5,5", for example, must leave the
    // 25.0 of the row before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit* entry = window->entry(QString::fromLatin1(c.name));
        ASSERT_NE(entry, nullptr);
        // Copied before the first key of the row, since typing alone can already change the shared
        // values. What counts is that they are back at this state once a refused entry has been
        // left.
        const shell::Globals before = shell::glo();
        // The boxes are not cleared between the rows, so a row is judged by how many it adds: one
        // when refused, none otherwise.
        const qsizetype asked = boxes.asked().size();
        entry->setFocus();
        entry->selectAll();
        QTest::keyClicks(entry, QString::fromUtf8(c.typed));
        EXPECT_EQ(entry->text(), QString::fromUtf8(c.stays));
        // The signal is emitted directly to play the user leaving the entry, so the outcome does
        // not hang on the window being active.
        emit entry->editingFinished();
        EXPECT_EQ(entry->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(boxes.asked().size(), asked + (c.refused ? 1 : 0));
        if (c.refused) {
            // All three are compared whichever entry was refused, so a refusal that disturbs a
            // neighbouring value shows too.
            EXPECT_EQ(shell::glo().Sats_MVA, before.Sats_MVA);
            EXPECT_EQ(shell::glo().Eiers_FDV_kostnad_m2_dato, before.Eiers_FDV_kostnad_m2_dato);
            EXPECT_EQ(shell::glo().Regulert_andel_kapital, before.Regulert_andel_kapital);
            entry->setText(QString()); // mended, for the next case
            emit entry->editingFinished();
        }
    }
    EXPECT_EQ(shell::glo().Oppsigelsefrist, 6);
}

// "Indekstype:" offers the dataset's index types, with the chosen one's description beside it.
TEST_F(InnstillingerTest, TheIndexTypeIsChosenFromTheIndexTypes)
{
    {
        // The types are stored through a context that ends with this block, before the window is
        // opened and fills its list from the table.
        auto context = ui::Context::create();
        data::FileManager& types = context->data().file(Tables::I_Type);
        for (const auto& [type, name] :
             {std::pair{"KPI", "Konsumprisindeks"}, {"BKI", "Byggekostnadsindeks"}}) {
            types.record().clear();
            types.record().set(I_T::INDEKS_TYPE, type);
            types.record().set(I_T::BETEGNELSE, name);
            ASSERT_EQ(types.insert(), data::Result::Ok);
        }
    }
    shell::glo().Indeks_type = QStringLiteral("KPI");
    open(4);
    auto* types = window->findChild<QComboBox*>(QStringLiteral("Indeks_type"));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->count(), 2);
    EXPECT_EQ(types->currentText(), QStringLiteral("KPI"));
    auto* name = window->findChild<QLabel*>(QStringLiteral("Indeks_type_betegnelse"));
    EXPECT_EQ(name->text(), QStringLiteral("Konsumprisindeks"));
    // Looked up by text, so the test does not depend on the order in which the list shows the
    // types.
    const int bki = types->findText(QStringLiteral("BKI"));
    ASSERT_GE(bki, 0);
    types->setCurrentIndex(bki);
    // `setCurrentIndex()` changes the shown choice but does not emit `activated`, which Qt keeps
    // for a choice made by the user. It is emitted by hand so that the choice is stored and the
    // description follows.
    emit types->activated(bki);
    EXPECT_EQ(shell::glo().Indeks_type.text(), QStringLiteral("BKI"));
    EXPECT_EQ(name->text(), QStringLiteral("Byggekostnadsindeks"));
}

// The button starts the update at once: no box stands between the click and the buildings written.
TEST_F(InnstillingerTest, TheBulkUpdateStartsAtOnceAndLeavesEveryBuildingsStamp)
{
    test::BoxesOnScreen onScreen;
    // Takes the place of the fixture's scripted box for this test only. It is declared after the
    // object it refers to, so it is taken down before that object goes.
    const platform::ScopedMessageBox shown(onScreen);
    open(4);
    data::DataLayer& layer = window->context().data();
    // The buildings are added with the window already open, so the update has to read the table
    // when the button is pressed.
    addBuilding(layer, QStringLiteral("0001"));
    addBuilding(layer, QStringLiteral("0002"));
    // Set in the shared value and not typed, which shows that the update takes its amount from
    // there.
    shell::glo().Felleskostnader = 145;

    QTest::mouseClick(window->commonCostButton(), Qt::LeftButton);
    // Lets the event loop run until the started work is finished; reading the rows before that
    // could find them unchanged.
    test::settle();
    EXPECT_TRUE(onScreen.asked.isEmpty()) << onScreen.asked.join(" / ").toStdString();
    std::vector<data::Record> rows;
    ASSERT_EQ(eira::test::storedRows(layer.file(Tables::Bygning), rows), data::Result::Ok);
    ASSERT_EQ(rows.size(), 2u);
    for (const data::Record& b : rows) {
        EXPECT_EQ(b.number(BYG::FELLESKOSTNAD_M2), 145);
        // The fixture's ident is "OLA", so a stamped row would show it here.
        EXPECT_EQ(b.text(BYG::REG_IDENT), QString()) << "the run is no edit of the building";
        EXPECT_EQ(b.number(BYG::REG_DATO), 0);
    }
    EXPECT_TRUE(window->progressLine()->text().isEmpty());
}

// With no buildings in the dataset both updates change nothing and say nothing; with buildings that all
// hold the value already, the user is told there is nothing to change.
TEST_F(InnstillingerTest, AnUpdateOfNoBuildingsSaysNothing)
{
    open(4);
    data::DataLayer& layer = window->context().data();
    // 0 is also what a newly added building holds, as `addBuilding()` sets nothing but its number.
    // The building added further down therefore has the value already and brings the message that
    // there is nothing to change.
    shell::glo().Felleskostnader = 0;
    for (QPushButton* button : {window->commonCostButton(), window->ownersCostButton()}) {
        boxes.clear();
        button->click();
        // The text streamed after `<<` is evaluated only when the check fails, that is when the
        // list has a first element.
        EXPECT_TRUE(boxes.asked().isEmpty()) << boxes.asked().first().text.toStdString();
        EXPECT_TRUE(window->progressLine()->text().isEmpty());
    }
    addBuilding(layer, QStringLiteral("0001"));
    boxes.clear();
    window->commonCostButton()->click();
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.asked().last().text,
              QStringLiteral("Alle bygg i datasettet har allerede denne verdien."));
}

} // namespace

// The frame shows what the settings window changed once the work turns back to it: the invoice program
// filled enables "Faktura", cleared disables it.
TEST_F(InnstillingerTest, TheFrameTakesTheInvoiceProgramWhenTheSettingsWindowCloses)
{
    // These rights are set directly because the frame needs them too, and it is built before any
    // settings window.
    ui::formEnvironment().rights = [](const QString&) { return 4; };
    shell::glo().Programfile_faktura = QString();
    shell::MainWindow frame;
    frame.show();
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    // Called once to settle the starting state. The loop never calls it, so the later changes of
    // "Faktura" must come from the frame itself as the settings window closes.
    frame.refresh();
    QAction* invoice = frame.action(QStringLiteral("Faktura"));
    ASSERT_NE(invoice, nullptr);
    ASSERT_FALSE(invoice->isEnabled());
    // The filled program comes first, so the second round starts with "Faktura" enabled and can
    // show it being disabled.
    for (const QString& program : {QStringLiteral("/opt/faktura/faktura"), QString()}) {
        window = new shell::InnstillingerWindow(ui::Context::create());
        ui::showWindow(window);
        test::settle();
        QLineEdit* entry = window->entry(QStringLiteral("Programfile_Faktura"));
        ASSERT_NE(entry, nullptr);
        entry->setFocus();
        entry->selectAll();
        // The old text is removed with a key of its own, because in the second round the program
        // is empty and `keyClicks()` then presses nothing.
        QTest::keyClick(entry, Qt::Key_Delete);
        QTest::keyClicks(entry, program);
        EXPECT_EQ(shell::glo().Programfile_faktura.text(), program);
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Ok"))
                b->click();
        test::settle();
        // Closing may destroy the window or only hide it; both count as closed here.
        EXPECT_TRUE(window.isNull() || !window->isVisible());
        EXPECT_EQ(invoice->isEnabled(), !program.isEmpty()) << program.toStdString();
    }
}

// "Standard utleier:" typed and left is looked up: a number no contract party has opens their list, whose
// choice replaces it; a cancel leaves the number typed and the focus in the field.
TEST_F(InnstillingerTest, ALandlordNumberNoPartyHasIsChosenFromTheContractParties)
{
    const std::shared_ptr<ui::Context> writer = ui::Context::create();
    data::DataLayer& layer = writer->data();
    for (const auto& [number, name] : {std::pair{"1001", "Eiendom AS"}, {"1002", "Bolig AS"}}) {
        data::Record& r = layer.record(Tables::Avtalepart);
        r.clear();
        r.set(A_P::AVTALEPARTNUMMER, QString::fromLatin1(number));
        r.set(A_P::NAVN, QString::fromLatin1(name));
        ASSERT_EQ(layer.file(Tables::Avtalepart).insert(), data::Result::Ok);
    }
    QStringList primed;
    QString answer; // the party chosen in the list; a cancel when blank
    // Plays the list of contract parties. It notes the number the record buffer holds when it is
    // called, writes the choice back into the same buffer and answers Completed, or answers
    // Cancelled and leaves the buffer alone. It holds references to two locals of this test, so it
    // must be unregistered before they go.
    ui::registerProcedure(lease::ids::BrowAvtalepart,
                          [&primed, &answer](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
                              primed << c->record(Tables::Avtalepart).text(A_P::AVTALEPARTNUMMER);
                              if (!answer.isEmpty())
                                  c->record(Tables::Avtalepart).set(A_P::AVTALEPARTNUMMER, answer);
                              c->answer(answer.isEmpty() ? ui::Cancelled : ui::Completed);
                              co_return;
                          });
    open(4);
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QLineEdit* landlord = window->entry(QStringLiteral("Utleier_nr"));
    auto* name = window->findChild<QLabel*>(QStringLiteral("Utleier_navn"));
    ASSERT_NE(landlord, nullptr);
    ASSERT_NE(name, nullptr);
    // "1001" exists, so its name appears and the list stays shut. "999" is unknown: the list opens
    // on it and the choice 1002 takes its place, name included. "998" is unknown and the list is
    // cancelled, so the number stays with no name and the focus returns.
    const struct {
        const char* typed;
        const char* chosen; // in the list; none for a cancel
        const char* listed; // the number the list opened on; none when it did not open
        const char* kept;
        const char* name;
        bool focusBack;
    } cases[] = {
        {"1001", "", "", "1001", "Eiendom AS", false},
        {"999", "1002", "999", "1002", "Bolig AS", false},
        {"998", "", "998", "998", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        primed.clear();
        answer = QString::fromLatin1(c.chosen);
        landlord->setFocus();
        landlord->selectAll();
        QTest::keyClick(landlord, Qt::Key_Delete);
        QTest::keyClicks(landlord, QString::fromLatin1(c.typed));
        // Leaving the field with Tab starts the lookup, and settling lets the list answer and the
        // focus find its place before anything is checked.
        QTest::keyClick(landlord, Qt::Key_Tab);
        test::settle();
        // An empty `listed` starts with the terminating zero, so it expects that the list was not
        // called at all.
        EXPECT_EQ(primed, *c.listed ? QStringList{QString::fromLatin1(c.listed)} : QStringList());
        EXPECT_EQ(shell::glo().Utleier_nr.text(), QString::fromLatin1(c.kept));
        EXPECT_EQ(landlord->text(), QString::fromLatin1(c.kept));
        EXPECT_EQ(name->text(), QString::fromUtf8(c.name));
        EXPECT_EQ(landlord->hasFocus(), c.focusBack);
    }
    // Left again as it stands, the number is taken: the list does not open a second time.
    primed.clear();
    // The cancelled row above left the focus in the field, so Tab leaves it again with nothing
    // typed in between.
    QTest::keyClick(landlord, Qt::Key_Tab);
    test::settle();
    EXPECT_TRUE(primed.isEmpty());
    EXPECT_EQ(shell::glo().Utleier_nr.text(), QStringLiteral("998"));
    // Replaces the registered procedure with an empty one, as the lambda refers to `primed` and
    // `answer`, which end with this test.
    ui::registerProcedure(lease::ids::BrowAvtalepart, {});
}
