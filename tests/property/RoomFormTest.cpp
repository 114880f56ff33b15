/*
 * Drives the room form and the room list as a user would, against stored rows, and checks what
 * ends up on screen, in the calling context and in the tables. The helpers carry the flow: addRow
 * and room store rows, openRoom fills a new context's buffers and opens the form through call, the
 * test types and presses buttons, and storedRoom reads the result back. Windows are looked up by
 * name, so a form should be closed before the next one of the same name is opened. The shell
 * globals and the list of called lease forms outlast a single test, so they are reset explicitly.
 */
#include "property/Rooms.h"

#include "lease/core/LeaseProcedureIds.h"

#include "shell/Globals.h"
#include "tests/support/TypedKeys.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace eira;
using data::Record;
using test::settleUntil;
using test::windowOf;

namespace {

// Building numbers as they are stored: right-aligned with blanks to nine characters. The form
// shows only the digit, so tests compare the record with these constants and the edit field with
// "1" or "2".
const QString kB1 = QStringLiteral("        1");
const QString kB2 = QStringLiteral("        2");

// The lease subsystem's forms as stand-ins: each notes its name and the lease it was given.
QStringList leaseFormsCalled;
// Both parameters are taken by value because this is a coroutine: they live in its frame, where
// references could dangle after a suspension. The noted text is the name, a blank and the lease
// number from the context's lease buffer, for example "Leieavtale 7", so it proves which row the
// caller had put there.
QCoro::Task<> noteLeaseForm(std::shared_ptr<ui::Context> c, QString name)
{
    leaseFormsCalled << name + QLatin1Char(' ') +
                            QString::number(c->record(Tables::Leieavtale).number(L_A::AVTALE_NR));
    c->answer(ui::Cancelled);
    co_return;
}
// Not a coroutine itself: it hands on the task of noteLeaseForm. A registered procedure receives
// only the context, so each form name needs its own small function.
QCoro::Task<> standInTenantForm(std::shared_ptr<ui::Context> c)
{
    return noteLeaseForm(std::move(c), QStringLiteral("Leietaker"));
}
QCoro::Task<> standInLeaseRoomForm(std::shared_ptr<ui::Context> c)
{
    return noteLeaseForm(std::move(c), QStringLiteral("Leieavtale rom"));
}
QCoro::Task<> standInLeaseForm(std::shared_ptr<ui::Context> c)
{
    return noteLeaseForm(std::move(c), QStringLiteral("Leieavtale"));
}

// Fixture for the room windows. Tests store rows first, then open a window, because the buffers
// are filled from the tables at the moment of opening.
class RoomWindowTest : public test::WindowFixture {
protected:
    // Reset both before and after: the globals belong to the process, so a value left by an
    // earlier test must not reach this one, nor this one's value a later test.
    RoomWindowTest() { resetGlobals(); }
    ~RoomWindowTest() override { resetGlobals(); }
    static void resetGlobals()
    {
        shell::glo().Skjul_avsluttet = 0;
        shell::glo().Kalkuler_rom = 0;
    }

    // Stores one room straight through the data layer, without the form and its rules, so a test
    // can also store combinations the form would correct. The pairs in more are set last and
    // therefore win over the fixed fields. A failed insert ends only this helper, though the test
    // is still marked as failed.
    void room(const QString& building, const char* nr, const char* name = "", double gross = 0,
              std::initializer_list<std::pair<data::FieldRef, QVariant>> more = {})
    {
        auto c = newContext();
        data::FileManager& file = c->data().file(Tables::Rom);
        file.prime();
        file.record().set(ROM::BYGNING_NR, building);
        file.record().set(ROM::ROM_NR, nr);
        file.record().set(ROM::ROMNAVN, QString::fromUtf8(name));
        file.record().set(ROM::BRUTTO_AREAL, gross);
        for (const auto& [field, value] : more)
            file.record().set(field, value);
        ASSERT_EQ(file.insert(), data::Result::Ok);
    }
    // The stored room, read as the list would show it.
    std::optional<Record> storedRoom(const QString& building, const char* nr)
    {
        // Goes through all stored rooms in key order instead of fetching by key, so no context's
        // buffer is touched. The building number is put through clipText before the comparison;
        // the room number is compared as given.
        for (Record& r : storedRows(Tables::Rom, ROM::ROM_KEY1))
            if (r.text(ROM::BYGNING_NR) == Record::clipText(building) && r.text(ROM::ROM_NR) == nr)
                return r;
        return std::nullopt;
    }

    // Calls a window on the context with a request, as a list or form would, and waits for it.
    template <class W = ui::FormWindow>
    W* call(const std::shared_ptr<ui::Context>& c, ui::ProcedureFunction procedure, quint8 request,
            const QString& name)
    {
        // Starts the procedure and then lets events run until one of two things happens: the named
        // window exists, or the context has been answered Cancelled. The second way out covers
        // procedures that end without a window, such as a refused delete, and yields null. Callers
        // therefore check the pointer before using it.
        ui::call(c, procedure, request);
        W* window = nullptr;
        settleUntil(
            [&] { return (window = windowOf<W>(name)) != nullptr || c->response() == ui::Cancelled; });
        return window;
    }
    // The room form on a context whose buffers hold the building and the room.
    ui::FormWindow* openRoom(quint8 request, const QString& building, const char* nr = "")
    {
        // A new context for each opening keeps buffers and response of the previous form out of
        // this one. It stays in the member so that the test can read the response after the form
        // has closed.
        context = newContext();
        Record& b = context->record(Tables::Bygning);
        b.set(BYG::BYGNING_NR, building);
        // The result is left unchecked on purpose of use: several tests store a room without any
        // building row, and the form must open for them too.
        context->data().file(Tables::Bygning).tryFetch(BYG::BYGNING_KEY1);
        Record& r = context->record(Tables::Rom);
        r.clear();
        // An insert gets an empty room that knows only its building, as the list would pass it.
        // The other requests get a copy of the stored row, since the form works on the record in
        // the buffer.
        if (request == ui::Insert) {
            r.set(ROM::BYGNING_NR, building);
        } else {
            std::optional<Record> stored = storedRoom(building, nr);
            // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
            // function has to return a pointer.
            EXPECT_TRUE(stored.has_value()) << nr;
            if (stored)
                r = *stored;
        }
        return call(context, property::FormRom, request, "FormRom");
    }

    // Finds a box by its exact caption, so a changed caption is reported here with the text that
    // was looked for.
    static QCheckBox* box(QWidget* w, const QString& text)
    {
        for (QCheckBox* b : w->findChildren<QCheckBox*>())
            if (b->text() == text)
                return b;
        ADD_FAILURE() << "no box " << text.toStdString();
        return nullptr;
    }
    static bool tabEnabled(ui::FormWindow* form, const QString& title)
    {
        for (int i = 0; i < form->tabs()->count(); ++i)
            if (form->tabs()->tabText(i) == title)
                return form->tabs()->isTabEnabled(i);
        // The failure is needed besides the return value: without it, EXPECT_FALSE on a misspelt
        // title would pass.
        ADD_FAILURE() << "no tab " << title.toStdString();
        return false;
    }
    // The texts of the message boxes in the order they were asked. Comparing the whole list also
    // proves that no further box came up.
    QStringList askedTexts() const
    {
        QStringList texts;
        for (const auto& m : messages.asked())
            texts << m.text;
        return texts;
    }

    // The context of the window opened last. It holds the buffers the window works on and the
    // response it leaves.
    std::shared_ptr<ui::Context> context;
};

// The bar is part of the text as the message box receives it, so it is compared unchanged.
const QString kVeto = QStringLiteral("Et rom som ikke er utleibart,|kan ikke inngå i nettoareal!");

} // namespace

// Follows one room from insert to change in the same window. The first save must switch the form
// over to changing, or the final OK would try to insert the room a second time.
TEST_F(RoomWindowTest, ANewRoomTakesItsBuildingsFlagsAndOpensItsTabsAfterTheFirstSave)
{
    // Two flags set and one cleared, so the test tells copying from the building apart from simply
    // ticking every box.
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, kB1},
                             {BYG::BYGGNAVN, "Hall"},
                             {BYG::VENTILASJON, 1},
                             {BYG::KJOLING, 1},
                             {BYG::BRANN_VARSLING, 0}});
    ui::FormWindow* form = openRoom(ui::Insert, kB1);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Rom");
    EXPECT_EQ(form->actionMessage()->text(), "Ny post vil bli lagret");
    EXPECT_TRUE(box(form, "Ventilasjon")->isChecked());
    EXPECT_TRUE(box(form, "Kjøling")->isChecked());
    EXPECT_FALSE(box(form, "Brannvarsling")->isChecked());
    EXPECT_EQ(form->findChild<QLabel*>("byggnavn")->text(), "Hall");
    // These tabs hold lists that belong to a room, and before the first save there is no stored
    // room for them to refer to.
    EXPECT_FALSE(tabEnabled(form, "Dokumenter"));
    EXPECT_FALSE(tabEnabled(form, "Leieavtaler"));

    test::typeInto(form->control<QLineEdit>(ROM::ROM_NR), "101");
    test::typeInto(form->control<QLineEdit>(ROM::ROMNAVN), "Kontor");
    press(form, "Lagre uten å lukke vinduet");
    EXPECT_EQ(form->actionMessage()->text(), "Posten vil bli endret");
    EXPECT_TRUE(tabEnabled(form, "Dokumenter"));
    EXPECT_TRUE(tabEnabled(form, "Leieavtaler"));
    test::typeInto(form->control<QLineEdit>(ROM::ROMNAVN), "Kontor 2");
    press(form, "OK");
    EXPECT_EQ(context->response(), ui::Completed);
    const std::vector<Record> rows = storedRows(Tables::Rom, ROM::ROM_KEY1);
    ASSERT_EQ(rows.size(), 1u) << "changed after the first save, not inserted twice";
    EXPECT_EQ(rows[0].text(ROM::ROMNAVN), "Kontor 2");
    EXPECT_EQ(rows[0].number(ROM::VENTILASJON), 1);
    // Nothing in the test types this value; the save itself has to put it in the row.
    EXPECT_EQ(rows[0].text(ROM::REG_IDENT), "VAKTER");
}

// Form and caller share one context and thus one building buffer. Any read of the building into
// that buffer would wipe out the caller's unsaved typing, which is what this test would notice.
TEST_F(RoomWindowTest, TheBuildingACallingFormEditsIsLeftAsItsUserTypedIt)
{
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, kB1}, {BYG::BYGGNAVN, "Hall"}, {BYG::KJOLING, 0}});
    room(kB1, "101");
    context = newContext();
    // What a building form holds while its user edits it: not stored yet.
    Record& b = context->record(Tables::Bygning);
    b.set(BYG::BYGNING_NR, kB1);
    // The fetch comes before the edits, since it fills the whole record and would overwrite them.
    ASSERT_TRUE(context->data().file(Tables::Bygning).tryFetch(BYG::BYGNING_KEY1));
    b.set(BYG::BYGGNAVN, "Hall (ikke lagret)");
    b.set(BYG::KJOLING, 1);
    context->record(Tables::Rom).clear();
    context->record(Tables::Rom).set(ROM::BYGNING_NR, kB1);
    ui::FormWindow* form = call(context, property::FormRom, ui::Insert, "FormRom");
    ASSERT_NE(form, nullptr);
    // The two sources differ on purpose: cooling is 0 in the table and 1 in the buffer, and the
    // box follows the buffer, while the name label follows the table.
    EXPECT_TRUE(box(form, "Kjøling")->isChecked()) << "the building as its form shows it";
    EXPECT_EQ(form->findChild<QLabel*>("byggnavn")->text(), "Hall") << "the stored name";
    // Refreshing, saving and cancelling are each a moment at which the form might look up the
    // building again, so all three are run before the buffer is checked.
    form->refreshControls();
    test::typeInto(form->control<QLineEdit>(ROM::ROM_NR), "102");
    press(form, "Lagre uten å lukke vinduet");
    press(form, "Avbryt");
    EXPECT_EQ(context->record(Tables::Bygning).text(BYG::BYGGNAVN), "Hall (ikke lagret)");
    EXPECT_EQ(context->record(Tables::Bygning).number(BYG::KJOLING), 1);
}

// The record holds the padded number and the field shows the bare one, so the form converts in
// both directions. Both are checked: first with the field left alone, then with another number
// typed.
TEST_F(RoomWindowTest, TheBuildingNumberIsTypedWithoutItsBlanksAndStoredWithThem)
{
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, kB1}, {BYG::BYGGNAVN, "Hall"}});
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, kB2}, {BYG::BYGGNAVN, "Skole"}});
    room(kB1, "101", "Kontor");
    ui::FormWindow* form = openRoom(ui::Change, kB1, "101");
    ASSERT_NE(form, nullptr);
    QLineEdit* building = form->control<QLineEdit>(ROM::BYGNING_NR);
    ASSERT_NE(building, nullptr);
    EXPECT_FALSE(building->isReadOnly());
    EXPECT_EQ(building->text(), "1");
    EXPECT_EQ(form->findChild<QLabel*>("byggnavn")->text(), "Hall");

    // Leaving the field unchanged still runs its handler. If the shown "1" were written back as it
    // stands, the saved room would no longer be found under the padded number.
    emit building->editingFinished(); // left as it shows
    press(form, "Lagre uten å lukke vinduet");
    EXPECT_TRUE(storedRoom(kB1, "101").has_value()) << "the room still belongs to its building";

    test::typeInto(building, "2");
    EXPECT_EQ(form->record().text(ROM::BYGNING_NR), kB2);
    EXPECT_EQ(building->text(), "2");
    EXPECT_EQ(form->findChild<QLabel*>("byggnavn")->text(), "Skole") << "the number names its building";
    press(form, "OK");
    EXPECT_EQ(context->response(), ui::Completed);
    // The building number is part of the room's key, so the change has to move the row: gone under
    // building 1, present under building 2 with its name kept.
    EXPECT_FALSE(storedRoom(kB1, "101").has_value());
    ASSERT_TRUE(storedRoom(kB2, "101").has_value());
    EXPECT_EQ(storedRoom(kB2, "101")->text(ROM::ROMNAVN), "Kontor");
}

// Three rules in turn, each building on the state the previous click left. The box "Fellesareal"
// stands for IKKE_NETTO_AREAL, whereas FELLESROM is a separate field.
TEST_F(RoomWindowTest, TheFlagRulesOfTheBoxes)
{
    room(kB1, "101", "Kantine", 40,
         {{ROM::FELLESROM, 1}, {ROM::OPPVARMET_AREAL, 1}, {ROM::OPPVARMINGS_MAATE, "Fjernvarme"}});
    ui::FormWindow* form = openRoom(ui::Change, kB1, "101");
    ASSERT_NE(form, nullptr);
    QLineEdit* method = form->findChild<QLineEdit*>("oppvarmingsMaate");
    EXPECT_TRUE(method->isEnabled());

    // Marking the room as not rentable also ticks "Fellesareal" and clears FELLESROM, without
    // asking anything.
    box(form, "Rommet er ikke utleibart!")->click();
    EXPECT_TRUE(box(form, "Fellesareal")->isChecked());
    EXPECT_EQ(form->record().number(ROM::FELLESROM), 0) << "no longer a common room";
    EXPECT_TRUE(messages.asked().isEmpty());

    // Unticking is refused as long as the room is not rentable: the message appears, and both the
    // box and the field go back to 1.
    box(form, "Fellesareal")->click();
    EXPECT_EQ(askedTexts(), QStringList{kVeto});
    EXPECT_TRUE(box(form, "Fellesareal")->isChecked()) << "ticked again";
    EXPECT_EQ(form->record().number(ROM::IKKE_NETTO_AREAL), 1);

    // The heating method only has meaning for a heated room, so unticking empties the field and
    // disables it.
    box(form, "Oppvarmet areal")->click();
    EXPECT_EQ(form->record().text(ROM::OPPVARMINGS_MAATE), "");
    EXPECT_FALSE(method->isEnabled());
    EXPECT_EQ(method->text(), "");
}

// The stored row contradicts the rule: heating 0, yet a method given. The form has to put that
// right on opening and not only when the box is clicked.
TEST_F(RoomWindowTest, ARoomThatIsNotHeatedLosesItsHeatingMethodAsItOpens)
{
    room(kB1, "102", "Lager", 20, {{ROM::OPPVARMET_AREAL, 0}, {ROM::OPPVARMINGS_MAATE, "Fjernvarme"}});
    ui::FormWindow* form = openRoom(ui::Change, kB1, "102");
    ASSERT_NE(form, nullptr);
    QLineEdit* method = form->findChild<QLineEdit*>("oppvarmingsMaate");
    EXPECT_EQ(method->text(), "");
    EXPECT_FALSE(method->isEnabled());
    QLineEdit* name = test::formControl(form, "Romnavn:");
    ASSERT_NE(name, nullptr);
    test::typeOver(name, "Kaldlager");
    // Tab leaves the field as a user would, so the typed name is taken over before OK is pressed.
    QTest::keyClick(name, Qt::Key_Tab);
    press(form, "OK");
    ASSERT_TRUE(storedRoom(kB1, "102").has_value());
    EXPECT_EQ(storedRoom(kB1, "102")->text(ROM::ROMNAVN), "Kaldlager");
    // The user changed only the name, but the method emptied on opening is saved along with it.
    EXPECT_EQ(storedRoom(kB1, "102")->text(ROM::OPPVARMINGS_MAATE), "");
}

// The same rule as on the box, now checked at save time, for a record that reached the forbidden
// combination without a click.
TEST_F(RoomWindowTest, TheVetoKeepsARoomThatIsNotLetOutOfTheNetArea)
{
    room(kB1, "101", "Lager");
    ui::FormWindow* form = openRoom(ui::Change, kB1, "101");
    ASSERT_NE(form, nullptr);
    // As a room from before might hold it: not let, yet inside the net area.
    form->record().set(ROM::IKKE_UTLEIBART, 1);
    form->record().set(ROM::IKKE_NETTO_AREAL, 0);
    form->refreshControls();
    for (const char* button : {"Lagre uten å lukke vinduet", "OK"}) {
        messages.clear();
        // The veto of the previous round has set the field back to 1, so the forbidden state is
        // made anew for each button.
        form->record().set(ROM::IKKE_NETTO_AREAL, 0);
        press(form, QString::fromUtf8(button));
        EXPECT_EQ(askedTexts(), QStringList{kVeto}) << button;
        EXPECT_TRUE(form->isVisible()) << button;
        EXPECT_TRUE(box(form, "Fellesareal")->isChecked()) << button;
        // Qt gives a widget focus only in the active window, and a test run may not get its window
        // activated. The focus is therefore required only when the form is active.
        EXPECT_TRUE(box(form, "Fellesareal")->hasFocus() || !form->isActiveWindow()) << button;
        EXPECT_EQ(storedRoom(kB1, "101")->number(ROM::IKKE_UTLEIBART), 0) << button << ": nothing saved";
    }
    // The last veto left the box ticked, so the combination is now allowed and the same button
    // saves.
    press(form, "OK");
    EXPECT_EQ(context->response(), ui::Completed);
    const Record stored = *storedRoom(kB1, "101");
    EXPECT_EQ(stored.number(ROM::IKKE_UTLEIBART), 1);
    EXPECT_EQ(stored.number(ROM::IKKE_NETTO_AREAL), 1);
}

// A room number must be unique within its building only. Building 1 has 101 and building 2 has
// 102, so in building 1 the first is refused and the second accepted.
TEST_F(RoomWindowTest, ANumberTheBuildingAlreadyHasIsRefused)
{
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, kB1}});
    room(kB1, "101");
    room(kB2, "102");
    ui::FormWindow* form = openRoom(ui::Insert, kB1);
    ASSERT_NE(form, nullptr);
    test::typeInto(form->control<QLineEdit>(ROM::ROM_NR), "101");
    press(form, "OK");
    EXPECT_EQ(askedTexts(), QStringList{"Bygningen har allerede et rom med dette nummeret!"});
    // The refusal keeps the form open with its contents, so only the number has to be typed again.
    EXPECT_TRUE(form->isVisible());
    test::typeInto(form->control<QLineEdit>(ROM::ROM_NR), "102"); // another building's number is free here
    press(form, "OK");
    EXPECT_EQ(context->response(), ui::Completed);
    EXPECT_TRUE(storedRoom(kB1, "102").has_value());
}

// The cases show the levels: with 1 the form only reads, 2 allows changing but not deleting, and 3
// allows deleting.
TEST_F(RoomWindowTest, RightsOnRoomsDecideWhatTheFormMayDo)
{
    room(kB1, "101");
    // Each case gives the rights level, the request, the message expected in the form and whether
    // OK is enabled.
    const test::RightsCase cases[] = {
        {1, ui::Change, "Kun lesetilgang!", false},    {2, ui::Change, "Posten vil bli endret", true},
        {2, ui::Delete, "Ikke slettetilgang!", false}, {3, ui::Delete, "Tast Ok for å slette", true},
        {1, ui::View, "Kun lesetilgang!", false},
    };
    for (const auto& c : cases) {
        setRights(QStringLiteral("Rom"), c.rights);
        // The Yes is queued before the form is called, because the warning comes up before the
        // window does.
        if (c.request == ui::Delete)
            messages.answer(1);
        ui::FormWindow* form = openRoom(c.request, kB1, "101");
        ASSERT_NE(form, nullptr) << c.rights;
        EXPECT_EQ(form->actionMessage()->text(), QString::fromUtf8(c.message)) << c.rights;
        EXPECT_EQ(form->okButton()->isEnabled(), c.ok) << c.rights;
        // A form opened to view has no save button at all, hence the check for null.
        if (form->saveButton()) {
            // Saving without closing makes sense only for a change. With rights 3 and a delete, OK
            // is enabled while this button is not.
            EXPECT_EQ(form->saveButton()->isEnabled(), c.ok && c.request == ui::Change) << c.rights;
        }
        // Closes the form before the next case, which would otherwise find this window under the
        // same name.
        press(form, "Avbryt");
    }

    // A delete answered No opens nothing; answered Yes and confirmed it deletes.
    setRights(QStringLiteral("Rom"), 4);
    messages.clear();
    messages.answer(2);
    EXPECT_EQ(openRoom(ui::Delete, kB1, "101"), nullptr);
    EXPECT_EQ(context->response(), ui::Cancelled);
    EXPECT_EQ(messages.last().title, "Advarsel");
    messages.answer(1);
    ui::FormWindow* form = openRoom(ui::Delete, kB1, "101");
    ASSERT_NE(form, nullptr);
    press(form, "OK");
    EXPECT_FALSE(storedRoom(kB1, "101").has_value());
}

// View mode has to hold in three places: the controls, the embedded lists and the write on OK.
TEST_F(RoomWindowTest, ViewModeWritesNothingAndItsListsRefuseUpdates)
{
    room(kB1, "101", "Kontor");
    ui::FormWindow* form = openRoom(ui::View, kB1, "101");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->saveButton(), nullptr);
    EXPECT_FALSE(box(form, "Rommet er ikke utleibart!")->isEnabled());
    auto* documents = form->findChild<ui::BrowseWindow*>("dokumenter");
    ASSERT_NE(documents, nullptr);
    EXPECT_EQ(documents->mode(), ui::View);
    // Changes the record behind the disabled controls, so that an OK which wrote anything would
    // show up in the table.
    form->record().set(ROM::ROMNAVN, "Endret");
    // Closing may delete the form. QPointer turns null in that case, so the check below does not
    // touch a deleted window.
    const QPointer<ui::FormWindow> alive(form);
    press(form, "OK");
    EXPECT_TRUE(!alive || !alive->isVisible()) << "OK closes the form";
    EXPECT_EQ(storedRoom(kB1, "101")->text(ROM::ROMNAVN), "Kontor");
}

TEST_F(RoomWindowTest, TheLeasesTabHidesOffersAndFinishedLeasesOnRequest)
{
    room(kB1, "101");
    // One running lease, one offer and one finished lease, all on the same room. Tenants get the
    // numbers 101 to 103, so each row must show its own tenant's name.
    const struct {
        int nr;
        const char* status;
        const char* tenant;
    } leases[] = {{1, "Løpende", "Kari"}, {2, "Tilbud", "Ola"}, {3, "Avsluttet", "Per"}};
    for (const auto& l : leases) {
        const QString tenantNr = QString::number(100 + l.nr);
        addRow(Tables::Leietakere, {{L_T::LEIETAKER_NR, tenantNr}, {L_T::NAVN, QString::fromUtf8(l.tenant)}});
        addRow(Tables::Leieavtale, {{L_A::AAR, "2024"},
                                    {L_A::AVTALE_NR, l.nr},
                                    {L_A::LEIETAKER_NR, tenantNr},
                                    {L_A::AVTALE_STATUS, QString::fromUtf8(l.status)}});
        addRow(Tables::Leieavtale_rom, {{L_R::AAR, "2024"},
                                        {L_R::AVTALE_NR, l.nr},
                                        {L_R::BYGNING_NR, kB1},
                                        {L_R::ROM_NR, "101"},
                                        {L_R::LEIETAKERS_ANDEL, 50.0}});
    }
    // Lease 1 also covers room 102. The row counts of 1 and 3 below would be too high if the list
    // did not keep to the form's own room.
    addRow(Tables::Leieavtale_rom,
           {{L_R::AAR, "2024"}, {L_R::AVTALE_NR, 1}, {L_R::BYGNING_NR, kB1}, {L_R::ROM_NR, "102"}});
    // Must be set before opening, as the form takes the state of its box and the first filling of
    // the list from this global.
    shell::glo().Skjul_avsluttet = 1;
    ui::FormWindow* form = openRoom(ui::Change, kB1, "101");
    ASSERT_NE(form, nullptr);
    auto* list = form->findChild<ui::BrowseWindow*>("leieavtaler");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model().rowCount(), 1);
    EXPECT_EQ(list->model().data(list->model().index(0, 2), Qt::DisplayRole).toString().trimmed(), "Kari");
    EXPECT_EQ(list->model().data(list->model().index(0, 3), Qt::DisplayRole).toString().trimmed(), "Løpende");
    auto* hide = form->findChild<QCheckBox*>("skjulAvsluttet");
    EXPECT_TRUE(hide->isChecked());
    // The click both writes the global back and refills the list, so the offer and the finished
    // lease appear at once.
    hide->click();
    EXPECT_EQ(shell::glo().Skjul_avsluttet, 0);
    EXPECT_EQ(list->model().rowCount(), 3);
    // The lease windows are not built yet: their buttons wait for them.
    EXPECT_FALSE(test::buttonOf(list, "Leieavtale")->isEnabled());
}

// The lease's button is always offered; the tenant's and the lease room's wait for a row. Each opens its
// form on the highlighted row's lease, and with no row nothing opens.
TEST_F(RoomWindowTest, TheLeaseButtonIsOfferedWithoutRowsAndTheOthersWaitForOne)
{
    // The list is shared by the whole file and must be empty before anything is counted.
    leaseFormsCalled.clear();
    // A button can only open a form that is registered under its id, so these come before the form
    // is opened.
    ui::registerProcedure(lease::ids::FormLeietakere, standInTenantForm);
    ui::registerProcedure(lease::ids::FormLeieavtale_rom, standInLeaseRoomForm);
    ui::registerProcedure(lease::ids::FormLeieavtale, standInLeaseForm);
    room(kB1, "101");
    room(kB1, "102");
    // Lease 7 covers room 102 only. Room 101 thus has an empty list, and both cases run on the
    // same data.
    addRow(Tables::Leieavtale, {{L_A::AAR, "2024"}, {L_A::AVTALE_NR, 7}, {L_A::AVTALE_STATUS, "Løpende"}});
    addRow(Tables::Leieavtale_rom, {{L_R::AAR, "2024"},
                                    {L_R::AVTALE_NR, 7},
                                    {L_R::BYGNING_NR, kB1},
                                    {L_R::ROM_NR, "102"},
                                    {L_R::LEIETAKERS_ANDEL, 50.0}});
    const struct {
        const char* room;
        bool rows;
    } cases[] = {{"101", false}, {"102", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        leaseFormsCalled.clear();
        ui::FormWindow* form = openRoom(ui::Change, kB1, c.room);
        ASSERT_NE(form, nullptr);
        auto* list = form->findChild<ui::BrowseWindow*>("leieavtaler");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->model().rowCount(), c.rows ? 1 : 0);
        EXPECT_EQ(test::buttonOf(list, "Leietaker")->isEnabled(), c.rows);
        EXPECT_EQ(test::buttonOf(list, "Leieavtale rom")->isEnabled(), c.rows);
        EXPECT_TRUE(test::buttonOf(list, "Leieavtale")->isEnabled());
        test::buttonOf(list, "Leieavtale")->click();
        // With a row the wait ends as soon as the form is noted. Without one it runs to its limit,
        // giving a form opened by mistake time to show itself.
        settleUntil([] { return !leaseFormsCalled.isEmpty(); }, 300);
        EXPECT_EQ(leaseFormsCalled, c.rows ? QStringList{"Leieavtale 7"} : QStringList{});
        press(form, "Avbryt");
        // Closing takes effect through the event loop, so wait for it; the next round would
        // otherwise pick up this window.
        ASSERT_TRUE(settleUntil([] { return windowOf<ui::FormWindow>("FormRom") == nullptr; }));
    }
}

// Opens the same list in three ways: to select, to update and to view. The caller passes its
// wishes in the room buffer and gets the chosen room back in it.
TEST_F(RoomWindowTest, TheRoomListPicksARoomOfTheBuildingForItsCaller)
{
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, kB1}, {BYG::BYGGNAVN, "Hall"}});
    room(kB1, "101", "Kontor");
    room(kB1, "102", "Lager");
    room(kB1, "103", "Kantine");
    room(kB2, "101", "Annet");
    context = newContext();
    // The building number limits the list, and the room number decides which row is highlighted
    // first.
    context->record(Tables::Rom).set(ROM::BYGNING_NR, kB1);
    context->record(Tables::Rom).set(ROM::ROM_NR, "102");
    auto* list = call<ui::BrowseWindow>(context, property::BrowRom, ui::Select, "BrowRom");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Rom");
    EXPECT_EQ(list->findChild<QLabel*>("bygning")->text(), "Bygning nr: 1  Hall");
    ASSERT_NE(list->selectButton(), nullptr);
    EXPECT_TRUE(list->insertButton()->isEnabled()) << "select and update buttons both";
    ASSERT_NE(list->currentRecord(), nullptr);
    EXPECT_EQ(list->currentRecord()->text(ROM::ROM_NR), "102") << "opened at the buffer's room";
    // One row down from 102 is 103, so the buffer must change; choosing the opening row would
    // prove nothing.
    list->setCurrentRow(list->currentRow() + 1);
    press(list, "&Velg");
    EXPECT_EQ(context->response(), ui::Completed);
    EXPECT_EQ(context->record(Tables::Rom).text(ROM::ROM_NR), "103");
    EXPECT_EQ(context->record(Tables::Rom).text(ROM::ROMNAVN), "Kantine");

    context->record(Tables::Rom).set(ROM::ROM_NR, ""); // opened from the first room
    list = call<ui::BrowseWindow>(context, property::BrowRom, ui::Select, "BrowRom");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model().rowCount(), 3) << "only the building's rooms";
    press(list, "Lukk");
    EXPECT_EQ(context->response(), ui::Cancelled);

    // Opened for updates, it has no "Velg"; opened to look, it refuses every update.
    list = call<ui::BrowseWindow>(context, property::BrowRom, ui::NoRequest, "BrowRom");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->selectButton(), nullptr);
    press(list, "Lukk");
    list = call<ui::BrowseWindow>(context, property::BrowRom, ui::View, "BrowRom");
    ASSERT_NE(list, nullptr);
    press(list, "&Ny");
    EXPECT_EQ(windowOf<ui::FormWindow>("FormRom"), nullptr);
    EXPECT_EQ(context->response(), ui::Cancelled);
}
