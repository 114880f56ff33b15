/*
 * Checks the windows for technical objects, both those installed in buildings and those in the
 * common register. Rows are written straight to the dataset, a list or form is opened through the
 * shared fixture, and the test then presses, types or drops as a user would. Results are read back
 * from three places: the window, the scripted message box and the stored rows. The lists also read
 * the shell's global filter values, so tests that depend on these set them before reading a list.
 * Much of the work settles in the event loop, which is why checks often follow a wait for a row
 * count or a window.
 */
#include "fdv/FdvObjects.h"
#include "fdv/BuildingFdvObjects.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "fdv/core/FdvProcedureIds.h"
#include "fdv/core/GeneratedMeasures.h"
#include "platform/core/DayNumber.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/Globals.h"
#include "tests/fdv/FdvFixture.h"
#include "tests/support/TypedKeys.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/FileDrop.h"
#include "ui/FilterBar.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureRegistry.h"

#include <gtest/gtest.h>

#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>

using namespace eira;
using data::Record;
using test::settleUntil;

namespace {

// Adds ways to store, find and open a building's objects, which the tests tell apart by serial
// number.
class FdvObjectsTest : public test::FdvWindowFixture {
protected:
    // Stores one object just as given. Building numbers are passed with their leading spaces,
    // since nothing here pads them.
    void object(const QString& building, const QString& room, const QString& serial, const QString& part,
                const QString& name = "Objekt")
    {
        addRow(Tables::Bygning_FDV_objekt, {{B_F::BYGNING_NR, building},
                                            {B_F::ROM_NR, room},
                                            {B_F::SERIENUMMER, serial},
                                            {B_F::NS3453, part},
                                            {B_F::BETEGNELSE, name}});
    }

    // Gives the first match in key order, so with the same serial number in two buildings it
    // returns only one of them. A missing object marks the test as failed and yields an empty
    // record, because a fatal assertion cannot be used in a function that returns a value.
    Record storedObject(const QString& serial)
    {
        for (const Record& r : storedRows(Tables::Bygning_FDV_objekt, B_F::FDV_OBJEKT_KEY1))
            if (r.text(B_F::SERIENUMMER) == serial)
                return r;
        ADD_FAILURE() << "no object " << serial.toStdString();
        return {};
    }

    ui::FormWindow* openObject(const QString& serial, quint8 request = ui::Change)
    {
        return callForm(fdv::FormBygning_FDV_objekt, "FormBygning_FDV_objekt", request, storedObject(serial));
    }

    // The rows of the objects list as "building/room/serial".
    static QStringList objectsShown(ui::BrowseWindow* list)
    {
        QStringList out;
        // Every row of the list's range that passes, not only the page held.
        EXPECT_TRUE(list->forEachRow([&](const Record& r) {
            // Only the building number is trimmed. An object without a room therefore shows two
            // slashes together, as in "100//PUMPE".
            out << r.text(B_F::BYGNING_NR).trimmed() + "/" + r.text(B_F::ROM_NR) + "/" +
                       r.text(B_F::SERIENUMMER);
        }));
        return out;
    }

    // Empty when nothing was asked, so a test can also use it to check that no message came up.
    static QString lastAsked(const platform::ScriptedMessageBox& boxes)
    {
        return boxes.asked().isEmpty() ? QString() : boxes.last().text;
    }
};

// Runs one window through a table of filters. Tab 0 orders by building and obeys the building
// filter; tab 1 orders by object ID and obeys the serial number.
TEST_F(FdvObjectsTest, TheBuildingObjectsFilterAndOrderAsTheirTabsSay)
{
    object("        100", "", "PUMPE", "31");
    object("        100", "101", "VIFTE", "22");
    object("        200", "", "PUMPE", "32");
    object("        300", "1", "KJELE", "41");
    shell::glo().Filter = QString();
    // The list of the window is the master of its sheet.
    ui::BrowseWindow* list = callList(fdv::ids::BrowFDV_ObjektBygning, "BrowFDV_ObjektBygning");
    ASSERT_NE(list, nullptr);
    QWidget* window = list->window();
    auto* bar = window->findChild<ui::FilterBar*>();
    ASSERT_NE(bar, nullptr);
    // The filter values are written to the shell's globals and not typed into the bar, so the
    // bar's signal is raised by hand to have the list read again. The wait is a fixed 50 ms, as
    // the row count to expect differs from case to case.
    const auto reload = [&] {
        emit bar->changed();
        settleUntil([] { return false; }, 50);
        return objectsShown(list);
    };
    // The four texts are filters, where an empty one filters nothing; shown holds the expected
    // rows in their expected order.
    struct Case {
        const char* name;
        int tab;
        const char* building;
        const char* serial;
        const char* part;
        const char* text;
        QStringList shown;
    };
    // In "one object in every building" the building is 100, yet the pump in 200 is expected too,
    // because the ID tab disregards the building. Part "2" matches anywhere in the account: 22 and
    // 32 pass, 31 and 41 do not. The text "kjel" finds KJELE in spite of the case.
    const Case cases[] = {
        {"all by building", 0, "", "", "", "", {"100//PUMPE", "100/101/VIFTE", "200//PUMPE", "300/1/KJELE"}},
        {"one building", 0, "        100", "", "", "", {"100//PUMPE", "100/101/VIFTE"}},
        {"all by object ID", 1, "", "", "", "", {"300/1/KJELE", "100//PUMPE", "200//PUMPE", "100/101/VIFTE"}},
        {"one object in every building", 1, "        100", "PUMPE", "", "", {"100//PUMPE", "200//PUMPE"}},
        {"a part anywhere in the account", 0, "", "", "2", "", {"100/101/VIFTE", "200//PUMPE"}},
        {"free text", 0, "", "", "", "kjel", {"300/1/KJELE"}},
    };
    for (const Case& c : cases) {
        shell::glo().Bygning_nr = QString::fromUtf8(c.building);
        shell::glo().Serienummer = QString::fromUtf8(c.serial);
        shell::glo().Konto = QString::fromUtf8(c.part);
        list->filterEdit()->setText(QString::fromUtf8(c.text));
        // Setting the text from code does not emit this signal, so it is raised here as if Enter
        // had been pressed.
        emit list->filterEdit()->returnPressed();
        list->tabs()->setCurrentIndex(c.tab);
        // The building tab names its object for the ID tab: put the intended one back.
        shell::glo().Serienummer = QString::fromUtf8(c.serial);
        // Compared as one string each, so a failure prints both row lists in readable form.
        EXPECT_EQ(reload().join(" ").toStdString(), c.shown.join(" ").toStdString()) << c.name;
    }
}

// The free text of both object lists is looked for in the object's record: a word that only its description,
// its instruction or its comment holds lists nothing.
TEST_F(FdvObjectsTest, TheObjectListsLookForTheirFreeTextInTheRecordNotInItsMemos)
{
    // The same name and memo texts go into the register and into a building's object, so one table
    // of words serves both lists. The comment exists only on the building's object.
    addRow(Tables::FDV_objekt, {{FDV::SERIENUMMER, "PUMPE"},
                                {FDV::BETEGNELSE, "Sirkulasjonspumpe"},
                                {FDV::BESKRIVELSE, "Rustfritt stål"},
                                {FDV::VEDLIKEHOLDSINSTRUKS, "Smøres årlig"}});
    addRow(Tables::Bygning_FDV_objekt, {{B_F::BYGNING_NR, "        100"},
                                        {B_F::SERIENUMMER, "PUMPE"},
                                        {B_F::BETEGNELSE, "Sirkulasjonspumpe"},
                                        {B_F::BESKRIVELSE, "Rustfritt stål"},
                                        {B_F::VEDLIKEHOLDSINSTRUKS, "Smøres årlig"},
                                        {B_F::KOMMENTAR, "Lekker litt"}});
    shell::glo().Filter = QString();
    shell::glo().Bygning_nr = QString();
    shell::glo().Serienummer = QString();
    shell::glo().Konto = QString();
    // The first word is part of the name and is found in lower case. The next three occur only in
    // memos and must list nothing. The empty word at the end brings the row back, which shows that
    // the filter was what hid it.
    const struct {
        const char* word;
        int rows;
    } cases[] = {{"sirkulasjon", 1}, {"rustfritt", 0}, {"SMØRES", 0}, {"lekker", 0}, {"", 1}};
    for (const auto& [id, name] : {std::pair{fdv::ids::BrowFDV_Objekt, "BrowFDV_Objekt"},
                                   std::pair{fdv::ids::BrowFDV_ObjektBygning, "BrowFDV_ObjektBygning"}}) {
        SCOPED_TRACE(name);
        ui::BrowseWindow* list = callList(id, QString::fromLatin1(name));
        ASSERT_NE(list, nullptr);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.word);
            list->filterEdit()->setText(QString::fromUtf8(c.word));
            QTest::keyClick(list->filterEdit(), Qt::Key_Return);
            settleUntil([&] { return list->model().rowCount() == c.rows; });
            EXPECT_EQ(list->model().rowCount(), c.rows);
        }
        // Closed before the next list is called, so each list is tested with no other window open.
        closeWindows();
    }
}

// Highlighting a row by building leaves its serial number in the shell's globals, and the ID tab
// then uses that as its filter.
TEST_F(FdvObjectsTest, AnObjectHighlightedByBuildingIsShownInEveryBuildingByItsId)
{
    object("        100", "", "PUMPE", "31");
    object("        100", "101", "VIFTE", "22");
    object("        200", "", "PUMPE", "32");
    ui::BrowseWindow* list = callList(fdv::ids::BrowFDV_ObjektBygning, "BrowFDV_ObjektBygning");
    ASSERT_NE(list, nullptr);
    // The first row in building order is the pump in building 100.
    list->setCurrentRow(0);
    settleUntil([] { return false; }, 50);
    EXPECT_EQ(shell::glo().Serienummer.text(), "PUMPE");
    list->tabs()->setCurrentIndex(1);
    // Two of the three objects are pumps, so the fan must be gone before the rows are compared.
    settleUntil([&] { return list->model().rowCount() == 2; });
    EXPECT_EQ(objectsShown(list), QStringList({"100//PUMPE", "200//PUMPE"}));
}

// Picking a register object copies what describes the type, such as name, lifetime, interval and
// cost, and must leave alone what belongs to this one installation: its date and its comment.
TEST_F(FdvObjectsTest, PickingFromTheRegisterFillsTheCatalogueDataAndKeepsTheInstallation)
{
    addRow(Tables::FDV_objekt, {{FDV::SERIENUMMER, "PUMPE"},
                                {FDV::BETEGNELSE, "Sirkulasjonspumpe"},
                                {FDV::NS3453, "31"},
                                {FDV::LEVETID, 15},
                                {FDV::VEDLIKEHOLDSINTERVALL, 6},
                                {FDV::ENHET_VEDLIKEHOLDSINTERVALL, "Måned"},
                                {FDV::UTSKIFTINGSKOSTNAD, 9000}});
    object("        100", "", "NY", "");
    {
        // Gives the object a date and a comment of its own, which the register row lacks. The
        // update starts from the stored row, so the other fields are written back as they were.
        auto c = newContext();
        data::FileManager& f = c->data().file(Tables::Bygning_FDV_objekt);
        f.record() = storedObject("NY");
        f.record().set(B_F::INSTALLERT_DATO, 80000);
        f.record().set(B_F::KOMMENTAR, "Egen kommentar");
        ASSERT_EQ(f.update(), data::Result::Ok);
    }
    ui::FormWindow* form = openObject("NY");
    ASSERT_NE(form, nullptr);
    // The register holds only this ID, so the chooser's single row is the one picked below.
    form->record().set(B_F::SERIENUMMER, "PUMPE");
    press(form, "Tabell over snadard FDV-objekter");
    ui::BrowseWindow* chooser = nullptr;
    settleUntil([&] { return (chooser = test::windowOf<ui::BrowseWindow>("BrowFDV_Objekt")) != nullptr; });
    ASSERT_NE(chooser, nullptr);
    ui::BrowseWindow* rows = chooser;
    // The chooser window can exist before its rows are read. Without a current record there would
    // be nothing for the choose button to hand back.
    settleUntil([&] { return rows->currentRecord() != nullptr; });
    press(rows, "&Velg");
    settleUntil([&] { return form->record().text(B_F::BETEGNELSE) == "Sirkulasjonspumpe"; });
    const Record& r = form->record();
    EXPECT_EQ(r.text(B_F::BETEGNELSE), "Sirkulasjonspumpe");
    EXPECT_EQ(r.number(B_F::LEVETID), 15);
    EXPECT_EQ(r.text(B_F::ENHET_VEDLIKEHOLDSINTERVALL), "Måned");
    EXPECT_EQ(r.number(B_F::UTSKIFTINGSKOSTNAD), 9000);
    // These two come from the update above. A copy of the whole register record would have
    // overwritten them.
    EXPECT_EQ(r.number(B_F::INSTALLERT_DATO), 80000);
    EXPECT_EQ(r.text(B_F::KOMMENTAR), "Egen kommentar");
    // The control is checked as well as the record, since a filled record does not prove that the
    // form shows it.
    EXPECT_EQ(form->control<QLineEdit>(B_F::BETEGNELSE)->text(), "Sirkulasjonspumpe");
}

// Copies a building's object to the common register in three situations: the ID is new, it exists
// and replacing is declined, or it exists and replacing is accepted.
TEST_F(FdvObjectsTest, TransferAddsANewIdAndReplacesAnOldOneOnlyWhenTold)
{
    object("        100", "", "PUMPE", "31", "Pumpe i kjeller");
    // Answer 2 declines and 1 accepts. When declined, the question itself is the last message;
    // when accepted, the message of the update follows it. The field stored is the name the
    // register must hold afterwards.
    const struct {
        const char* name;
        bool registered;
        int answer; // to the replace question; 0 when none is asked
        const char* told;
        const char* stored;
    } cases[] = {
        {"new", false, 0, "Nytt FDV-objekt er lagret!", "Pumpe i kjeller"},
        {"declined", true, 2, "FDV-objekt finnes fra før, skal det erstattes?", "Gammel"},
        {"replaced", true, 1, "FDV-objekt er oppdatert!", "Pumpe i kjeller"},
    };
    for (const auto& c : cases) {
        // Empties the register so that each case starts alike. A row is removed by placing it in a
        // file buffer first, here in a fresh context for every row.
        for (const Record& r : storedRows(Tables::FDV_objekt, FDV::FDV_OBJEKT_KEY1)) {
            auto ctx = newContext();
            ctx->data().file(Tables::FDV_objekt).record() = r;
            ASSERT_EQ(ctx->data().file(Tables::FDV_objekt).remove(), data::Result::Ok);
        }
        // The old row differs in name, to show whether it was replaced, and has a date that must
        // survive either way.
        if (c.registered)
            addRow(Tables::FDV_objekt,
                   {{FDV::SERIENUMMER, "PUMPE"}, {FDV::BETEGNELSE, "Gammel"}, {FDV::INSTALLERT_DATO, 1234}});
        messages.clear();
        // Queued before the button is pressed, because the question comes up during the press.
        // With 0 nothing is queued.
        if (c.answer)
            messages.answer(c.answer);
        ui::FormWindow* form = openObject("PUMPE");
        ASSERT_NE(form, nullptr);
        press(form, "Overfør til fellesregister for FDV-objekter");
        EXPECT_EQ(lastAsked(messages), QString::fromUtf8(c.told)) << c.name;
        const auto stored = storedRows(Tables::FDV_objekt, FDV::FDV_OBJEKT_KEY1);
        // One row in every case: replacing must change the old row and not add a second with the
        // same ID.
        ASSERT_EQ(stored.size(), 1u) << c.name;
        EXPECT_EQ(stored[0].text(FDV::BETEGNELSE), QString::fromUtf8(c.stored)) << c.name;
        // What the copy does not cover keeps its stored value.
        EXPECT_EQ(stored[0].number(FDV::INSTALLERT_DATO), c.registered ? 1234 : 0) << c.name;
        form->cancel();
        closeWindows();
    }
}

// Goes through the rights on measures step by step while the same form stays open. With 1
// generating is refused, with 2 it works but deleting is refused, and with 3 deleting works too.
TEST_F(FdvObjectsTest, GenerationAndDeletionObeyTheRightsOnMeasuresAndTellTheTrueCount)
{
    object("        100", "", "PUMPE", "31");
    const qint32 tomorrow = platform::todayDayNumber() + 1;
    {
        auto c = newContext();
        data::FileManager& f = c->data().file(Tables::Bygning_FDV_objekt);
        f.record() = storedObject("PUMPE");
        // Installed tomorrow, with a lifetime of 10 and an interval of one "År", the object gets
        // the 11 measures expected below. The date is reckoned from today, so the count does not
        // depend on the day the test runs.
        f.record().set(B_F::INSTALLERT_DATO, tomorrow);
        f.record().set(B_F::LEVETID, 10);
        f.record().set(B_F::VEDLIKEHOLDSINTERVALL, 1);
        f.record().set(B_F::ENHET_VEDLIKEHOLDSINTERVALL, "År");
        ASSERT_EQ(f.update(), data::Result::Ok);
    }
    setRights("Tiltak", 1);
    ui::FormWindow* form = openObject("PUMPE");
    ASSERT_NE(form, nullptr);
    auto* generate = form->findChild<QPushButton*>("generer");
    auto* remove = form->findChild<QPushButton*>("slettGenererte");
    // The button is enabled even without the right to write. The refusal comes as a message when
    // it is clicked.
    ASSERT_TRUE(generate->isEnabled());
    generate->click();
    EXPECT_EQ(lastAsked(messages), "Du har ikke skrivetilgang til tiltak!");
    EXPECT_TRUE(storedRows(Tables::Tiltak, TIT::TILTAK_KEY1).empty());

    // Changed under the open form. The next click must go by the new value, so the rights cannot
    // be kept from when the form was opened.
    setRights("Tiltak", 2);
    generate->click();
    // The spaces before the number are part of the message and must match.
    EXPECT_EQ(lastAsked(messages), "  11 Tiltak opprettet!");
    EXPECT_EQ(storedRows(Tables::Tiltak, TIT::TILTAK_KEY1).size(), 11u);
    auto* measures = form->findChild<ui::BrowseWindow*>("tiltak");
    ASSERT_NE(measures, nullptr);
    // The form's own list of measures has to catch up with what was just stored.
    settleUntil([&] { return measures->model().rowCount() == 11; });
    EXPECT_EQ(measures->model().rowCount(), 11);

    // The right is still 2 here, enough to create measures but not to delete them.
    remove->click();
    EXPECT_EQ(lastAsked(messages), "Du har ikke slettetilgang til tiltak!");
    setRights("Tiltak", 3);
    remove->click();
    EXPECT_EQ(lastAsked(messages), "  11 Tiltak slettet!");
    EXPECT_TRUE(storedRows(Tables::Tiltak, TIT::TILTAK_KEY1).empty());
    // The first form must be gone before the next is opened, since the fixture finds a form by its
    // name and could otherwise return the old one.
    form->cancel();
    closeWindows();

    // Nothing runs from a form that only shows.
    ui::FormWindow* view = openObject("PUMPE", ui::View);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->findChild<QPushButton*>("generer")->isEnabled());
    EXPECT_FALSE(view->findChild<QPushButton*>("slettGenererte")->isEnabled());
}

// The box starts ticked when the dataset has a price rise, and a refresh of the controls must not
// tick it again once the user has cleared it.
TEST_F(FdvObjectsTest, AnUntickedPriceAdjustmentHoldsWhileTheFormIsOpen)
{
    data::DataLayer::currentDataset().set(DAT::PRISSTIGNING, 2.5);
    object("        100", "", "PUMPE", "31");
    ui::FormWindow* form = openObject("PUMPE");
    ASSERT_NE(form, nullptr);
    auto* adjust = form->findChild<QCheckBox*>("prisendring");
    ASSERT_TRUE(adjust->isChecked());
    adjust->setChecked(false);
    form->refreshControls();
    EXPECT_FALSE(adjust->isChecked());
    // The rate is shown with a decimal comma and two decimals: 2.5 becomes "2,50 %".
    EXPECT_EQ(form->findChild<QLabel*>("prisstigning")->text(), "2,50 %");
}

// The pump has one log entry, one document and two measures; the fan in the same building has one
// measure. Deleting the pump must count and take only its own.
TEST_F(FdvObjectsTest, DeletingAnObjectSaysWhatGoesWithItAndTakesItAll)
{
    object("        100", "", "PUMPE", "31");
    object("        100", "", "VIFTE", "31");
    addRow(Tables::Log, {{LOG::AAR, "2024"},
                         {LOG::LOG_NR, 1},
                         {LOG::BYGNING_NR, "        100"},
                         {LOG::SERIENUMMER_BYGNING, "PUMPE"}});
    // A document of a building's object is linked by building and SERIENUMMER_BYGNING, while one
    // of a register object is linked by SERIENUMMER.
    addRow(Tables::Dokumenter, {{DOK::AAR, "2024"},
                                {DOK::BYGNING_NR, "        100"},
                                {DOK::SERIENUMMER_BYGNING, "PUMPE"},
                                {DOK::BESKRIVELSE, "Manual"}});
    addRow(Tables::Tiltak, {{TIT::AAR, "2024"},
                            {TIT::NUMMER, 1},
                            {TIT::BYGNING_NR, "        100"},
                            {TIT::SERIENUMMER, "PUMPE"}});
    addRow(Tables::Tiltak, {{TIT::AAR, "2024"},
                            {TIT::NUMMER, 2},
                            {TIT::BYGNING_NR, "        100"},
                            {TIT::SERIENUMMER, "PUMPE"}});
    // Same building but another object, so a deletion that went by building alone would wrongly
    // take this one.
    addRow(Tables::Tiltak, {{TIT::AAR, "2024"},
                            {TIT::NUMMER, 3},
                            {TIT::BYGNING_NR, "        100"},
                            {TIT::SERIENUMMER, "VIFTE"}});
    // Both answers are queued before the form is opened, since the first question is asked while
    // it opens.
    messages.answer({1, 1});
    ui::FormWindow* form = openObject("PUMPE", ui::Delete);
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(messages.asked().isEmpty());
    // Only the first line is compared, the one with the counts.
    EXPECT_EQ(messages.asked().first().lines().first(),
              "FDV-objektet har 1 loggføring(er), 1 dokument(er), 2 tiltak.");
    press(form, "OK");
    settleUntil([&] { return storedRows(Tables::Bygning_FDV_objekt, B_F::FDV_OBJEKT_KEY1).size() == 1; });
    EXPECT_EQ(storedRows(Tables::Bygning_FDV_objekt, B_F::FDV_OBJEKT_KEY1).size(), 1u);
    EXPECT_TRUE(storedRows(Tables::Log, LOG::LOG_KEY1).empty());
    EXPECT_TRUE(storedRows(Tables::Dokumenter, DOK::DOKUMENT_KEY1).empty());
    // What is left is the fan's measure: three were stored and two went with the pump.
    EXPECT_EQ(storedRows(Tables::Tiltak, TIT::TILTAK_KEY1).size(), 1u);
}

// Follows the register from the full list, through the choice of a building part, to the documents
// of the highlighted object.
TEST_F(FdvObjectsTest, TheRegisterListsAPartsObjectsAndAnObjectsDocuments)
{
    addRow(Tables::NS3453, {{N53::KONTO, "31"}, {N53::KONTOTEKST, "Sanitær"}});
    addRow(Tables::NS3453, {{N53::KONTO, "32"}, {N53::KONTOTEKST, "Varme"}});
    addRow(Tables::FDV_objekt, {{FDV::SERIENUMMER, "PUMPE"}, {FDV::NS3453, "32"}});
    addRow(Tables::FDV_objekt, {{FDV::SERIENUMMER, "KRAN"}, {FDV::NS3453, "31"}});
    addRow(Tables::FDV_objekt, {{FDV::SERIENUMMER, "VIFTE"}, {FDV::NS3453, "32"}});
    addRow(Tables::Dokumenter,
           {{DOK::AAR, "2024"}, {DOK::SERIENUMMER, "PUMPE"}, {DOK::BESKRIVELSE, "Manual"}});
    ui::BrowseWindow* list = callList(fdv::ids::BrowFDV_Objekt, "BrowFDV_Objekt");
    ASSERT_NE(list, nullptr);
    QWidget* window = list->window();
    settleUntil([&] { return list->model().rowCount() == 3; });
    // Column 1 holds the serial number. The rows come in ID order, not in the order they were
    // added.
    EXPECT_EQ(column(list, 1), QStringList({"KRAN", "PUMPE", "VIFTE"}));
    auto* part = window->findChild<QComboBox*>();
    ASSERT_NE(part, nullptr);
    // An entry is the account, two spaces and its text. The text must match an entry exactly to
    // select it.
    part->setCurrentText("32  Varme");
    // Choosing from code does not emit activated, which Qt keeps for choices by the user, so it is
    // raised by hand.
    emit part->activated(part->currentIndex());
    settleUntil([&] { return list->model().rowCount() == 2; });
    EXPECT_EQ(column(list, 1), QStringList({"PUMPE", "VIFTE"}));
    // With part 32 chosen the first row is PUMPE, the object that has the document; in the full
    // list it would have been KRAN.
    list->setCurrentRow(0);
    pickTab(window, "Dokumenter");
    auto* documents = window->findChild<ui::BrowseWindow*>("dokumenter");
    ASSERT_NE(documents, nullptr);
    settleUntil([&] { return documents->model().rowCount() == 1; });
    EXPECT_EQ(column(documents), QStringList{"Manual"});
}

TEST_F(FdvObjectsTest, ANewRegisterObjectHasNoDocumentsTabAndShowsItsSuppliersAddress)
{
    // The supplier and the object are given different web addresses, so the checks below can tell
    // which one the form shows and opens: it is the supplier's.
    addRow(Tables::Lever, {{LEV::LEVER_NR, "L1"}, {LEV::NAVN, "Rør AS"}, {LEV::URL, "https://ror.example"}});
    addRow(Tables::FDV_objekt, {{FDV::SERIENUMMER, "PUMPE"},
                                {FDV::LEVER_NR, "L1"},
                                {FDV::URL, "https://annen"},
                                {FDV::VEDLIKEHOLDSKOSTNAD, 1200},
                                {FDV::DRIFTSKOSTNAD, 300}});
    Record blank(data::Catalogue::instance().table(Tables::FDV_objekt.id));
    ui::FormWindow* fresh = callForm(fdv::FormFDV_objekt, "FormFDV_objekt", ui::Insert, blank);
    ASSERT_NE(fresh, nullptr);
    QTabWidget* tabs = fresh->tabs();
    // Documents is the last tab. It is hidden for an object not yet stored and visible for the
    // stored one below.
    EXPECT_FALSE(tabs->isTabVisible(tabs->count() - 1));
    fresh->cancel();
    closeWindows();
    const auto rows = storedRows(Tables::FDV_objekt, FDV::FDV_OBJEKT_KEY1);
    ui::FormWindow* form = callForm(fdv::FormFDV_objekt, "FormFDV_objekt", ui::Change, rows[0]);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->tabs()->isTabVisible(form->tabs()->count() - 1));
    EXPECT_EQ(form->findChild<QLabel*>("leverandorUrl")->text(), "https://ror.example");
    // The yearly cost is the sum of maintenance and operation: 1200 + 300 = 1500, and 2000 + 300 =
    // 2300 after the edit.
    EXPECT_EQ(form->findChild<QLabel*>("aarskostnad")->text(), "1500");
    auto* maintenance = form->control<QLineEdit>(FDV::VEDLIKEHOLDSKOSTNAD);
    maintenance->setText("2000");
    // Setting the text from code clears the modified mark and does not emit editingFinished. Both
    // are supplied here so that the form sees a finished edit by the user.
    maintenance->setModified(true);
    emit maintenance->editingFinished();
    EXPECT_EQ(form->findChild<QLabel*>("aarskostnad")->text(), "2300");
    press(form, "Sart web-leser med angitt URL");
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened[0].toString(), "https://ror.example");
}

// Takes a typed date all the way to the stored row, where it is held as a day number.
TEST_F(FdvObjectsTest, TheRegisterFormSetsTheInstallationDate)
{
    addRow(Tables::FDV_objekt, {{FDV::SERIENUMMER, "PUMPE"}});
    const auto rows = storedRows(Tables::FDV_objekt, FDV::FDV_OBJEKT_KEY1);
    ui::FormWindow* form = callForm(fdv::FormFDV_objekt, "FormFDV_objekt", ui::Change, rows[0]);
    ASSERT_NE(form, nullptr);
    QLineEdit* installed = test::formControl(form, "Installert dato:");
    ASSERT_NE(installed, nullptr);
    test::typeOver(installed, "15.03.2021");
    // Leaving the field finishes the edit before OK is pressed.
    QTest::keyClick(installed, Qt::Key_Tab);
    press(form, "OK");
    EXPECT_EQ(storedRows(Tables::FDV_objekt, FDV::FDV_OBJEKT_KEY1).front().number(FDV::INSTALLERT_DATO),
              platform::dayNumber(QDate(2021, 3, 15)));
}

} // namespace

namespace {

// "Ny" in the list while no building is chosen starts the object as the list primed it, without a building:
// the form shows the building and offers no lookup of its own, and stores the object as it stands.
TEST_F(FdvObjectsTest, ANewObjectWithoutABuildingIsStoredAsTheListPrimedIt)
{
    // No building is chosen in the shell, so the list has none to prime the new object with.
    shell::glo().Bygning_nr = QString();
    ui::BrowseWindow* list = callList(fdv::ids::BrowFDV_ObjektBygning, "BrowFDV_ObjektBygning");
    ASSERT_NE(list, nullptr);
    list->insertButton()->click();
    ui::FormWindow* form = nullptr;
    ASSERT_TRUE(settleUntil(
        [&] { return (form = test::windowOf<ui::FormWindow>("FormBygning_FDV_objekt")) != nullptr; }));
    auto* building = form->control<QLineEdit>(B_F::BYGNING_NR);
    ASSERT_NE(building, nullptr);
    EXPECT_TRUE(building->isReadOnly());
    // The building cannot be typed, and no button may offer to look one up either.
    for (QToolButton* b : form->findChildren<QToolButton*>())
        EXPECT_NE(b->toolTip(), "Tabell bygninger");
    auto* serial = form->control<QLineEdit>(B_F::SERIENUMMER);
    serial->setFocus();
    QTest::keyClicks(serial, "PUMPE");
    QTest::keyClick(serial, Qt::Key_Tab);
    // Cleared just before OK, so that a message seen afterwards can only come from the storing.
    messages.clear();
    // The form may be deleted as it closes. The guarded pointer then turns null, so the wait below
    // never touches a dead window; a form that is only hidden counts as closed too.
    const QPointer<ui::FormWindow> alive(form);
    press(form, "OK");
    settleUntil([&] { return !alive || !alive->isVisible(); });
    EXPECT_EQ(lastAsked(messages), QString());
    const auto rows = storedRows(Tables::Bygning_FDV_objekt, B_F::FDV_OBJEKT_KEY1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(B_F::BYGNING_NR), QString());
    EXPECT_EQ(rows[0].text(B_F::SERIENUMMER), "PUMPE");
}

// The object's two condition grades offer each grade with what it means, and store the grade alone.
TEST_F(FdvObjectsTest, TheConditionGradesShowEachGradeWithItsDescription)
{
    // One grade of type T and one of type K. Both boxes must offer the first and neither the
    // second, so the type decides what is listed.
    addRow(Tables::NS3424,
           {{NS24::TYPE, "T"}, {NS24::GRAD, "2"}, {NS24::BESKRIVELSE, "Vesentlige symptomer"}});
    addRow(Tables::NS3424, {{NS24::TYPE, "K"}, {NS24::GRAD, "1"}, {NS24::BESKRIVELSE, "Små konsekvenser"}});
    Record blank(data::Catalogue::instance().table(Tables::Bygning_FDV_objekt.id));
    ui::FormWindow* form = callForm(fdv::FormBygning_FDV_objekt, "FormBygning_FDV_objekt", ui::Insert, blank);
    ASSERT_NE(form, nullptr);
    for (const data::FieldRef grade : {B_F::TILSTANDSGRAD_FUNKSJON, B_F::TILSTANDSGRAD_TEKNISK}) {
        auto* box = form->control<QComboBox>(grade);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(test::itemsOf(box), (QStringList{"", "2 - Vesentlige symptomer"}));
        // Entry 0 is the blank one, so entry 1 is grade 2. The record must then hold "2" and not
        // the whole text shown.
        test::pick(box, 1);
        EXPECT_EQ(form->record().text(grade), "2");
        // The meaning is found as a label under the box's own parent, so the two must share a
        // parent widget that holds no other label before it.
        QLabel* meaning = box->parentWidget()->findChild<QLabel*>();
        ASSERT_NE(meaning, nullptr);
        EXPECT_EQ(meaning->text(), "Vesentlige symptomer")
            << "what the chosen grade means, beside it at once";
    }
}

} // namespace

namespace {

// Drops a picture on the form, checks the caption taken from the file name, saves, and then blanks
// both picture and caption.
TEST_F(FdvObjectsTest, ADroppedPictureIsStoredWithItsNameAndCanBeBlanked)
{
    object("        100", "", "PUMPE", "31");
    // The caption is the name up to the first dot: "pumpe.front.png" gives "pumpe".
    const QString path = dataset.dataDir() + "/pumpe.front.png";
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    // A real image is written, since the drop has to find a picture in the file.
    ASSERT_TRUE(image.save(path));
    ui::FormWindow* form = openObject("PUMPE");
    ASSERT_NE(form, nullptr);
    auto* blank = form->findChild<QToolButton*>("slettBilde");
    ASSERT_NE(blank, nullptr);
    // With no picture there is nothing to blank. The button is enabled once the drop has filled
    // the record.
    EXPECT_FALSE(blank->isEnabled());
    auto* picture = form->findChild<QLabel*>("bilde");
    const auto drops = picture->findChildren<ui::FileDrop*>();
    ASSERT_EQ(drops.size(), 1);
    drops[0]->drop({QUrl::fromLocalFile(path)});
    EXPECT_FALSE(form->record().picture(B_F::BILDE).isEmpty());
    EXPECT_EQ(form->record().text(B_F::BILLEDTEKST), "pumpe");
    EXPECT_TRUE(blank->isEnabled());
    // Saving leaves the form open, so what is blanked next is a picture already stored. The checks
    // after it look at the form's record, not at the stored row.
    ASSERT_TRUE(form->save(false));
    blank->click();
    EXPECT_TRUE(form->record().picture(B_F::BILDE).isEmpty());
    EXPECT_TRUE(form->record().text(B_F::BILLEDTEKST).isEmpty());
}

} // namespace
