/*
 * Drives the building form and its lists of rooms, lease objects, investments, parts, drawings and
 * documents through their real windows. A test adds rows to the tables, sets the filters in the
 * shell globals, opens the form and then clicks and types as a user would. Results are read in two
 * places: the form's own record, which holds what is being edited, and the stored rows, which
 * should change only when something is saved. The globals and the procedure registry are shared by
 * the whole process, so they must be set before the form opens and put back after each test.
 */
#include "property/BuildingForm.h"
#include "property/BuildingParts.h"
#include "property/Drawings.h"
#include "property/Rooms.h"

#include "data/FileManager.h"
#include "platform/DateDialogs.h"
#include "platform/core/DayNumber.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "tests/data/OtherStation.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/FormWindow.h"
#include "ui/KeyListModel.h"
#include "ui/NamedPictures.h"
#include "ui/Picture.h"
#include "ui/ProcedureRegistry.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

using namespace eira;
using data::Record;
using test::settleUntil;

namespace {

class BuildingListsTest : public test::WindowFixture {
protected:
    // Both buildings are stored before a test body runs, so a test adds only the rows that hang on
    // them.
    BuildingListsTest()
    {
        // The globals may still hold what an earlier test set, so they are put in a known state
        // before anything reads them.
        resetValues();
        shell::choiceLists().leaseStatuses = {"Alle", "Aktive", "Avsluttet"};
        shell::choiceLists().drawingCategories = {"Alle", "Plan", "Snitt"};
        // The building most tests open. Its number is right-aligned to nine characters, and a key
        // without the padding would not match. Gross 500 over net 400 gives the stored factor
        // 1.25, and the rentable gross area of 400 is what the let areas are later subtracted
        // from.
        addRow(Tables::Bygning, {{BYG::BYGNING_NR, "       12"},
                                 {BYG::BYGGNAVN, "Hall"},
                                 {BYG::BRUTTOAREAL, 500.0},
                                 {BYG::NETTOAREAL, 400.0},
                                 {BYG::BRUTTO_NETTO, 1.25},
                                 {BYG::UTLEIBART_AREAL_BRUTTO, 400.0}});
        // A second building, for rows and reads that must not leak into building 12.
        addRow(Tables::Bygning, {{BYG::BYGNING_NR, "        7"}, {BYG::BYGGNAVN, "Lager"}});
    }
    ~BuildingListsTest() override
    {
        // Windows go first, while the context member still exists and before the globals behind
        // their lists change.
        closeWindows();
        resetValues();
        // The registry outlives the test. An empty procedure under both ids keeps a form
        // registered by one test from enabling the list buttons in the next.
        for (ui::ProcedureId id : {property::ids::FormRom, property::ids::FormTegning})
            ui::registerProcedure(id, {});
    }
    // Room summing is off and the lease date is today unless a test says otherwise. Tests change
    // these after the constructor and mostly before openBuilding, so that the form is built with
    // them.
    static void resetValues()
    {
        shell::Globals& g = shell::glo();
        g.Kalkuler_rom = 0;
        g.Kun_ledige_rom = 0;
        g.Avtale_status = QStringLiteral("Alle");
        g.Avtaledato_filter = platform::todayDayNumber();
        g.Tegning_kategori = QString();
        g.Indeks = 0;
    }

    // The room always belongs to building 12. The two flags are 0 or 1, and by default the room
    // counts as rentable and as net area.
    void addRoom(const QString& nr, double gross, double net, int notRentable = 0, int notNet = 0)
    {
        addRow(Tables::Rom, {{ROM::BYGNING_NR, "       12"},
                             {ROM::ROM_NR, nr},
                             {ROM::BRUTTO_AREAL, gross},
                             {ROM::NETTO_AREAL, net},
                             {ROM::IKKE_UTLEIBART, notRentable},
                             {ROM::IKKE_NETTO_AREAL, notNet}});
    }
    // A lease of a tenant, with one lease object of the building.
    void addLease(int nr, bool vat, double area, qint32 start, qint32 end, int capital)
    {
        // The number also makes the tenant's key and the lease object's part: 1 gives tenant "T1",
        // named "Leietaker T1", and part "1". Two leases in one test therefore need different
        // numbers.
        const QString tenant = QStringLiteral("T%1").arg(nr);
        addRow(Tables::Leietakere, {{L_T::LEIETAKER_NR, tenant},
                                    {L_T::NAVN, "Leietaker " + tenant},
                                    {L_T::MVAPLIKTIG, vat ? 1 : 0}});
        // The status is "Aktiv" whatever the dates are, so a lease that has ended can be left out
        // only because of its end date. The dates are day numbers, not QDate values.
        addRow(Tables::Leieavtale, {{L_A::AAR, "2026"},
                                    {L_A::AVTALE_NR, nr},
                                    {L_A::LEIETAKER_NR, tenant},
                                    {L_A::AVTALE_STATUS, "Aktiv"},
                                    {L_A::AVTALEDATO, start},
                                    {L_A::SLUTTDATO, end}});
        addRow(Tables::Leieavtale_bygning, {{L_B::AAR, "2026"},
                                            {L_B::AVTALE_NR, nr},
                                            {L_B::BYGNING_NR, "       12"},
                                            {L_B::DEL, QString::number(nr)},
                                            {L_B::LEIET_AREAL, area},
                                            {L_B::KAPITALKOSTNAD, capital}});
    }

    // Opens the building form for the request and returns it, or null if no such window turns up,
    // which callers check before going on. The number is ignored for an insert.
    ui::FormWindow* openBuilding(quint8 request, const QString& number = "       12")
    {
        // Each opening gets a fresh context and lets go of the fixture's hold on the previous one,
        // so context->response() speaks of the latest form only.
        context = newContext();
        data::FileManager& file = context->data().file(Tables::Bygning);
        // An insert starts from this cleared buffer; the other requests set the key in it and
        // fetch the row the form is to show.
        file.record().clear();
        if (request != ui::Insert) {
            file.record().set(BYG::BYGNING_NR, number);
            // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile
            // in a function that returns one. A failed fetch is reported and the form is called
            // all the same.
            EXPECT_TRUE(file.tryFetch(BYG::BYGNING_KEY1));
        }
        ui::call(context, property::FormBygning, request);
        ui::FormWindow* form = nullptr;
        // The condition also stores what it finds, so the pointer is set by the poll that ends the
        // wait and stays null if the wait gives up.
        settleUntil([&] { return (form = test::windowOf<ui::FormWindow>("FormBygning")) != nullptr; });
        return form;
    }
    static ui::BrowseWindow* list(QWidget* form, const char* name)
    {
        // The search goes through all levels below the form, so lists on any tab are found by
        // object name. An unknown name gives null.
        return form->findChild<ui::BrowseWindow*>(QString::fromLatin1(name));
    }
    // The drawing form that "Ny" opens on the building form's drawings.
    ui::FormWindow* newDrawing(ui::FormWindow* building)
    {
        ui::BrowseWindow* drawings = list(building, "tegninger");
        // The list's tab is brought forward and pending work is let through before the click,
        // because a click on a disabled button does nothing and no drawing form would open.
        building->focusOn(drawings);
        settleUntil([] { return true; });
        drawings->insertButton()->click();
        ui::FormWindow* drawing = nullptr;
        settleUntil([&] { return (drawing = test::windowOf<ui::FormWindow>("FormTegning")) != nullptr; });
        return drawing;
    }
    Record storedBuilding(const QString& number)
    {
        // Reads the table and not a form's buffer, so it shows what has really been saved. A
        // number that is not there gives an empty record, not a failure.
        for (const Record& r : storedRows(Tables::Bygning, BYG::BYGNING_KEY1))
            if (r.text(BYG::BYGNING_NR) == number)
                return r;
        return {};
    }
    static void type(ui::FormWindow* form, data::FieldRef field, const QString& text)
    {
        // The entry is found by the field it edits. A failed ASSERT here leaves only this helper;
        // the calling test runs on.
        auto* entry = form->control<QLineEdit>(field);
        ASSERT_NE(entry, nullptr);
        test::typeInto(entry, text);
        settleUntil([] { return true; });
    }
    // Room 101 changed in the room form the building's room tab opens: a net area of 50, and OK.
    void changeRoomFromTheTab(ui::FormWindow* building)
    {
        ui::BrowseWindow* rooms = list(building, "rom");
        ASSERT_NE(rooms, nullptr);
        // Row 0 is room 101 in the tests that use this, as it is their only room.
        rooms->setCurrentRow(0);
        rooms->changeButton()->click();
        ui::FormWindow* room = nullptr;
        settleUntil([&] { return (room = test::windowOf<ui::FormWindow>("FormRom")) != nullptr; });
        ASSERT_NE(room, nullptr);
        // Goes through the entry, as a user would, so that the form itself takes the value into
        // its record.
        type(room, ROM::NETTO_AREAL, "50");
        room->okButton()->click();
        // The room is stored and the building's sums are updated around the closing of this
        // window, so callers must not look at the building form before it is gone. A room form
        // that stays open, because it refused the OK, fails the next line.
        settleUntil([] { return !test::windowOf<ui::FormWindow>("FormRom"); });
        ASSERT_EQ(test::windowOf<ui::FormWindow>("FormRom"), nullptr);
    }
    QStringList askedTexts() const
    {
        // Every message shown since the last messages.clear(), in the order asked. Used both to
        // prove that nothing was asked and to explain a window that did not close.
        QStringList out;
        for (const auto& m : messages.asked())
            out << m.text;
        return out;
    }
    Record storedRoom(const QString& nr)
    {
        // Only the room number is compared, which is enough because addRoom puts all rooms in
        // building 12.
        for (const Record& r : storedRows(Tables::Rom, ROM::ROM_KEY1))
            if (r.text(ROM::ROM_NR) == nr)
                return r;
        return {};
    }

    // Kept by the fixture so that the form's answer can still be read after its window has closed.
    std::shared_ptr<ui::Context> context;
};

} // namespace

// Two rooms are toggled from the list. Each toggle stores the room at once, while the building's
// sums stay in the form until OK, so the stored building and the form's record are compared at
// each step.
TEST_F(BuildingListsTest, RoomTogglesWriteTheRoomAndSumTheAreasIntoTheFormUntilItIsSaved)
{
    addRoom("101", 100, 80);
    addRoom("102", 60, 40);
    // Has the areas of the rooms summed into the building whenever a room changes.
    shell::glo().Kalkuler_rom = 1;
    ui::FormWindow* form = openBuilding(ui::Change);
    ASSERT_NE(form, nullptr);
    // An unsaved name that serves as a marker: it must not reach the table with a toggle, nor be
    // overwritten when the sums are put into the form.
    form->record().set(BYG::BYGGNAVN, "Hall (ikke lagret)");
    ui::BrowseWindow* rooms = list(form, "rom");
    ASSERT_NE(rooms, nullptr);
    EXPECT_EQ(rooms->model().rowCount(), 2);
    EXPECT_FALSE(rooms->insertButton()->isEnabled()) << "the room form is not there yet";

    // Row 1 is room 102.
    rooms->setCurrentRow(1);
    // The answer is queued before the click, since the question comes up while the click is being
    // handled.
    messages.answer(2); // the rental-factor question: No
    form->findChild<QToolButton*>("romUtleibart")->click();
    settleUntil([] { return true; });
    EXPECT_EQ(storedRoom("102").number(ROM::IKKE_UTLEIBART), 1);
    // Taking a room out of the rentable area takes it out of the net area too, though only the
    // first was clicked.
    EXPECT_EQ(storedRoom("102").number(ROM::IKKE_NETTO_AREAL), 1);
    const Record stored = storedBuilding("       12");
    EXPECT_DOUBLE_EQ(stored.real(BYG::UTLEIBART_AREAL_NETTO), 0) << "the building is stored when it is saved";
    EXPECT_EQ(stored.text(BYG::BYGGNAVN), "Hall");
    // Only room 101 is still rentable: 80 + 40 less the 40 of room 102.
    EXPECT_DOUBLE_EQ(form->record().real(BYG::UTLEIBART_AREAL_NETTO), 80)
        << "the form's areas follow the rooms";
    // The factor comes from both rooms, (100 + 60) / (80 + 40) = 1.333, rounded to two decimals
    // before use. With 1.33 the result is 106.4; unrounded it would be 106.67.
    EXPECT_NEAR(form->record().real(BYG::UTLEIBART_AREAL_BRUTTO), 80 * 1.33, 1e-9) << "160 / 120 as factor";
    EXPECT_EQ(form->record().text(BYG::BYGGNAVN), "Hall (ikke lagret)");

    // A second toggle writes over the first one's write without a conflict.
    rooms->setCurrentRow(0);
    messages.answer(2);
    form->findChild<QToolButton*>("romOppvarmet")->click();
    settleUntil([] { return true; });
    EXPECT_EQ(storedRoom("101").number(ROM::OPPVARMET_AREAL), 1);
    // Room 101's net area times the same factor, 106.4. The name typed and the first toggle's sums
    // are still in the form at this point.
    EXPECT_DOUBLE_EQ(form->record().real(BYG::OPPVARMET_AREAL), 80 * 1.33);

    // OK stores the summed areas with the rest of the form.
    form->okButton()->click();
    settleUntil([] { return true; });
    EXPECT_EQ(context->response(), ui::Completed);
    EXPECT_EQ(storedBuilding("       12").text(BYG::BYGGNAVN), "Hall (ikke lagret)");
    EXPECT_DOUBLE_EQ(storedBuilding("       12").real(BYG::UTLEIBART_AREAL_NETTO), 80);
    EXPECT_DOUBLE_EQ(storedBuilding("       12").real(BYG::OPPVARMET_AREAL), 80 * 1.33);

    // A refused toggle writes nothing; a form that only shows offers none.
    form = openBuilding(ui::Change);
    // Room 102 still has both flags from the first toggle. This click would clear the second while
    // the room is not rentable, which is refused.
    list(form, "rom")->setCurrentRow(1);
    form->findChild<QToolButton*>("romNettoareal")->click();
    EXPECT_EQ(messages.last().text, "Obs! Et rom som ikke er utleibart,| kan ikke inngå i nettoarealet!");
    EXPECT_EQ(storedRoom("102").number(ROM::IKKE_NETTO_AREAL), 1);
    form->cancel();
    settleUntil([] { return true; });
    form = openBuilding(ui::View);
    EXPECT_FALSE(form->findChild<QToolButton*>("romOppvarmet")->isEnabled());
}

// The room form is replaced by a small procedure that reads another building and stores the room.
// The building form must take over the new sums and nothing else.
TEST_F(BuildingListsTest, AFormCalledFromAListLeavesTheBuildingBeingEditedAlone)
{
    addRoom("101", 100, 80);
    // A room form that reads the room's building into its own context's buffer, as a form showing
    // the building's name may.
    ui::registerProcedure(property::ids::FormRom, [](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
        // Had this context shared its buffer with the building form, the form would now show
        // building 7, "Lager", and lose the name typed.
        data::FileManager& b = c->data().file(Tables::Bygning);
        b.record().clear();
        b.record().set(BYG::BYGNING_NR, "        7");
        b.tryFetch(BYG::BYGNING_KEY1);
        // The room form stores its room: a smaller net area.
        data::FileManager& r = c->data().file(Tables::Rom);
        // The room the list handed over is the starting point, so only the net area differs when
        // it is stored.
        r.record() = c->record(Tables::Rom);
        r.record().set(ROM::NETTO_AREAL, 50.0);
        r.update();
        c->answer(ui::Completed);
        // The lambda awaits nothing, so this statement is what makes it a coroutine.
        co_return;
    });
    shell::glo().Kalkuler_rom = 1;
    messages.answer(2); // the rental-factor question: No
    ui::FormWindow* form = openBuilding(ui::Change);
    ASSERT_NE(form, nullptr);
    form->record().set(BYG::BYGGNAVN, "Hall B");
    ui::BrowseWindow* rooms = list(form, "rom");
    // The button is enabled because a room form was registered before the building form opened.
    ASSERT_TRUE(rooms->changeButton()->isEnabled());
    rooms->setCurrentRow(0);
    rooms->changeButton()->click();
    settleUntil([] { return true; });
    EXPECT_EQ(form->record().text(BYG::BYGNING_NR), "       12");
    EXPECT_EQ(form->record().text(BYG::BYGGNAVN), "Hall B");
    // Rooms summed on change: the building's areas in the form follow the room at once.
    EXPECT_DOUBLE_EQ(form->record().real(BYG::NETTOAREAL), 50);
    // Kept for the comparison after the cancel: the same value before and after shows that no sum
    // was written on the way out.
    const double storedNet = storedBuilding("       12").real(BYG::NETTOAREAL);
    EXPECT_NE(storedNet, 50) << "stored with the building only";
    EXPECT_EQ(storedBuilding("       12").text(BYG::BYGGNAVN), "Hall");
    form->cancel();
    settleUntil([] { return true; });
    EXPECT_DOUBLE_EQ(storedBuilding("       12").real(BYG::NETTOAREAL), storedNet)
        << "Avbryt drops the summed areas";
}

// Sums are checked as they stand when the form opens, then the calculated column of the parts
// list, then the regulated rate as the index changes.
TEST_F(BuildingListsTest, InvestmentsAndPartsSumIntoTheBuildingAndItsEconomy)
{
    addRow(Tables::Investeringer, {{INV::BYGNING_NR, "       12"},
                                   {INV::AAR, "2020"},
                                   {INV::AKTIVERT_BELOP, 100000},
                                   {INV::BOKFORT_BELOP, 80000}});
    addRow(Tables::Investeringer, {{INV::BYGNING_NR, "       12"},
                                   {INV::AAR, "2021"},
                                   {INV::AKTIVERT_BELOP, 50000},
                                   {INV::BOKFORT_BELOP, 45000}});
    // Belongs to building 7. If the sums ignored the building, the activated amount would be
    // 150999 and not 150000.
    addRow(Tables::Investeringer, {{INV::BYGNING_NR, "        7"},
                                   {INV::AAR, "2021"},
                                   {INV::AKTIVERT_BELOP, 999},
                                   {INV::BOKFORT_BELOP, 999}});
    addRow(Tables::Bygning_del, {{B_D::BYGNING_NR, "       12"},
                                 {B_D::DEL, "A"},
                                 {B_D::UTLEIBART_AREAL_BRUTTO, 100.5},
                                 {B_D::KAPITALKOSTNAD_M2, 1000},
                                 {B_D::EIERS_FDV_KOSTNAD_M2, 200},
                                 {B_D::LEIETAKERS_FDV_KOSTNAD_M2, 50}});
    // Has no operating costs, so a part with blank cost fields also takes part in the sums.
    addRow(Tables::Bygning_del, {{B_D::BYGNING_NR, "       12"},
                                 {B_D::DEL, "B"},
                                 {B_D::UTLEIBART_AREAL_BRUTTO, 50.0},
                                 {B_D::KAPITALKOSTNAD_M2, 900}});
    ui::FormWindow* form = openBuilding(ui::Change);
    ASSERT_NE(form, nullptr);
    // 100000 + 50000 here and 80000 + 45000 on the next line. Nothing has been clicked, so opening
    // the form is enough to sum them.
    EXPECT_EQ(form->record().number(BYG::AKTIVERT_BELOP), 150000);
    EXPECT_EQ(form->record().number(BYG::BOKF_VERDI), 125000);

    ui::BrowseWindow* parts = list(form, "bygningsdeler");
    ASSERT_EQ(parts->model().rowCount(), 2);
    EXPECT_EQ(parts->model().data(parts->model().index(0, 6), Qt::DisplayRole).toString().trimmed(), "125625")
        << "100.5 × 1000 + 100.5 × 200 + 100.5 × 50";
    // 100.5 + 50, shown with a decimal comma.
    EXPECT_EQ(form->findChild<QLabel*>("sumDeler")->text(), "150,5 m2");

    // Regulated to the index of the day: the selected part's capital rate and the parts' yearly sums.
    data::Record& dat = data::DataLayer::currentDataset();
    // Only 80 percent of the capital rate follows the index. From 100 to 110 the rate of 1000
    // becomes 200 + 800 × 1.1 = 1080.
    dat.set(DAT::REGULERT_ANDEL_KAPITAL, 80);
    dat.set(DAT::REGULERT_ANDEL_EIERS_FDV, 100);
    form->record().set(BYG::KAPITALKOSTNAD_M2_INDEKS, 100.0);
    shell::glo().Indeks = 110;
    parts->setCurrentRow(0);
    // The index is a plain global whose change the form is not told of, so the labels are
    // recalculated by hand here and below.
    form->refreshControls();
    EXPECT_EQ(form->findChild<QLabel*>("kapitalkostnadRegulert")->text(), "1080");
    shell::glo().Indeks = 0;
    form->refreshControls();
    EXPECT_EQ(form->findChild<QLabel*>("kapitalkostnadRegulert")->text(), "") << "no index: blank";
}

// One lease runs today and one ended ten days ago. The list, the capital cost and the split of the
// area must count the first only, also when the tab's date is moved back to a day when both ran.
TEST_F(BuildingListsTest, TheLeaseObjectsAndTheAreaSplitAreThoseOfToday)
{
    const qint32 today = platform::todayDayNumber();
    addLease(1, true, 100, today - 400, today + 400, 12000);
    addLease(2, false, 150, today - 400, today - 10, 5000); // ended ten days ago
    // The filter's word is the plural "Aktive", while the leases are stored with "Aktiv".
    shell::glo().Avtale_status = "Aktive";
    ui::FormWindow* form = openBuilding(ui::Change);
    ASSERT_NE(form, nullptr);
    ui::BrowseWindow* objects = list(form, "leieobjekter");
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(objects->model().rowCount(), 1);
    // The year and number stand under one heading "Avtale Nr"; the investments' time and year under
    // "Nedskrivinger".
    const auto group = [](ui::BrowseWindow* l, int column) {
        // The group heading has a role of its own, apart from the column's heading under
        // DisplayRole.
        return l->model().headerData(column, Qt::Horizontal, ui::KeyListModel::GroupRole).toString();
    };
    EXPECT_EQ(group(objects, 0), "Avtale Nr");
    EXPECT_EQ(group(objects, 1), "Avtale Nr");
    ui::BrowseWindow* investments = list(form, "investeringer");
    EXPECT_EQ(group(investments, 3), "Nedskrivinger");
    EXPECT_EQ(group(investments, 4), "Nedskrivinger");
    EXPECT_EQ(investments->model().headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Tid");
    // The lease's values stand under the object's, each on its own line.
    const struct {
        // Each entry is a column with its upper and lower line; column 2 has the part number above
        // the status. An empty second string means that the lower line must be blank.
        int column;
        QString first, second;
    } lines[] = {
        {2, "1", "Aktiv"},
        {3, ui::Picture(ui::pictures::date).format(today - 400).trimmed(),
         ui::Picture(ui::pictures::date).format(today + 400).trimmed()},
        {4, "Leietaker T1", ""},
    };
    for (const auto& l : lines) {
        const QModelIndex cell = objects->model().index(0, l.column);
        EXPECT_EQ(cell.data().toString(), l.first) << l.column;
        EXPECT_EQ(cell.data(ui::KeyListModel::LowerLineRole).toString(), l.second) << l.column;
    }
    // With the ended lease counted it would be 17000.
    EXPECT_EQ(form->findChild<QLabel*>("sumKapitalkostnad")->text(), "12000");
    // The building's 400 rentable gross less the 100 let today. With the ended lease it would be
    // 150.
    EXPECT_EQ(form->findChild<QLabel*>("ikkeUtleid")->text(), "300,0 m2");

    // The tab's date is the rooms' (their let share); the lease objects and the income "Kalkuler" stores
    // are today's, whatever it shows.
    shell::glo().Avtaledato_filter = today - 20;
    objects->refresh();
    EXPECT_EQ(objects->model().rowCount(), 1);
    form->refreshControls();
    EXPECT_EQ(form->findChild<QLabel*>("sumKapitalkostnad")->text(), "12000");
    // Lease 1 has the tenant liable to VAT, so its whole area falls in this part of the split.
    EXPECT_EQ(form->findChild<QLabel*>("utleidMedMva")->text(), "100,0 m2");
    EXPECT_EQ(form->findChild<QLabel*>("ikkeUtleid")->text(), "300,0 m2");
}

// The lease date of the tabs "Leieobjekter" and "Rom" is also chosen from the calendar: the rooms' let shares
// follow it, and a calendar closed without a choice leaves it.
TEST_F(BuildingListsTest, TheLeaseDateIsChosenFromTheCalendar)
{
    const qint32 today = platform::todayDayNumber();
    addRoom("101", 100, 80);
    // Ran from 400 to 100 days ago: today is outside it, and the date picked below, 200 days ago,
    // is inside.
    addLease(1, false, 50, today - 400, today - 100, 1000);
    addRow(Tables::Leieavtale_rom, {{L_R::AAR, "2026"},
                                    {L_R::AVTALE_NR, 1},
                                    {L_R::BYGNING_NR, "       12"},
                                    {L_R::ROM_NR, "101"},
                                    {L_R::LEIETAKERS_ANDEL, 60.0}});
    // Stands in for the calendar: it hands out the queued answers and records what was asked. It
    // is declared before the object that installs it and so outlives it.
    platform::ScriptedDateDialogs dates;
    platform::ScopedDateDialogs installed(dates);
    ui::FormWindow* form = openBuilding(ui::Change);
    ASSERT_NE(form, nullptr);
    ui::BrowseWindow* rooms = list(form, "rom");
    ASSERT_EQ(rooms->model().rowCount(), 1);
    // Reads the cell anew at each call, so the same line shows the share before and after the date
    // changes.
    const auto share = [rooms] { return rooms->model().index(0, 5).data().toString(); };
    EXPECT_EQ(share(), "0,00") << "the lease ended before today";
    // Both tabs use the same object name, so all matches are fetched; findChild would give only
    // one of them.
    const QList<QToolButton*> calendars = form->findChildren<QToolButton*>("avtaledatoKalender");
    ASSERT_EQ(calendars.size(), 2) << "one on each tab";
    dates.answers = {platform::dateOfDayNumber(today - 200)};
    calendars.back()->click();
    ASSERT_EQ(dates.asked.size(), 1);
    EXPECT_EQ(dates.asked[0].title, "Velg en dato");
    // The calendar opens on the date in force, which is today until one has been chosen.
    EXPECT_EQ(dates.asked[0].start, platform::dateOfDayNumber(today));
    EXPECT_EQ(shell::glo().Avtaledato_filter, today - 200);
    EXPECT_EQ(share(), "60,00");
    // No value stands for a calendar closed without a choice.
    dates.answers = {std::nullopt};
    calendars.front()->click();
    // Shows that the second button did open the calendar, so the unchanged date below comes from
    // the missing choice and not from a dead button.
    EXPECT_EQ(dates.asked.size(), 2);
    EXPECT_EQ(shell::glo().Avtaledato_filter, today - 200);
}

// The second document has no comment and a file name without an extension, so moving between the
// rows must both empty the comment box and fill it again.
TEST_F(BuildingListsTest, DocumentsShowTheirTypeAndTheHighlightedOnesComment)
{
    addRow(Tables::Dokumenter, {{DOK::AAR, "2026"},
                                {DOK::DOKUMENT_NR, 1},
                                {DOK::BYGNING_NR, "       12"},
                                {DOK::BESKRIVELSE, "Rapport"},
                                {DOK::FILNAVN, "/srv/dok/rapport.pdf"},
                                {DOK::KOMMENTAR, "Fra takstmann"}});
    addRow(Tables::Dokumenter, {{DOK::AAR, "2026"},
                                {DOK::DOKUMENT_NR, 2},
                                {DOK::BYGNING_NR, "       12"},
                                {DOK::BESKRIVELSE, "Kontrakt"},
                                {DOK::FILNAVN, "/srv/dok/kontrakt"}});
    ui::FormWindow* form = openBuilding(ui::Change);
    ASSERT_NE(form, nullptr);
    ui::BrowseWindow* documents = list(form, "dokumenter");
    ASSERT_EQ(documents->model().rowCount(), 2);
    settleUntil([] { return true; });
    QPlainTextEdit* comment = nullptr;
    // The comment box is found by its tooltip, and the read-only check sets it apart from any
    // entry with the same tooltip where a comment is typed.
    for (QPlainTextEdit* e : form->findChildren<QPlainTextEdit*>())
        if (e->toolTip() == "Eventuell kommentar" && e->isReadOnly())
            comment = e;
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->toPlainText(), "Fra takstmann") << "the comment of the row the list opens on";
    // Nothing is waited for after the row changes, so the comment must follow within the call
    // itself.
    documents->setCurrentRow(1);
    EXPECT_EQ(comment->toPlainText(), "");
    documents->setCurrentRow(0);
    EXPECT_EQ(comment->toPlainText(), "Fra takstmann");
    // The type is shown as a picture in column 0, here for the row with the .pdf name.
    EXPECT_FALSE(documents->model().data(documents->model().index(0, 0), Qt::DecorationRole).isNull());
}

// A new building's parts, drawings and documents can be made under its number as soon as it is typed, before
// the building is first saved; its lease objects, rooms and investments wait for the save. Nothing hangs on a
// number not typed yet. A drawing made so is stored through its own form, with no word about the building
// that is not stored yet, and the list shows it.
TEST_F(BuildingListsTest, ANewBuildingsPartsDrawingsAndDocumentsAreMadeBeforeItsFirstSave)
{
    ui::registerProcedure(property::ids::FormTegning, property::FormTegning);
    ui::registerProcedure(property::ids::FormDokument, property::FormDokument);
    ui::registerProcedure(property::ids::FormBygning_del, property::FormBygning_del);
    // Runs however the test is left, also by a failed ASSERT. The drawing form is not in the list
    // because the fixture's destructor takes it out.
    const auto unregister = qScopeGuard([] {
        for (ui::ProcedureId id : {property::ids::FormDokument, property::ids::FormBygning_del})
            ui::registerProcedure(id, {});
    });
    ui::FormWindow* form = openBuilding(ui::Insert);
    ASSERT_NE(form, nullptr);
    // Tells whether a row can be added to the list: its tab is brought forward, then list and
    // button must be enabled and the list not hidden within the form.
    const auto insertable = [&](const char* name) {
        ui::BrowseWindow* l = list(form, name);
        form->focusOn(l);
        const auto can = [&] {
            return l->isEnabled() && l->insertButton()->isEnabled() && l->isVisibleTo(form);
        };
        // The wait is capped because the lists expected to stay closed use up all of it. Its
        // outcome is not used; the condition is asked once more for the answer.
        settleUntil(can, 300);
        return can();
    };
    for (const char* name :
         {"tegninger", "dokumenter", "bygningsdeler", "rom", "leieobjekter", "investeringer"})
        EXPECT_FALSE(insertable(name)) << name << " before a number is typed";
    // Typed without padding; the form turns it into the nine-character key "       55", as the
    // drawing's building number shows further down.
    test::typeInto(form->findChild<QLineEdit*>("hovednummer"), "55");
    settleUntil([] { return true; });
    for (const char* name : {"tegninger", "dokumenter", "bygningsdeler"})
        EXPECT_TRUE(insertable(name)) << name;
    for (const char* name : {"rom", "leieobjekter", "investeringer"})
        EXPECT_FALSE(insertable(name)) << name << " waits for the first save";

    ui::BrowseWindow* drawings = list(form, "tegninger");
    ui::FormWindow* drawing = newDrawing(form);
    ASSERT_NE(drawing, nullptr);
    // The number comes from the building form's unsaved record, as no building 55 is stored yet.
    EXPECT_EQ(drawing->record().text(TEG::BYGNING_NR), "       55");
    type(drawing, TEG::TEGNINGENS_NR, "T-1");
    drawing->okButton()->click();
    settleUntil([] { return !test::windowOf<ui::FormWindow>("FormTegning"); });
    EXPECT_EQ(test::windowOf<ui::FormWindow>("FormTegning"), nullptr)
        << askedTexts().join(" / ").toStdString();
    // A check of the drawing's building against the table would have found nothing and put up a
    // message here.
    EXPECT_TRUE(askedTexts().isEmpty()) << askedTexts().join(" / ").toStdString();
    const std::vector<Record> stored = storedRows(Tables::Tegninger, TEG::TEGNING_KEY2);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().text(TEG::BYGNING_NR), "       55");
    EXPECT_EQ(drawings->model().rowCount(), 1) << "the list shows the drawing made under the number typed";
    form->cancel();
}

// A drawing typed under a building that another window of this program renumbers meanwhile is still the
// user's new drawing: "Avbryt" leaves nothing behind and tells nothing; OK stores it under the building's new
// number with what was typed.
TEST_F(BuildingListsTest, ADrawingWhoseBuildingAnotherWindowRenumbersIsGivenUpOrStoredUnderTheNewNumber)
{
    ui::registerProcedure(property::ids::FormTegning, property::FormTegning);
    // The rounds share one database, so the second starts from the number the first one gave: 12
    // becomes 13, then 13 becomes 14.
    const struct {
        const char* what;
        bool save;
        QString from;
        QString to;
    } cases[] = {{"given up", false, "       12", "       13"}, {"saved", true, "       13", "       14"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the messages of the round before, so that the check for silence below covers this
        // round only.
        messages.clear();
        ui::FormWindow* form = openBuilding(ui::Change, c.from);
        ASSERT_NE(form, nullptr);
        ui::FormWindow* drawing = newDrawing(form);
        ASSERT_NE(drawing, nullptr);
        type(drawing, TEG::TEGNINGENS_NR, "B-T1");

        // A context of its own has its own buffers, so the building form keeps the old number in
        // its record while the table gets the new one.
        auto other = newContext();
        data::FileManager& buildings = other->data().file(Tables::Bygning);
        buildings.record().set(BYG::BYGNING_NR, c.from);
        ASSERT_TRUE(buildings.tryFetch(BYG::BYGNING_KEY1));
        buildings.record().set(BYG::BYGNING_NR, c.to);
        // The renumbering must land after the drawing form has opened and before it is closed;
        // that order is the whole case.
        ASSERT_EQ(other->data().relation(Tables::Bygning).update(), data::Result::Ok);

        if (c.save)
            drawing->okButton()->click();
        else
            drawing->cancel();
        settleUntil([] { return !test::windowOf<ui::FormWindow>("FormTegning"); });
        EXPECT_EQ(test::windowOf<ui::FormWindow>("FormTegning"), nullptr)
            << askedTexts().join(" / ").toStdString();
        EXPECT_TRUE(askedTexts().isEmpty()) << askedTexts().join(" / ").toStdString();
        const std::vector<Record> stored = storedRows(Tables::Tegninger, TEG::TEGNING_KEY2);
        if (c.save) {
            // Exactly one row also shows that the first round left no drawing behind.
            ASSERT_EQ(stored.size(), 1u);
            EXPECT_EQ(stored.front().text(TEG::BYGNING_NR), c.to);
            EXPECT_EQ(stored.front().text(TEG::TEGNINGENS_NR), "B-T1");
            // The building's own form, refused for the renumber, shows the building as stored, with its
            // drawing.
            messages.clear();
            // The messages were cleared just before, since this OK may put up one of its own that
            // is no concern of the drawing.
            form->okButton()->click();
            settleUntil([] { return true; });
            EXPECT_EQ(form->record().text(BYG::BYGNING_NR), c.to);
            EXPECT_EQ(list(form, "tegninger")->model().rowCount(), 1);
        } else {
            EXPECT_TRUE(stored.empty()) << "an empty drawing is left under building " << c.to.toStdString();
        }
        form->cancel();
        // Waits for the window to go, or the next round's openBuilding could find this form and
        // not its own.
        settleUntil([] { return !test::windowOf<ui::FormWindow>("FormBygning"); });
    }
}

// Summing the rooms must neither lose what is typed before and after it nor make the form's own
// save look like a conflict with someone else's change.
TEST_F(BuildingListsTest, ABuildingWhoseRoomsWereSummedIsSavedWithWhatWasTyped)
{
    ui::registerProcedure(property::ids::FormRom, property::FormRom);
    addRoom("101", 100, 80);
    shell::glo().Kalkuler_rom = 1;
    // Both rounds work on the same rows, so the second starts with the room and the building
    // already stored with a net area of 50.
    const struct {
        const char* what;
        bool sumAll;
    } cases[] = {{"OK after the room", false}, {"\"Summer allt\" after the room, then OK", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        messages.answer({2, 2, 2, 2, 2, 2}); // the rental-factor questions: No
        ui::FormWindow* form = openBuilding(ui::Change);
        ASSERT_NE(form, nullptr);
        // The name is typed before the room is changed and the address after it, so both sides of
        // the summing are covered.
        type(form, BYG::BYGGNAVN, c.what);
        changeRoomFromTheTab(form);
        EXPECT_DOUBLE_EQ(form->record().real(BYG::NETTOAREAL), 50) << "summed into the form";
        if (c.sumAll)
            form->findChild<QToolButton*>("summerAllt")->click();
        type(form, BYG::ADRESSE1, "Storgata 1");
        form->okButton()->click();
        settleUntil([] { return !test::windowOf<ui::FormWindow>("FormBygning"); });

        EXPECT_EQ(test::windowOf<ui::FormWindow>("FormBygning"), nullptr);
        // The rental-factor questions are in the same list, so the texts are searched for the
        // conflict message and not expected to be empty.
        for (const QString& text : askedTexts())
            EXPECT_FALSE(text.startsWith("Posten er endret eller slettet")) << text.toStdString();
        const Record b = storedBuilding("       12");
        EXPECT_EQ(b.text(BYG::BYGGNAVN), c.what);
        EXPECT_EQ(b.text(BYG::ADRESSE1), "Storgata 1");
        EXPECT_DOUBLE_EQ(b.real(BYG::NETTOAREAL), 50) << "the room's sum";
        closeWindows();
    }
}

// The opposite case: a real change from elsewhere lies between the form's reading and its save.
// Summing the rooms must not hide it, or OK would write over the other station's address.
TEST_F(BuildingListsTest, AnotherStationsChangeOfTheBuildingIsNotTakenWithItsRoomsAreas)
{
    ui::registerProcedure(property::ids::FormRom, property::FormRom);
    addRoom("101", 100, 80);
    shell::glo().Kalkuler_rom = 1;
    messages.answer({2, 2, 2, 2, 2, 2, 1});
    ui::FormWindow* form = openBuilding(ui::Change);
    ASSERT_NE(form, nullptr);
    type(form, BYG::BYGGNAVN, "Hall B");
    // Another station's change after the form read the building.
    auto other = newContext();
    // The fetch gives the row's position, by which the other station then changes the address. It
    // has to happen after the form has read the building and before OK.
    data::FileManager& buildings = other->data().file(Tables::Bygning);
    buildings.record().set(BYG::BYGNING_NR, "       12");
    ASSERT_TRUE(buildings.tryFetch(BYG::BYGNING_KEY1));
    ASSERT_TRUE(test::OtherStation(buildings).change(buildings.record().position, BYG::ADRESSE1.field,
                                                     QStringLiteral("Fra en annen stasjon")));
    // Puts the new sums into a form whose copy of the building is now out of date; the form must
    // go on comparing with what it first read.
    changeRoomFromTheTab(form);
    form->okButton()->click();
    settleUntil([] { return true; });

    ASSERT_FALSE(messages.asked().isEmpty());
    EXPECT_TRUE(messages.last().text.startsWith("Posten er endret eller slettet på en annen stasjon"))
        << messages.last().text.toStdString();
    // A refused save leaves the form open.
    EXPECT_TRUE(form->isVisible());
    const Record b = storedBuilding("       12");
    EXPECT_EQ(b.text(BYG::ADRESSE1), "Fra en annen stasjon") << "the other station's change stands";
    // The save is refused as a whole: neither the sum of 50 nor the typed name "Hall B" reaches
    // the table.
    EXPECT_NE(b.real(BYG::NETTOAREAL), 50) << "the refused save stored no sums";
    EXPECT_EQ(b.text(BYG::BYGGNAVN), "Hall");
}
