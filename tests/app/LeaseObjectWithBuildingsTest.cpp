/*
 * Checks how values pass between the lease object form and the windows over buildings, in both
 * directions. A dragged room arrives as a prepared new row, a chosen building or part fills in the
 * form's areas and rates, and the form can send its rates back to a building that is open for
 * editing. The tests store their rows first, then open the windows, and wait with settleUntil for
 * each result, since the windows answer through the event loop. Pointers set inside a wait are
 * asserted afterwards, because a wait can also end by running out of time.
 */
#include "property/BuildingForm.h"
#include "property/BuildingsWindow.h"
#include "property/core/PropertyProcedureIds.h"
#include "tests/lease/LeaseObjectFormFixture.h"

// The lease object form with the buildings window beside it: a room dragged from its room list, and a
// building chosen from its selection.

using namespace eira;
using data::Record;
using test::kB;
using test::kOther;
using test::LeaseObjectFormTest;
using test::settleUntil;
using test::windowOf;

namespace {
using LeaseObjectWithBuildingsTest = LeaseObjectFormTest;
} // namespace

TEST_F(LeaseObjectWithBuildingsTest, ARoomDraggedFromTheBuildingsListIsLeasedOnlyFromTheObjectsOwnBuilding)
{
    object(7, {{L_B::BRUTTO_AREAL, 200.0}});
    add(Tables::Rom, {{ROM::BYGNING_NR, kB}, {ROM::ROM_NR, "101"}, {ROM::BRUTTO_AREAL, 40.0}});
    add(Tables::Rom, {{ROM::BYGNING_NR, kOther}, {ROM::ROM_NR, "201"}, {ROM::BRUTTO_AREAL, 30.0}});
    std::vector<std::pair<quint8, Record>> opened;
    // Takes the place of the room form: it keeps the request and a copy of the row it was called
    // with, then answers at once, so no further form has to be handled.
    ui::registerProcedure(lease::ids::FormLeieavtale_rom,
                          [&opened](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
                              opened.emplace_back(c->request(), c->record(Tables::Leieavtale_rom));
                              c->answer(ui::Cancelled);
                              co_return;
                          });
    ui::FormWindow* form = open(ui::Change, {}, 7);
    ASSERT_NE(form, nullptr);
    auto* leased = form->findChild<ui::BrowseWindow*>("rom");
    ASSERT_NE(leased, nullptr);
    auto* buildings = openWindow<property::BuildingsWindow>(property::BrowBygninger, "BrowBygninger");
    ASSERT_NE(buildings, nullptr);
    pickTab(buildings, QStringLiteral("Rom"));
    ui::BrowseWindow* rooms = buildings->list(QStringLiteral("Rom"));
    ASSERT_NE(rooms, nullptr);
    auto* drag = rooms->findChild<ui::DragSource*>();
    ASSERT_NE(drag, nullptr);
    // The lease list marks every lease object's building as the current one: the drop must not trust it.
    shell::glo().Bygning_nr = kOther;

    // With the shared building number set to kOther, a drop that compared against it would refuse
    // room 101 and lease room 201, the reverse of both expectations here.
    const struct {
        const QString& building;
        const char* room;
        bool leased;
    } cases[] = {{kB, "101", true}, {kOther, "201", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        // Both logs must start empty for each case. A call left over from room 101 would end the
        // wait after the next drop at once and break the check that nothing opened for 201.
        opened.clear();
        messages.clear();
        buildings->buildings()->locate(c.building);
        // The row count alone is not enough: both buildings have one room, so after the second
        // locate the old list with 101 would already satisfy it.
        settleUntil([&] {
            return rooms->model().rowCount() == 1 && rooms->model().recordAt(0).text(ROM::ROM_NR) == c.room;
        });
        rooms->setCurrentRow(0);
        ASSERT_EQ(rooms->currentRecord()->text(ROM::ROM_NR), c.room);
        // The drop is accepted even for the wrong building; the refusal comes afterwards, as a
        // message.
        EXPECT_TRUE(drag->dropOn(leased)) << "a room of the program's own buildings list";
        // Either outcome ends the wait, so a wrong one is reported by the checks below and not by
        // a timeout.
        settleUntil([&] { return !opened.empty() || !messages.asked().isEmpty(); });
        if (c.leased) {
            EXPECT_TRUE(messages.asked().isEmpty());
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].first, ui::Insert);
            // The new row already carries its lease, building and room when the form is called.
            const Record& r = opened[0].second;
            EXPECT_EQ(r.text(L_R::AAR), "2024");
            EXPECT_EQ(r.number(L_R::AVTALE_NR), 7);
            EXPECT_EQ(r.text(L_R::BYGNING_NR), kB);
            EXPECT_EQ(r.text(L_R::ROM_NR), "101");
        } else {
            EXPECT_TRUE(opened.empty());
            ASSERT_EQ(messages.asked().size(), 1);
            EXPECT_EQ(messages.asked().front().text, "Kilde-bygning må være samme som mål-bygning!");
        }
    }
    form->cancel();
}

TEST_F(LeaseObjectWithBuildingsTest, ABuildingAndAPartChosenThroughTheWindowBringTheirAreasFactorsAndRates)
{
    // The part's area, factor and cost all differ from the building's, so the checks can tell
    // which of the two filled the form.
    add(Tables::Bygning_del, {{B_D::BYGNING_NR, kB},
                              {B_D::DEL, "01"},
                              {B_D::DEL_BETEGNELSE, "Fløy A"},
                              {B_D::UTLEIBART_AREAL_BRUTTO, 120.0},
                              {B_D::BRUTTO_NETTO, 1.25},
                              {B_D::KAPITALKOSTNAD_M2, 300}});
    ui::registerProcedure(property::ids::SelectBygninger, property::SelectBygninger);
    // A new object from the lease list: no building yet.
    ui::FormWindow* form = open(ui::Insert, {{L_B::AAR, "2024"}, {L_B::AVTALE_NR, 7}});
    ASSERT_NE(form, nullptr);
    // A part can be entered only once a building is known; the same entry is checked as enabled
    // after the choice.
    EXPECT_FALSE(entry(form, L_B::DEL)->isEnabled());
    auto* pick = withTip<QToolButton>(form, QStringLiteral("Tabell bygninger"));
    ASSERT_NE(pick, nullptr);
    pick->click();
    ui::BrowseWindow* list = nullptr;
    settleUntil([&] { return (list = windowOf<ui::BrowseWindow>("SelectBygninger")) != nullptr; });
    ASSERT_NE(list, nullptr);
    list->locate(kB);
    // The button takes the list's current row, so the wanted building has to be current before it
    // is pressed.
    settleUntil([&] { return list->currentRecord() && list->currentRecord()->text(BYG::BYGNING_NR) == kB; });
    press(list, QStringLiteral("&Velg"));
    // The cost is zero on the new object, so a nonzero value shows that the choice has reached the
    // form.
    settleUntil([&] { return form->record().number(L_B::KAPITALKOSTNAD_M2) != 0; });
    // A reference, not a copy: the checks after the part is chosen read the form's new values
    // through it. It is not used once OK has closed the form.
    const Record& o = form->record();
    EXPECT_EQ(o.text(L_B::BYGNING_NR), kB);
    EXPECT_EQ(form->findChild<QLabel*>("byggnavn")->text(), "Rådhuset");
    EXPECT_DOUBLE_EQ(o.real(L_B::BRUTTO_AREAL), 250);
    EXPECT_DOUBLE_EQ(o.real(L_B::LEIET_AREAL), 250) << "the whole building at the default share";
    EXPECT_EQ(o.decimal(L_B::BRUTTO_NETTO).toDouble(), 1.15);
    EXPECT_EQ(o.number(L_B::KAPITALKOSTNAD_M2), 540) << "400 regulated to 432, raised by 25 % VAT";
    EXPECT_TRUE(entry(form, L_B::DEL)->isEnabled());
    EXPECT_FALSE(entry(form, L_B::GAB_NR)->isEnabled());

    auto* parts = form->findChild<QComboBox*>("delValg");
    ASSERT_NE(parts, nullptr);
    settleUntil([&] { return parts->count() == 1; });
    ASSERT_EQ(parts->count(), 1);
    parts->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the test
    // emits it itself.
    emit parts->activated(0);
    settleUntil([&] { return form->record().number(L_B::KAPITALKOSTNAD_M2) != 540; });
    EXPECT_EQ(o.text(L_B::DEL), "01");
    EXPECT_EQ(o.text(L_B::DEL_BETEGNELSE), "Fløy A");
    EXPECT_DOUBLE_EQ(o.real(L_B::BRUTTO_AREAL), 120);
    EXPECT_EQ(o.decimal(L_B::BRUTTO_NETTO).toDouble(), 1.25);
    // Worked from the part's own 300 with the building's two steps, 1.08 and 1.25. Applying them
    // to the 540 already in the form would give 729.
    EXPECT_EQ(o.number(L_B::KAPITALKOSTNAD_M2), 405) << "the part's 300 regulated to 324, raised by 25 % VAT";
    press(form, "OK");
    closed();
    const Record stored = storedRows(Tables::Leieavtale_bygning, L_B::LEIEAVTALE_BYGNING_KEY).front();
    EXPECT_EQ(stored.text(L_B::DEL), "01");
    EXPECT_EQ(stored.number(L_B::KAPITALKOSTNAD_M2), 405);
}

// The building form holds an unsaved name while the lease object form, opened from it, changes the
// same stored building. Saving must keep both changes and raise no conflict message.
TEST_F(LeaseObjectWithBuildingsTest, ABuildingWhoseRatesItsLeaseObjectSentIsSavedWithWhatWasTyped)
{
    object(7, {{L_B::BRUTTO_AREAL, 200.0}, {L_B::LEIET_AREAL, 200.0}, {L_B::KAPITALKOSTNAD_M2, 700}});
    shell::glo().Avtale_status = QStringLiteral("Alle");
    auto buildingContext = newContext();
    Record& b = buildingContext->record(Tables::Bygning);
    b.set(BYG::BYGNING_NR, kB);
    // The fetch looks the building up by the number just set in the context's record, so that line
    // must come first; the form is then called on the row found.
    ASSERT_TRUE(buildingContext->data().file(Tables::Bygning).tryFetch(BYG::BYGNING_KEY1));
    ui::call(buildingContext, property::FormBygning, ui::Change);
    ui::FormWindow* building = nullptr;
    settleUntil([&] { return (building = windowOf<ui::FormWindow>("FormBygning")) != nullptr; });
    ASSERT_NE(building, nullptr);
    test::typeInto(building->control<QLineEdit>(BYG::BYGGNAVN), QStringLiteral("Rådhuset nord"));

    auto* objects = building->findChild<ui::BrowseWindow*>("leieobjekter");
    ASSERT_NE(objects, nullptr);
    settleUntil([&] { return objects->model().rowCount() == 1; });
    objects->setCurrentRow(0);
    objects->changeButton()->click();
    ui::FormWindow* form = nullptr;
    settleUntil([&] { return (form = windowOf<ui::FormWindow>("FormLeieObjekt")) != nullptr; });
    ASSERT_NE(form, nullptr);
    messages.answer({1, 1, 1});
    form->findChild<QPushButton*>("tilBygning")->click();
    settleUntil([] { return true; });
    // Proves that the stored building changed while its form was still open. Without this the save
    // below would meet no conflict and the test would show nothing.
    ASSERT_EQ(storedRows(Tables::Bygning, BYG::BYGNING_KEY1).front().number(BYG::KAPITALKOSTNAD_M2), 700);
    press(form, "OK");
    closed();

    building->okButton()->click();
    settleUntil([] { return !windowOf<ui::FormWindow>("FormBygning"); });
    for (const auto& m : messages.asked())
        EXPECT_FALSE(m.text.startsWith(QStringLiteral("Posten er endret eller slettet")))
            << m.text.toStdString();
    EXPECT_EQ(windowOf<ui::FormWindow>("FormBygning"), nullptr);
    const Record stored = storedRows(Tables::Bygning, BYG::BYGNING_KEY1).front();
    EXPECT_EQ(stored.text(BYG::BYGGNAVN), QStringLiteral("Rådhuset nord"));
    EXPECT_EQ(stored.number(BYG::KAPITALKOSTNAD_M2), 700) << "what the lease object sent";
}
