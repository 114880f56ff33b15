/*
 * Drives the room import window and its import-file and template forms through their widgets, and
 * checks what they show, ask and store in a dataset on disk. The fixture stores a building, a
 * template and rooms; a test adds import files, opens the window, presses its buttons and reads
 * back the labels, lists, messages and tables. The building and the type chosen in the window
 * travel through the shared values of shell::glo(), so a test sets those before it opens a window
 * that takes them over. The windows run asynchronously: after an action that opens or closes one,
 * the test waits before it looks. Answers to messages and file dialogs are queued before the press
 * that asks for them.
 */
#include "reports/Import.h"
#include "reports/ImportForms.h"

#include "data/DataLayer.h"
#include "data/FileManager.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PathMap.h"
#include "property/core/PropertyProcedureIds.h"
#include "reports/core/ReportProcedureIds.h"
#include "tests/reports/ImportFixture.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/FileDrop.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <tuple>

using namespace eira;
using data::Record;
using test::settleUntil;

namespace {

// A building number fills nine characters, right-aligned with blanks in front: six blanks and
// "100". Comparisons with stored and shared values need the blanks, while the entry in the window
// shows the number without them.
const QString kBuilding = QStringLiteral("      100");

// The rows that the tests start from, and helpers that read the window's widgets and the stored
// tables back as short strings, so that a whole list is compared in one expectation.
class ImportWindowTest : public test::ImportWindowFixture {
protected:
    // The base fixture is constructed first, so the shared values are blank and the procedures
    // registered before these rows are added. The template gives the field numbers in a line,
    // counted from 1: in "BLK,101,Kontor,1" field 2 is the room number 101, field 3 the name
    // Kontor and field 4 the gross area 1. Room 555 belongs to another building and must stay out
    // of the lists of missing rooms.
    ImportWindowTest()
    {
        addRow(Tables::Bygning, {{BYG::BYGNING_NR, kBuilding}, {BYG::BYGGNAVN, QStringLiteral("Rådhuset")}});
        addTemplate(QStringLiteral("Rom"), QStringLiteral("Standard"), 2, 3, 4);
        addRoom(kBuilding, QStringLiteral("101"), QStringLiteral("Gammel"));
        addRoom(kBuilding, QStringLiteral("900"), QStringLiteral("Lager"));
        addRoom(QStringLiteral("      200"), QStringLiteral("555"), QStringLiteral("Annen bygning"));
    }

    // The shared building number is set first because the window takes its building from there
    // when it opens. The result can be null, so callers check it before they use it.
    ui::ProcedureWindow* openImport()
    {
        shell::glo().Bygning_nr = kBuilding;
        return openWindow(reports::Import, QStringLiteral("Import"));
    }
    // The run of a file holding rooms 101 and 300 and a second holding 300 again and a line without a number,
    // with the missing-room test ticked.
    ui::ProcedureWindow* openAfterRun()
    {
        // Room 101 is already stored as "Gammel", so this file holds one room that exists and one
        // that is new.
        addImport(kBuilding, QStringLiteral("Rom"),
                  writeFile(QStringLiteral("a.txt"), "BLK,101,Kontor,1\nBLK,300,Ny,2\n"),
                  QStringLiteral("Standard"));
        secondFile = writeFile(QStringLiteral("b.txt"), "BLK,300,Igjen,3\nBLK,,Mangler,1\n");
        addImport(kBuilding, QStringLiteral("Rom"), secondFile, QStringLiteral("Standard"));
        ui::ProcedureWindow* w = openImport();
        if (!w)
            return nullptr;
        // The test for missing rooms is part of the run, so the box has to be ticked before the
        // button is pressed.
        checkBox(w, QStringLiteral("Test om rom er slettet"))->setChecked(true);
        press(w, QStringLiteral("Import av rom"));
        return w;
    }
    // Finds the box by its exact caption. No match gives null, and the callers use the result
    // directly, so the caption has to follow the window's text.
    static QCheckBox* checkBox(QWidget* w, const QString& text)
    {
        for (QCheckBox* box : w->findChildren<QCheckBox*>())
            if (box->text() == text)
                return box;
        return nullptr;
    }
    // A result tab that is not in use stays in the tab widget and is only hidden, so the tab's
    // visibility is read rather than its presence. A title that no tab has also gives false.
    static bool tabShown(QWidget* w, const QString& title)
    {
        auto* tabs = w->findChild<QTabWidget*>();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == title)
                return tabs->isTabVisible(i);
        return false;
    }
    // Each row becomes its first two columns joined by a slash, as "900/Lager", in the order the
    // list shows. A list that is not found gives the same empty result as a list without rows.
    static QStringList rows(QWidget* w, const QString& list)
    {
        QStringList out;
        auto* tree = w->findChild<QTreeWidget*>(list);
        for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
            out << tree->topLevelItem(i)->text(0) + QLatin1Char('/') + tree->topLevelItem(i)->text(1);
        return out;
    }
    // The rooms of the test building as "number/name", read from the table and not from the
    // window. They come in the order of ROM_KEY1, which is why the expected lists are sorted by
    // room number.
    QStringList roomNumbers()
    {
        QStringList out;
        for (const Record& r : storedRows(Tables::Rom, ROM::ROM_KEY1))
            if (r.text(ROM::BYGNING_NR) == kBuilding)
                out << r.text(ROM::ROM_NR) + QLatin1Char('/') + r.text(ROM::ROMNAVN);
        return out;
    }
    // Waits until a window of this type and name is there. The condition stores the window it
    // finds, so null is returned when the wait ends without one; callers assert on that before
    // they go on.
    template <class W = ui::FormWindow> W* waitFor(const QString& name)
    {
        W* w = nullptr;
        settleUntil([&] { return (w = test::windowOf<W>(name)) != nullptr; });
        return w;
    }

    // Empties the import file table. The removal works on the record held by the context, so each
    // stored row is copied there first. ASSERT_EQ returns from the function it stands in, which is
    // why this one returns nothing.
    void removeImports()
    {
        auto c = newContext();
        for (const Record& r : storedRows(Tables::Import, IMP::IMPORT_KEY1)) {
            c->record(Tables::Import) = r;
            ASSERT_EQ(c->data().file(Tables::Import).remove(), data::Result::Ok);
        }
    }

    // Set by openAfterRun; empty in a test that does not call it.
    QString secondFile;
};

// One run with all its outcomes: a room kept, a room added, a room met twice, a line that cannot
// be read and a stored room that no file has.
TEST_F(ImportWindowTest, ARunShowsTheMissingAndDuplicateRoomsAndWhatItCouldNotRead)
{
    ui::ProcedureWindow* w = openAfterRun();
    ASSERT_NE(w, nullptr);
    // Four lines give one imported room: 101 exists already, 300 is new, the second 300 is a
    // duplicate and the last line has no number.
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("melding"))->text(),
              QStringLiteral("Ferdig!    1 rom importert!"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("byggnavn"))->text(), QStringLiteral("Rådhuset"));
    EXPECT_TRUE(tabShown(w, QStringLiteral("Slettede rom")));
    EXPECT_TRUE(tabShown(w, QStringLiteral("Dobbeltregistrert")));
    // Room 555 is in neither file, yet it is not listed because it belongs to another building.
    EXPECT_EQ(rows(w, QStringLiteral("slettedeRom")), QStringList{QStringLiteral("900/Lager")});
    // The duplicate is listed with the name from its own line, "Igjen", while the stored room
    // keeps "Ny" from the line that was read first.
    EXPECT_EQ(rows(w, QStringLiteral("dobbeltregistrert")), QStringList{QStringLiteral("300/Igjen")});
    // 101 is kept as it was (no overwrite), 300 added from the first file.
    EXPECT_EQ(roomNumbers(), (QStringList{QStringLiteral("101/Gammel"), QStringLiteral("300/Ny"),
                                          QStringLiteral("900/Lager")}));
    // The duplicate and the missing room raise no message of their own; the single message is
    // about the line that was not read.
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.last().text,
              QStringLiteral("Dette ble ikke lest:|%1, linje 2: romnummeret mangler").arg(secondFile));

    // The next run starts with the result tabs hidden; without the test and its duplicates, they stay so.
    checkBox(w, QStringLiteral("Test om rom er slettet"))->setChecked(false);
    addRow(Tables::Import_Mal, {{I_M::TYPEFILE, "Objekt"}, {I_M::DEFINISJON, "Tom"}, {I_M::ROMNUMMER, 0}});
    // Both import files are registered as "Rom", so with "Objekt" chosen the run has no file to
    // read and ends with 0 rooms.
    w->findChild<QRadioButton*>(QStringLiteral("Objekt"))->click();
    press(w, QStringLiteral("Import av rom"));
    EXPECT_FALSE(tabShown(w, QStringLiteral("Slettede rom")));
    EXPECT_FALSE(tabShown(w, QStringLiteral("Dobbeltregistrert")));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("melding"))->text(),
              QStringLiteral("Ferdig!    0 rom importert!"));
}

// Walks through the rights levels on rooms: level 1 stops the run before anything is stored, level
// 2 lets the run store rooms but refuses the delete.
TEST_F(ImportWindowTest, TheImportNeedsChangeRightsOnRoomsAndTheDeleteDeleteRights)
{
    addImport(kBuilding, QStringLiteral("Rom"), writeFile(QStringLiteral("a.txt"), "BLK,300,Ny,2\n"),
              QStringLiteral("Standard"));
    setRights(QStringLiteral("Rom"), 1);
    ui::ProcedureWindow* w = openImport();
    ASSERT_NE(w, nullptr);
    checkBox(w, QStringLiteral("Test om rom er slettet"))->setChecked(true);
    press(w, QStringLiteral("Import av rom"));
    EXPECT_EQ(messages.last().text, QStringLiteral("Kun lesetilgang!"));
    EXPECT_EQ(roomNumbers(), (QStringList{QStringLiteral("101/Gammel"), QStringLiteral("900/Lager")}));

    // The level is raised while the window is open, and the next press follows it, so the rights
    // have to be asked for at each press and not once at opening.
    setRights(QStringLiteral("Rom"), 2);
    press(w, QStringLiteral("Import av rom"));
    // The only file holds room 300, so both rooms that were stored before the run are missing from
    // it.
    ASSERT_EQ(rows(w, QStringLiteral("slettedeRom")),
              (QStringList{QStringLiteral("101/Gammel"), QStringLiteral("900/Lager")}));
    press(w, QStringLiteral("Slett rommet"));
    EXPECT_EQ(messages.last().text, QStringLiteral("Ikke slettetilgang!"));
    // Three rooms are 101, 900 and the imported 300: the run stored its room and the refused
    // delete removed none.
    EXPECT_EQ(roomNumbers().size(), 3);
}

// Deletes twice: first room 900, which has nothing attached, with a No before the Yes; then room
// 101, which has a document.
TEST_F(ImportWindowTest, SlettRommetAsksAndDeletesTheRoomWithWhatHangsOnIt)
{
    // The document is tied to the room by building number and room number together, and it is the
    // related row that has to disappear with room 101.
    addRow(Tables::Dokumenter, {{DOK::AAR, "2024"},
                                {DOK::DOKUMENT_NR, 1},
                                {DOK::BYGNING_NR, kBuilding},
                                {DOK::ROM_NR, "101"},
                                {DOK::BESKRIVELSE, "Plan"}});
    ui::ProcedureWindow* w = openAfterRun();
    ASSERT_NE(w, nullptr);
    // Only 900 is missing from the files; take 101 out of them to see its document go with it.
    auto* tree = w->findChild<QTreeWidget*>(QStringLiteral("slettedeRom"));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    // The run has already given its message about the unread line. Clearing it lets the count
    // below cover the delete question alone.
    messages.clear();

    // The answer is the number of the button: 2 is No and 1 is Yes for a Yes/No question. It has
    // to be queued before the press that raises the question.
    messages.answer(2);
    press(w, QStringLiteral("Slett rommet"));
    ASSERT_EQ(messages.asked().size(), 1);
    const platform::MessageRequest& asked = messages.last();
    EXPECT_EQ(asked.text,
              QStringLiteral(
                  "Er du sikker på at rommet: 900 Lager|skal slettes?|Alle relaterte data blir slettet!"));
    EXPECT_EQ(asked.title, QStringLiteral("Advarsel!"));
    EXPECT_EQ(asked.buttons, platform::Buttons::YesNo);
    // No is the default button, so confirming the question without choosing deletes nothing.
    EXPECT_EQ(asked.defaultButton, 2);
    // After No the room still stands in the list and can be deleted by a later press.
    EXPECT_EQ(rows(w, QStringLiteral("slettedeRom")), QStringList{QStringLiteral("900/Lager")});

    messages.answer(1);
    press(w, QStringLiteral("Slett rommet"));
    EXPECT_TRUE(rows(w, QStringLiteral("slettedeRom")).isEmpty());
    EXPECT_EQ(roomNumbers(), (QStringList{QStringLiteral("101/Gammel"), QStringLiteral("300/Ny")}));

    // A room with related rows: the relation manager deletes them with it.
    removeImports();
    // With no import files left, no stored room is found in a file, so every room of the building
    // counts as missing. That brings 101 into the list, where the first run did not put it.
    press(w, QStringLiteral("Import av rom"));
    ASSERT_EQ(rows(w, QStringLiteral("slettedeRom")),
              (QStringList{QStringLiteral("101/Gammel"), QStringLiteral("300/Ny")}));
    messages.answer(1);
    press(w, QStringLiteral("Slett rommet"));
    // The delete takes the first row, 101, and leaves 300 although it is listed as well.
    EXPECT_EQ(roomNumbers(), QStringList{QStringLiteral("300/Ny")});
    EXPECT_TRUE(storedRows(Tables::Dokumenter, DOK::DOKUMENT_KEY7).empty());
}

TEST_F(ImportWindowTest, SkjemaRomShowsTheMissingRoomInItsForm)
{
    quint8 request = 0;
    QString shown;
    // The test registers its own procedure under the room form's id, so the call is recorded and
    // no form opens. It has to be registered before the button is pressed. It writes to the test's
    // local variables by reference and answers at once, so the caller is not left waiting.
    ui::registerProcedure(property::ids::FormRom, [&](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
        request = c->request();
        shown = c->record(Tables::Rom).text(ROM::ROM_NR);
        c->answer(ui::Cancelled);
        co_return;
    });
    ui::ProcedureWindow* w = openAfterRun();
    ASSERT_NE(w, nullptr);
    press(w, QStringLiteral("Skjema rom"));
    // The room is opened for viewing only, and it is the row from the list of missing rooms, 900,
    // that is handed over in the context's record.
    EXPECT_EQ(request, ui::View);
    EXPECT_EQ(shown, QStringLiteral("900"));
}

// Drops the same file twice, before and after a building is given, and follows the second drop
// through the form into the list.
TEST_F(ImportWindowTest, ADroppedFileBecomesAnImportFileOfTheBuildingAndNeedsOne)
{
    const QString path = writeFile(QStringLiteral("tegning.txt"), "BLK,1,x,1\n");
    // Opened directly and not through openImport, which would set a building; the shared number
    // stays blank for the first drop.
    ui::ProcedureWindow* w = openWindow(reports::Import, QStringLiteral("Import"));
    ASSERT_NE(w, nullptr);
    // Opening the window sets the shared type, which was blank, to "Rom".
    EXPECT_EQ(shell::glo().TypeFile.text(), QStringLiteral("Rom"));
    auto* list = w->findChild<ui::BrowseWindow*>(QStringLiteral("importfiler"));
    ASSERT_NE(list, nullptr);
    list->table()->findChild<ui::FileDrop*>()->drop({QUrl::fromLocalFile(path)});
    settleUntil([] { return true; });
    // Without a building the drop opens no form.
    EXPECT_EQ(test::windowOf<ui::FormWindow>(QStringLiteral("Form_Import")), nullptr);

    // The building typed, then the type chosen.
    auto* number = w->findChild<QLineEdit*>(QStringLiteral("bygningNr"));
    number->setText(QStringLiteral("100"));
    // setText changes the text without the signal that Enter gives, so the signal is raised by
    // name to make the window take the number.
    QMetaObject::invokeMethod(number, "returnPressed");
    settleUntil([] { return true; });
    // The typed "100" is padded to nine characters before it is shared; the unpadded text would
    // not match the stored building.
    EXPECT_EQ(shell::glo().Bygning_nr.text(), kBuilding);
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("byggnavn"))->text(), QStringLiteral("Rådhuset"));
    // "Type File" is a group of choice buttons, as on the import-file form.
    auto* type = w->findChild<QGroupBox*>(QStringLiteral("typeFile"));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->title(), QStringLiteral("Type File"));
    EXPECT_TRUE(type->findChild<QRadioButton*>(QStringLiteral("Rom"))->isChecked());
    type->findChild<QRadioButton*>(QStringLiteral("Objekt"))->click();
    settleUntil([] { return true; });
    // The choice goes straight to the shared value, and the form opened by the next drop takes its
    // type from the window's choice.
    EXPECT_EQ(shell::glo().TypeFile.text(), QStringLiteral("Objekt"));

    list->table()->findChild<ui::FileDrop*>()->drop({QUrl::fromLocalFile(path)});
    ui::FormWindow* form = waitFor(QStringLiteral("Form_Import"));
    ASSERT_NE(form, nullptr);
    // The form opens filled in: the path from the drop, the building and the type from the window.
    EXPECT_EQ(form->record().text(IMP::FILNAVN), path);
    EXPECT_EQ(form->record().text(IMP::BYGNING_NR), kBuilding);
    EXPECT_EQ(form->record().text(IMP::TYPEFILE), QStringLiteral("Objekt"));
    EXPECT_TRUE(form->findChild<QRadioButton*>(QStringLiteral("Objekt"))->isChecked());
    form->okButton()->click();
    // The list picks up the stored file by itself after OK, with no action on the import window in
    // between.
    settleUntil([&] { return list->model().rowCount() == 1; });
    EXPECT_EQ(list->model().rowCount(), 1);

    // The list's "Lukk" closes the window, not the list inside it.
    const QPointer<ui::ProcedureWindow> window(w);
    list->closeButton()->click();
    settleUntil([&] { return !window || !window->isVisible(); });
    EXPECT_TRUE(!window || !window->isVisible());
}

// A number that no building has is handed to the selection, and the building chosen there replaces
// what was typed.
TEST_F(ImportWindowTest, ABuildingNumberThatNoBuildingHasOpensTheSelection)
{
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, "      200"}, {BYG::BYGGNAVN, "Skolen"}});
    QStringList asked;
    // Notes the request and the number it was called with, then chooses building 200. The choice
    // goes back in the same context record that brought the typed number, together with the answer
    // Completed.
    ui::registerProcedure(property::ids::SelectBygninger,
                          [&](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
                              asked << QString::number(c->request()) + QLatin1Char(':') +
                                           c->record(Tables::Bygning).text(BYG::BYGNING_NR).trimmed();
                              c->record(Tables::Bygning).set(BYG::BYGNING_NR, QStringLiteral("      200"));
                              c->answer(ui::Completed);
                              co_return;
                          });
    ui::ProcedureWindow* w = openImport();
    ASSERT_NE(w, nullptr);
    auto* number = w->findChild<QLineEdit*>(QStringLiteral("bygningNr"));
    number->setText(QStringLiteral("999"));
    QMetaObject::invokeMethod(number, "returnPressed");
    // Two waits: the first ends when the selection has been called, the second comes before the
    // checks on what the window made of the answer.
    settleUntil([&] { return !asked.isEmpty(); });
    settleUntil([] { return true; });
    // One entry means that the selection was opened once, and that it received the number as
    // typed, 999.
    EXPECT_EQ(asked, QStringList{QStringLiteral("4:999")});
    EXPECT_EQ(shell::glo().Bygning_nr.text(), QStringLiteral("      200"));
    // The entry shows the number without its leading blanks, while the shared value keeps them.
    EXPECT_EQ(number->text(), QStringLiteral("200"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("byggnavn"))->text(), QStringLiteral("Skolen"));

    // A number that a building has is taken without the selection.
    number->setText(QStringLiteral("100"));
    QMetaObject::invokeMethod(number, "returnPressed");
    settleUntil([] { return true; });
    // Still the one call from before: 100 was found directly.
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(shell::glo().Bygning_nr.text(), kBuilding);
}

// A building with a part is kept whole, typed or chosen: its number of nine characters and its part of two,
// as every building number of the program; its import files are listed, made and read under it.
TEST_F(ImportWindowTest, ABuildingWithAPartIsKeptWholeTypedOrChosen)
{
    // Five blanks and "1001" make the nine characters of the number, then " 1" the two of the
    // part: eleven in all. Trimming the whole leaves "1001 1", which is what the entry shows.
    const QString part = QStringLiteral("     1001 1");
    // The main building has the same number without a part. It is there so that a lookup that
    // dropped the part would find the wrong building and show "Hovedbygg".
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, "     1001"}, {BYG::BYGGNAVN, "Hovedbygg"}});
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, part}, {BYG::BYGGNAVN, "Tilbygg"}});
    addImport(part, QStringLiteral("Rom"), writeFile(QStringLiteral("tilbygg.txt"), "BLK,102,Gang,2\n"),
              QStringLiteral("Standard"));
    int selections = 0;
    ui::registerProcedure(property::ids::SelectBygninger,
                          [&](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
                              // Counts its calls, since the test is as much about when the
                              // selection stays closed as about what it returns.
                              ++selections;
                              c->record(Tables::Bygning).set(BYG::BYGNING_NR, part);
                              c->answer(ui::Completed);
                              co_return;
                          });
    ui::ProcedureWindow* w = openImport();
    ASSERT_NE(w, nullptr);
    auto* number = w->findChild<QLineEdit*>(QStringLiteral("bygningNr"));
    auto* list = w->findChild<ui::BrowseWindow*>(QStringLiteral("importfiler"));
    auto* name = w->findChild<QLabel*>(QStringLiteral("byggnavn"));
    // The one import file is registered under the part, so the list has 1 row for "1001 1" and 0
    // for "1001".
    const struct {
        const char* typed;
        const char* kept;
        const char* name;
        int files;
    } typed[] = {
        {"1001 1", "     1001 1", "Tilbygg", 1},
        {"1001", "     1001", "Hovedbygg", 0},
    };
    for (const auto& t : typed) {
        SCOPED_TRACE(t.typed);
        number->setText(QString::fromLatin1(t.typed));
        QMetaObject::invokeMethod(number, "returnPressed");
        // The condition is never met, so the wait lasts its full time. A selection opened by
        // mistake gets the chance to show up in the count checked after the loop.
        settleUntil([] { return false; }, 100);
        EXPECT_EQ(shell::glo().Bygning_nr.text(), QString::fromLatin1(t.kept));
        EXPECT_EQ(number->text(), QString::fromLatin1(t.typed));
        EXPECT_EQ(name->text(), QString::fromLatin1(t.name));
        EXPECT_EQ(list->model().rowCount(), t.files);
    }
    EXPECT_EQ(selections, 0);

    // Chosen in the selection: taken whole, and the selection not opened again.
    test::buttonOf(w, QStringLiteral("Tabell bygninger"))->click();
    settleUntil([&] { return selections > 0; });
    // Waits on after the first call, because setting the chosen number in the entry could start
    // another lookup and open the selection a second time.
    settleUntil([] { return false; }, 200);
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(shell::glo().Bygning_nr.text(), part);
    EXPECT_EQ(number->text(), QStringLiteral("1001 1"));
    EXPECT_EQ(name->text(), QStringLiteral("Tilbygg"));
    EXPECT_EQ(list->model().rowCount(), 1);

    // A new import file is of the building, its number and part each in their entry.
    press(list, QStringLiteral("&Ny"));
    ui::FormWindow* form = waitFor(QStringLiteral("Form_Import"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->record().text(IMP::BYGNING_NR), part);
    // One field has two entries, number first and part second. Both belong to the same stored
    // value, so together they have to give the eleven characters back.
    const std::vector<QWidget*> entries = form->controls(IMP::BYGNING_NR);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(qobject_cast<QLineEdit*>(entries[0])->text(), QStringLiteral("1001"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(entries[1])->text(), QStringLiteral("1"));
    form->cancel();
    // The form has to be gone before the run starts. It was cancelled, so the building still has
    // just its one import file.
    settleUntil([&] { return test::windowOf<ui::FormWindow>(QStringLiteral("Form_Import")) == nullptr; });

    press(w, QStringLiteral("Import av rom"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("melding"))->text(),
              QStringLiteral("Ferdig!    1 rom importert!"));
    // Looks the room up by building and room number, which shows that it was stored under the
    // number with its part and not under 1001.
    EXPECT_TRUE(newContext()->data().file(Tables::Rom).find(ROM::ROM_KEY1, {part, QStringLiteral("102")}));
    EXPECT_EQ(selections, 1);
}

// A run says so when it cannot find the building the window shows, where it used to stop without a word, and
// the status of the run before it goes with that run's lists.
TEST_F(ImportWindowTest, ARunWithoutItsBuildingIsTold)
{
    // This file is registered under a number that no building has. A run that went ahead with the
    // typed 999 would find it and store room 300 there; the last expectation checks that it did
    // not.
    addImport(QStringLiteral("      999"), QStringLiteral("Rom"),
              writeFile(QStringLiteral("a.txt"), "BLK,300,Ny,2\n"), QStringLiteral("Standard"));
    addImport(kBuilding, QStringLiteral("Rom"), writeFile(QStringLiteral("b.txt"), "BLK,301,Ny,2\n"),
              QStringLiteral("Standard"));
    // The selection closed without a choice: the number stays as typed.
    ui::registerProcedure(property::ids::SelectBygninger,
                          [](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
                              c->answer(ui::Cancelled);
                              co_return;
                          });
    ui::ProcedureWindow* w = openImport();
    ASSERT_NE(w, nullptr);
    auto* status = w->findChild<QLabel*>(QStringLiteral("melding"));
    // A run that succeeds comes first, so that there is a status text to be cleared by the run
    // that follows.
    press(w, QStringLiteral("Import av rom"));
    ASSERT_EQ(status->text(), QStringLiteral("Ferdig!    1 rom importert!"));
    auto* number = w->findChild<QLineEdit*>(QStringLiteral("bygningNr"));
    // An empty number and an unknown one get different messages, and both say that no room was
    // changed.
    const struct {
        const char* typed;
        const char* told;
    } cases[] = {
        {"", "Ingen bygning er valgt!|Ingen rom er endret."},
        {"999", "Bygning nr 999 finnes ikke!|Ingen rom er endret."},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.typed);
        number->setText(QString::fromLatin1(t.typed));
        QMetaObject::invokeMethod(number, "returnPressed");
        settleUntil([] { return false; }, 100);
        // Cleared on each pass, so the count below is about this press only.
        messages.clear();
        press(w, QStringLiteral("Import av rom"));
        ASSERT_EQ(messages.asked().size(), 1u);
        EXPECT_EQ(messages.last().text, QString::fromUtf8(t.told));
        EXPECT_EQ(messages.last().title, QStringLiteral("Import av rom"));
        // The first case shows the clearing, as it starts from the text of the successful run; the
        // second shows that the status stays blank.
        EXPECT_EQ(status->text(), QString());
    }
    EXPECT_FALSE(
        newContext()->data().file(Tables::Rom).find(ROM::ROM_KEY1, {QStringLiteral("      999"), "300"}));
}

// A file that cannot be opened is told by its path as the run passes it, and the next file is read.
TEST_F(ImportWindowTest, AFileThatCannotBeOpenedIsToldAndTheNextIsRead)
{
    // Only the path is made, no file. It is registered before b.txt and also sorts before it, so
    // the failure meets the run while there is still a file to read.
    const QString missing = QDir(dataset.root()).filePath(QStringLiteral("a-borte.txt"));
    addImport(kBuilding, QStringLiteral("Rom"), missing, QStringLiteral("Standard"));
    addImport(kBuilding, QStringLiteral("Rom"), writeFile(QStringLiteral("b.txt"), "BLK,300,Ny,2\n"),
              QStringLiteral("Standard"));
    ui::ProcedureWindow* w = openImport();
    ASSERT_NE(w, nullptr);
    press(w, QStringLiteral("Import av rom"));
    // One message for the file, with the path in the text and the cause in the details.
    ASSERT_EQ(messages.asked().size(), 1u);
    EXPECT_EQ(messages.last().text, QStringLiteral("Kan ikke åpne ") + missing);
    EXPECT_EQ(messages.last().details, QStringLiteral("fila finnes ikke"));
    EXPECT_EQ(roomNumbers(), (QStringList{QStringLiteral("101/Gammel"), QStringLiteral("300/Ny"),
                                          QStringLiteral("900/Lager")}));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("melding"))->text(),
              QStringLiteral("Ferdig!    1 rom importert!"));
}

// A file registered under a number no building has (a part building's number as an earlier window stored
// it, without its blanks) is moved to the building on the user's word, rather than refusing the file there.
TEST_F(ImportWindowTest, AFileRegisteredUnderANumberNoBuildingHasIsMovedOnTheUsersWord)
{
    // Eleven characters, number and part. The import file below is registered as "1001 1" without
    // the leading blanks, which is a different value to the table.
    const QString part = QStringLiteral("     1001 1");
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, part}, {BYG::BYGGNAVN, "Tilbygg"}});
    const QString path = writeFile(QStringLiteral("tilbygg.txt"), "BLK,102,Gang,2\n");
    addImport(QStringLiteral("1001 1"), QStringLiteral("Rom"), path, QStringLiteral("Standard"));
    // Set here and not through openImport, which would put building 100 in its place.
    shell::glo().Bygning_nr = part;
    ui::ProcedureWindow* w = openWindow(reports::Import, QStringLiteral("Import"));
    ASSERT_NE(w, nullptr);
    auto* list = w->findChild<ui::BrowseWindow*>(QStringLiteral("importfiler"));
    // The list matches the full number, so the file registered without blanks does not appear
    // although it names the same building.
    EXPECT_EQ(list->model().rowCount(), 0);
    // The brackets make the leading blanks visible: "[1001 1]" before the move and "[     1001 1]"
    // after it.
    const auto registered = [this] {
        QStringList out;
        for (const Record& r : storedRows(Tables::Import, IMP::IMPORT_KEY1))
            out << QLatin1Char('[') + r.text(IMP::BYGNING_NR) + QLatin1Char(']') + r.text(IMP::DEFINISJON);
        return out;
    };

    press(list, QStringLiteral("&Ny"));
    ui::FormWindow* form = waitFor(QStringLiteral("Form_Import"));
    ASSERT_NE(form, nullptr);
    form->record().set(IMP::FILNAVN, path);
    form->record().set(IMP::DEFINISJON, QStringLiteral("Ny"));
    // The values were set in the record behind the form's back, so the controls are brought in
    // line with it before OK is pressed.
    form->refreshControls();
    const QString asked =
        QStringLiteral("Fila er allerede registrert under bygning nr «1001 1», et nummer som "
                       "ingen bygning har.|Skal registreringen flyttes til bygning nr 1001 1?");
    // With No the form stays open and the old registration is untouched, so the user can still
    // change the file or cancel.
    messages.answer(2);
    form->okButton()->click();
    settleUntil([] { return false; }, 100);
    ASSERT_EQ(messages.asked().size(), 1u);
    EXPECT_EQ(messages.last().text, asked);
    EXPECT_NE(test::windowOf<ui::FormWindow>(QStringLiteral("Form_Import")), nullptr);
    EXPECT_EQ(registered(), QStringList{QStringLiteral("[1001 1]Standard")});

    messages.answer(1);
    form->okButton()->click();
    settleUntil([] { return test::windowOf<ui::FormWindow>(QStringLiteral("Form_Import")) == nullptr; });
    // The second OK asks again: the earlier No is not remembered.
    EXPECT_EQ(messages.asked().size(), 2u);
    // One row and not two: the old registration is moved, and it takes the definition "Ny" from
    // the form in place of "Standard".
    EXPECT_EQ(registered(), QStringList{QStringLiteral("[     1001 1]Ny")});
    settleUntil([&] { return list->model().rowCount() == 1; });
    EXPECT_EQ(list->model().rowCount(), 1);
}

TEST_F(ImportWindowTest, NewRecordsCarryTheWindowsTypeAndElsewhereTheTablesDefault)
{
    // An import file made elsewhere, and a template made elsewhere: "Sted", which neither button shows.
    for (const auto& [id, name, field] :
         {std::tuple{reports::ids::Form_Import, QStringLiteral("Form_Import"), IMP::TYPEFILE},
          std::tuple{reports::ids::FormImport_mal, QStringLiteral("FormImport_mal"), I_M::TYPEFILE}}) {
        // A fresh context on each pass, so nothing is filled in beforehand and the type has to
        // come from the table's default.
        auto c = newContext();
        const ui::Callee callee(id);
        ui::call(c, callee, ui::Insert);
        ui::FormWindow* form = waitFor(name);
        ASSERT_NE(form, nullptr) << name.toStdString();
        EXPECT_EQ(form->record().text(field), QStringLiteral("Sted"));
        EXPECT_FALSE(form->findChild<QRadioButton*>(QStringLiteral("Rom"))->isChecked());
        EXPECT_FALSE(form->findChild<QRadioButton*>(QStringLiteral("Objekt"))->isChecked());
        form->cancel();
        // Each form is gone before the next step, so a later search by name cannot find the old
        // one.
        settleUntil([&] { return test::windowOf<ui::FormWindow>(name) == nullptr; });
    }

    // Made in the import window's list: its building and type.
    ui::ProcedureWindow* w = openImport();
    ASSERT_NE(w, nullptr);
    auto* list = w->findChild<ui::BrowseWindow*>(QStringLiteral("importfiler"));
    press(list, QStringLiteral("&Ny"));
    ui::FormWindow* form = waitFor(QStringLiteral("Form_Import"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->record().text(IMP::BYGNING_NR), kBuilding);
    // The same form that gave "Sted" above gives "Rom" here, because the import window's list
    // fills in the record before the form opens.
    EXPECT_EQ(form->record().text(IMP::TYPEFILE), QStringLiteral("Rom"));
    EXPECT_TRUE(form->findChild<QRadioButton*>(QStringLiteral("Rom"))->isChecked());
    form->cancel();
    settleUntil([&] { return test::windowOf<ui::FormWindow>(QStringLiteral("Form_Import")) == nullptr; });

    // Made in the template list: the type the import window shows.
    shell::glo().TypeFile = QStringLiteral("Objekt");
    // The template list takes the type from the shared value, so that is set before the list
    // opens.
    auto* templates = openWindow<ui::BrowseWindow>(reports::BrowImport_mal, QStringLiteral("BrowImport_mal"));
    ASSERT_NE(templates, nullptr);
    press(templates, QStringLiteral("&Ny"));
    ui::FormWindow* t = waitFor(QStringLiteral("FormImport_mal"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->record().text(I_M::TYPEFILE), QStringLiteral("Objekt"));
    t->cancel();
}

// The import file is chosen from the dataset's drawing directory, found where this workstation keeps a
// directory stored as a Windows path.
TEST_F(ImportWindowTest, TheFileIsChosenFromTheDrawingDirectoryAsTheWorkstationMapsIt)
{
    const QString drawings = dataset.makeDir("tegninger");
    data::DataLayer::currentDataset().set(DAT::TEGNINGSFILER, QStringLiteral("T:\\Tegninger"));
    // The dataset keeps the path as Windows writes it, and the map turns it into this
    // workstation's directory: "T:\Tegninger" becomes the tegninger directory made above.
    platform::PathMap::workstation().add(QStringLiteral("T:\\Tegninger"), drawings);
    auto c = newContext();
    const ui::Callee callee(reports::ids::Form_Import);
    ui::call(c, callee, ui::Insert);
    ui::FormWindow* form = waitFor(QStringLiteral("Form_Import"));
    ASSERT_NE(form, nullptr);
    const QString chosen = QDir(drawings).filePath(QStringLiteral("plan.txt"));
    dialogs.answer(chosen);
    press(form, QStringLiteral("Velg importfile"));
    // The map and the current dataset are shared beyond this test. They are reset before the
    // assertions, since a failing ASSERT leaves the test at once and would skip the reset.
    platform::PathMap::workstation().clear();
    data::DataLayer::currentDataset().set(DAT::TEGNINGSFILER, QString());
    ASSERT_FALSE(dialogs.asked().isEmpty());
    EXPECT_EQ(dialogs.last().title, QStringLiteral("Velg importfile"));
    EXPECT_EQ(dialogs.last().filter, QStringLiteral("Importfiler|*.txt|Alle filer|*.*"));
    // The dialog starts in the mapped directory, not at the stored Windows path.
    EXPECT_EQ(dialogs.last().start, drawings);
    EXPECT_EQ(form->record().text(IMP::FILNAVN), chosen);
    form->cancel();
}

// "Definisjon:" has the template form as its update window: a name no template of the file's type has,
// typed and left, is made there and chosen; a cancel keeps the choice and the focus.
TEST_F(ImportWindowTest, ADefinitionTypedThatNoTemplateHasIsMadeInTheTemplateForm)
{
    auto c = newContext();
    // The type is set in the context's record before the call, and the form opened for insert
    // takes it over. Templates are looked up within a type, and "Standard" exists for "Rom".
    Record& prime = c->record(Tables::Import);
    prime.clear();
    prime.set(IMP::TYPEFILE, QStringLiteral("Rom"));
    const ui::Callee callee(reports::ids::Form_Import);
    ui::call(c, callee, ui::Insert);
    ui::FormWindow* form = waitFor(QStringLiteral("Form_Import"));
    ASSERT_NE(form, nullptr);
    QApplication::setActiveWindow(form);
    // Focus and key presses need an active window, and the lookup is started by leaving the entry,
    // so the test waits until the form is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    auto* definition = form->control<QComboBox>(IMP::DEFINISJON);
    ASSERT_NE(definition, nullptr);
    ASSERT_TRUE(definition->isEditable());
    // The cases build on each other: "Ny mal" is stored and chosen by the second, and is therefore
    // the choice that the cancelled third has to bring back.
    const struct {
        const char* typed;
        bool templateForm; // the template form opens
        bool stored;       // and its OK stores the template; a cancel otherwise
        const char* chosen;
    } cases[] = {
        {"Standard", false, false, "Standard"},
        {"Ny mal", true, true, "Ny mal"},
        {"Avbrutt", true, false, "Ny mal"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.typed);
        definition->setFocus();
        definition->lineEdit()->selectAll();
        QTest::keyClick(definition->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(definition->lineEdit(), QString::fromUtf8(t.typed));
        // Tab moves the focus out of the entry, which is what makes the form look the typed name
        // up.
        QTest::keyClick(definition->lineEdit(), Qt::Key_Tab);
        ui::FormWindow* templ = nullptr;
        // A template form that should open gets up to 5000 to do so and ends the wait as soon as
        // it is there. Where none should open the whole time passes, so it is kept at 200.
        settleUntil(
            [&] { return (templ = test::windowOf<ui::FormWindow>(QStringLiteral("FormImport_mal"))); },
            t.templateForm ? 5000 : 200);
        ASSERT_EQ(templ != nullptr, t.templateForm);
        if (templ) {
            EXPECT_EQ(templ->request(), ui::Insert);
            EXPECT_EQ(templ->record().text(I_M::TYPEFILE), QStringLiteral("Rom"));
            // The typed name is already filled in, so OK alone stores a template that the
            // definition then matches.
            EXPECT_EQ(templ->record().text(I_M::DEFINISJON), QString::fromUtf8(t.typed));
            if (t.stored)
                templ->okButton()->click();
            else
                templ->cancelButton()->click();
            settleUntil(
                [] { return test::windowOf<ui::FormWindow>(QStringLiteral("FormImport_mal")) == nullptr; });
            // The template form closes before the import form has dealt with its answer; this
            // gives it time to set the choice and the focus.
            settleUntil([] { return false; }, 100);
        }
        EXPECT_EQ(form->record().text(IMP::DEFINISJON), QString::fromUtf8(t.chosen));
        EXPECT_EQ(definition->currentText(), QString::fromUtf8(t.chosen));
        if (t.templateForm && !t.stored)
            EXPECT_EQ(form->focusWidget(), definition);
    }
    QStringList templates;
    for (const Record& r : storedRows(Tables::Import_Mal, I_M::IMPORT_MAL_KEY))
        templates << r.text(I_M::TYPEFILE) + QLatin1Char('/') + r.text(I_M::DEFINISJON);
    // "Avbrutt" is absent, as its form was cancelled. The rows come in key order, which puts "Ny
    // mal" before "Standard".
    EXPECT_EQ(templates, (QStringList{"Rom/Ny mal", "Rom/Standard"}));
    form->cancel();
}

// Covers who may open the form, which entries are enabled, how a zero is shown and the limit of 10
// on a field number, both at OK and while typing.
TEST_F(ImportWindowTest, TheTemplateFormsRules)
{
    // Only the system users.
    shell::glo().Ident = QStringLiteral("PER");
    {
        auto c = newContext();
        const ui::Callee callee(reports::ids::FormImport_mal);
        ui::call(c, callee, ui::Insert);
        settleUntil([] { return true; });
        EXPECT_EQ(test::windowOf<ui::FormWindow>(QStringLiteral("FormImport_mal")), nullptr);
        EXPECT_EQ(messages.last().text, QStringLiteral("Denne funksjonen krever system-rettighet!"));
    }
    shell::glo().Ident = QStringLiteral("QF");
    auto c = newContext();
    Record& stored = c->record(Tables::Import_Mal);
    // A copy of the stored row, changed in the context only. The table still has field number 2,
    // which the check after the refused OK relies on.
    stored = storedRows(Tables::Import_Mal, I_M::IMPORT_MAL_KEY).front();
    stored.set(I_M::AUTOCADBLOCK, 0);
    stored.set(I_M::ROMNUMMER, 12); // as an older program may have stored it
    const ui::Callee callee(reports::ids::FormImport_mal);
    ui::call(c, callee, ui::Change);
    ui::FormWindow* form = waitFor(QStringLiteral("FormImport_mal"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(rightsAsked.last(), QStringLiteral("Import_Mal"));

    // "Blocknavn:" only while "Auto Cad Block" is ticked.
    auto* block = form->control<QLineEdit>(I_M::BLOCKNAVN);
    auto* autocad = form->control<QCheckBox>(I_M::AUTOCADBLOCK);
    EXPECT_FALSE(block->isEnabled());
    autocad->click();
    EXPECT_TRUE(block->isEnabled());
    autocad->click();
    EXPECT_FALSE(block->isEnabled());

    // A field number 0 shows blank.
    EXPECT_EQ(form->control<QLineEdit>(I_M::NETTOAREAL)->text().trimmed(), QString());
    EXPECT_EQ(form->control<QLineEdit>(I_M::BETEGNELSE)->text().trimmed(), QStringLiteral("3"));

    // A number beyond the ten fields of a line is refused.
    messages.clear();
    // The 12 came with the record and was not typed, so the entry's own limit did not meet it; the
    // check at OK has to stop it.
    form->okButton()->click();
    settleUntil([] { return true; });
    ASSERT_FALSE(messages.asked().isEmpty());
    EXPECT_EQ(messages.last().text,
              QStringLiteral("Et feltnummer kan ikke være større enn 10!|Romnummer: 12"));
    EXPECT_NE(test::windowOf<ui::FormWindow>(QStringLiteral("FormImport_mal")), nullptr);
    // The refusal comes before anything is written: the table has 2, neither 12 nor blank.
    EXPECT_EQ(storedRows(Tables::Import_Mal, I_M::IMPORT_MAL_KEY).front().number(I_M::ROMNUMMER), 2);

    // Typed, a number above 10 does not get in.
    auto* number = form->control<QLineEdit>(I_M::ROMNUMMER);
    number->setFocus();
    number->selectAll();
    QTest::keyClicks(number, QStringLiteral("11"));
    // The first "1" is a valid number by itself; the second would make it 11, so the entry must
    // not end up with that text.
    EXPECT_NE(number->text().trimmed(), QStringLiteral("11"));
    number->selectAll();
    // Ten is the highest number allowed, so it passes both the entry and the check at OK, and the
    // form closes.
    QTest::keyClicks(number, QStringLiteral("10"));
    form->okButton()->click();
    settleUntil([] { return test::windowOf<ui::FormWindow>(QStringLiteral("FormImport_mal")) == nullptr; });
    EXPECT_EQ(storedRows(Tables::Import_Mal, I_M::IMPORT_MAL_KEY).front().number(I_M::ROMNUMMER), 10);
}

} // namespace
