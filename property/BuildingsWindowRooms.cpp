/*
 * Builds the rooms tab with its sums, filters and switches, adds the list of leases of the
 * highlighted room, and keeps the building's stored areas in step with its rooms. The share let of
 * a room comes from a cache in Impl that holds one building at a time and feeds the columns, the
 * icons and the vacancy rule. A room changed by a switch or through the room form leads to
 * roomsChanged(), which sums the rooms into the building and reloads the window if the user has
 * turned that on. The update button does the same sum on demand.
 */
#include "property/BuildingsWindow.h"
#include "property/BuildingsWindowParts.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "lease/core/Leases.h"
#include "property/core/AreaTotals.h"
#include "property/core/LetRoomArea.h"
#include "property/core/PropertyProcedureIds.h"
#include "property/core/RoomFlags.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "shell/SharedFilters.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/DragIds.h"
#include "ui/FilterBar.h"
#include "ui/ListDrops.h"
#include "ui/NamedPictures.h"
#include "ui/ProcedureRegistry.h"
#include "ui/RowAction.h"
#include "ui/RowJoin.h"
#include "ui/RowLook.h"
#include "ui/Sheet.h"

#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <array>
#include <utility>

// The buildings window's rooms: their tab, the leases of the highlighted room, and the building's areas
// following its rooms.

namespace eira::property {

using data::Record;
using shell::glo;
namespace pictures = ui::pictures;

using buildingswindow::byBuilding;
using buildingswindow::LeaseJoins;
using platform::RowColour;

void BuildingsWindow::buildRooms()
{
    data::DataLayer& layer = context().data();
    // Columns and the row rule share this lookup. The first room of a building computes the shares
    // of that building, and its other rooms are answered from the cache until another building is
    // asked for or the cache is reset. The function is stored with the list, so it holds Impl and
    // the data layer by address, and both must outlive the list's use of it.
    const auto share = [d = d_.get(), &layer](const Record& r) {
        return d->sharesFor(layer, r.text(ROM::BYGNING_NR)).of(r.text(ROM::ROM_NR));
    };
    // roomForm() is passed instead of the plain form id, so that opening a room from this list
    // also runs roomsChanged() when the form returns.
    ui::BrowseSpec s = ui::tabList(Tables::Rom, ROM::ROM_KEY1, roomForm());
    s.filterEntry = true;
    s.filterWidth = 50;
    s.filterTip = QStringLiteral("Filter på rom");
    s.deleteText = QStringLiteral("&Slett");
    s.icons = roomIconNames(OutsideNetArea::BlankPoint);
    // Three columns are bound to NETTO_AREAL, but only "Nettoareal" shows it as stored. "Nto
    // leieareal" is computed from the room's flags and net area, and "Andel" is the share let.
    s.columns = {
        ui::shown(ROM::ROM_NR, QStringLiteral("Rom nr")),
        ui::shown(ROM::ROMNAVN, QStringLiteral("Romnavn")),
        ui::shown(ROM::BRUTTO_AREAL, QStringLiteral("Bruttoareal"), pictures::area),
        ui::shown(ROM::NETTO_AREAL, QStringLiteral("Nettoareal"), pictures::area),
        ui::shown(ROM::NETTO_AREAL, QStringLiteral("Nto leieareal"), pictures::buildingArea)
            .computed([](const Record& r) -> QVariant {
                return roomRentableNet(roomFlags(r), r.value(ROM::NETTO_AREAL).toDouble());
            }),
        ui::shown(ROM::NETTO_AREAL, QStringLiteral("Andel"), pictures::index)
            .computed([share](const Record& r) { return QVariant(share(r).toDouble()); }),
        ui::iconOnly(ROM::ROM_NR, [share](const Record& r) { return roomLetIcon(roomFlags(r), share(r)); }),
        ui::iconOnly(ROM::ROM_NR, [](const Record& r) { return roomKindIcon(roomFlags(r)); }),
        ui::iconOnly(ROM::ROM_NR, [](const Record& r) { return roomHeatingIcon(roomFlags(r)); })};
    // With Kun_ledige_rom at 0 each room passes without a look at its share. Otherwise both the
    // flags and the share let decide whether the room is free.
    s.rule = [share](const Record& r) {
        return glo().Kun_ledige_rom == 0 || roomIsFree(roomFlags(r), share(r));
    };
    ui::SheetPage* p = sheet()->addTab(QStringLiteral("Rom"), std::move(s), byBuilding);
    ui::BrowseWindow* list = p->list();
    auto* roomDrag = new ui::DragSource(list, QStringLiteral("RomList"), [list] {
        // The room's building goes with it, for the window it is dropped on.
        const Record* r = list->currentRecord();
        glo().Bygning_nr = r->text(ROM::BYGNING_NR);
        return r->text(ROM::ROM_NR);
    });
    d_->drags.insert(QStringLiteral("Rom"), roomDrag);
    // The building travels in the drag data too, beside the global set above.
    roomDrag->alsoCarry(ui::kRoomBuildingDrag,
                        [list] { return list->currentRecord()->text(ROM::BYGNING_NR); });

    // The three areas after one "Sum:", each under its column right below the rooms; each cell keeps its
    // own name.
    const QString net = QStringLiteral("Sum netto:"), rentable = QStringLiteral("Sum nto leieareal:"),
                  gross = QStringLiteral("Sum brutto:"), count = QStringLiteral("Antall rom:");
    const auto feed = [this, list, net, rentable, gross, count](ui::TotalsPanel& panel) {
        // The totals start empty on each run, so without a highlighted building the cells are
        // written with empty sums instead of keeping those of the previous one.
        RoomTotals sums;
        if (buildings()->currentRecord())
            if (!list->forEachRow([&](const Record& r) { sums.add(r); }))
                return; // rows refused (told): the sums stay as they were shown
        panel.showValue(count, sums.count);
        panel.showValue(net, sums.net);
        panel.showValue(rentable, sums.rentableNet);
        panel.showValue(gross, sums.gross);
    };
    // These are zero-based places in s.columns: room number 0, name 1, gross 2, net 3, rentable
    // net 4. A column inserted or moved above must be followed here, or a sum ends up under the
    // wrong heading.
    constexpr int kGrossColumn = 2, kNetColumn = 3, kRentableColumn = 4;
    ui::TotalsPanel* roomSums = p->addTotals({{net, 0, 0, false, pictures::area, kNetColumn},
                                              {rentable, 0, 2, false, pictures::area, kRentableColumn},
                                              {gross, 0, 4, false, pictures::area, kGrossColumn},
                                              {count, 0, 0, false, pictures::count}},
                                             feed);
    // Only the visible text changes; the feed goes on finding its cells by the original names.
    // Gross is the leftmost of the three columns, so it carries the "Sum:" for all of them.
    roomSums->relabel(gross, QStringLiteral("Sum:"));
    roomSums->relabel(net, QString());
    roomSums->relabel(rentable, QString());

    ui::FilterBar* options = p->addFilterBar(false);
    shell::addLeaseDateFilter(*options, QStringLiteral("Avtaledato:"), QStringLiteral("Kalender"), QString());
    options->addCheck(shell::settings::Kun_ledige_rom.shared<bool>(),
                      {.tip = QStringLiteral("Vis kun ledige utleibare rom")});
    // No refresh is asked for, because this setting decides only what happens after a later room
    // change. The vacancy box before it does alter which rows pass.
    options->addCheck(
        shell::settings::Kalkuler_rom.shared<bool>(),
        {.tip = QStringLiteral("Summerer rom til bygningspost når rom er endret"), .refreshes = false});
    // The switches write the room straight back, as row actions of the list.
    const std::array<std::pair<const char16_t*, const char*>, 3> toggles = {{
        {u"RedCross.ico", "Merk av/på om rommet er utleibart"},
        {u"PointBlack.ICO", "Slå på/av om rommet inngår i fellesareal."},
        {u"Sol.ico", "Slå av og på om rommet er oppvarmet areal"},
    }};
    // The index serves both as the slot in Impl and as the RoomToggle value, so the table's order
    // must match that enumeration. Index 2, for example, is the sun icon and has to switch
    // heating.
    for (size_t i = 0; i < toggles.size(); ++i)
        d_->toggles[i] =
            options->addRowAction(toggles[i].first, QString::fromUtf8(toggles[i].second), list,
                                  {.rights = QStringLiteral("Rom"),
                                   .change = [i](Record& room) { return toggleRoom(room, RoomToggle(i)); },
                                   .written =
                                       [this](const Record&) {
                                           // The cached shares are dropped first, since
                                           // roomsChanged() may reload the list and the rows would
                                           // otherwise be drawn from shares worked out before the
                                           // change. It must also happen when roomsChanged()
                                           // returns early.
                                           d_->shares.reset();
                                           roomsChanged();
                                       }});
    updateBuilding_ = new QPushButton(QStringLiteral("Oppdater bygning"), options);
    updateBuilding_->setToolTip(QStringLiteral("Summerer alle rom og oppdaterer bygningsdata"));
    options->addWidget(updateBuilding_);
    options->addStretch();
    // The right is asked for once, when the tab is built. The click handler keeps a copy of the
    // answer and tests it again before it writes.
    const bool mayUpdate = ui::mayWrite(*list, QStringLiteral("Bygning"));
    updateBuilding_->setEnabled(mayUpdate);
    connect(updateBuilding_, &QPushButton::clicked, this, [this, mayUpdate, &layer] {
        const Record* b = buildings()->currentRecord();
        // The order matters: a missing row or missing right stops the test before the sum is run
        // and stored. Kalkuler_rom isn't consulted, so the button works when automatic summing is
        // off.
        if (b && mayUpdate && Sum_bygningsareal(layer, b->text(BYG::BYGNING_NR), true) == SumOutcome::Applied)
            reload();
    });

    // The leases of the selected room.
    ui::FilterBar* leasesRow = p->addFilterBar(false);
    leasesRow->addLabel(QStringLiteral("Leieavtaler:"));
    leasesRow->addStretch();
    shell::addLeaseStatusFilter(*leasesRow);
    const LeaseJoins j(L_R::AAR, L_R::AVTALE_NR);
    // No form is given for these rows; the buttons added at the end open the lease and the tenant
    // instead.
    ui::BrowseSpec l = ui::tabList(Tables::Leieavtale_rom, L_R::LEIEAVTALE_ROM_KEY1, {});
    // The tenant is reached through the lease, not from the row itself, so its columns depend on
    // the lease being found.
    l.joins = {j.lease, j.tenant};
    l.icons = lease::kLeaseTypeIcons;
    // The joins are captured by value because `j` is local and gone by the time a row is drawn.
    l.columns = {ui::shown(L_R::AAR, QStringLiteral("År")).withIcon([j](const Record& r) {
                     return j.typeIcon(r, lease::leaseTypeIcon);
                 }),
                 ui::shown(L_R::AVTALE_NR, QStringLiteral("Avtalenr"), pictures::number),
                 j.tenant.column(L_T::NAVN, QStringLiteral("Navn")),
                 j.lease.column(L_A::AVTALE_STATUS, QStringLiteral("S"), QStringLiteral("@s1"))
                     .withColour([lease = j.lease](const Record& r) {
                         // A row may have no matching lease, and the pointer is null then; the
                         // default colour stands in for the status colour.
                         const Record* a = lease.of(r);
                         return a ? lease::leaseStatusColour(a->text(L_A::AVTALE_STATUS))
                                  : RowColour::Default;
                     }),
                 j.lease.column(L_A::AVTALEDATO, QStringLiteral("Avtaledato"), pictures::date),
                 j.lease.column(L_A::SLUTTDATO, QStringLiteral("Sluttdato"), pictures::date),
                 ui::shown(L_R::LEIET_AREAL, QStringLiteral("Leid areal"), pictures::area)};
    // A row whose lease isn't found fails this filter, as does one whose status or date doesn't
    // pass.
    l.rule = j.leaseFilter();
    ui::BrowseWindow* leases =
        p->addFollowing(QStringLiteral("Rom/Leieavtaler"), std::move(l), [](const Record& room) {
            // Both numbers bound the list, so a room with the same number in another building
            // doesn't bring in its leases.
            return QVariantList{room.value(ROM::BYGNING_NR), room.value(ROM::ROM_NR)};
        });
    leases->setToolTip(QStringLiteral("Tabell leieavtaler i rom"));
    j.addFormButtons(leases, reloadWhenCompleted());
}

// The room form: whatever it answers, the building's areas follow its rooms when the user wants it.
QCoro::Task<> BuildingsWindow::callRoomForm(QPointer<BuildingsWindow> self, std::shared_ptr<ui::Context> c)
{
    const ui::Callee inner(property::ids::FormRom);
    // The window may be destroyed while the form is open. That is why this is a static function
    // taking a guarded pointer and its own share of the context, and why the pointer is tested
    // after the wait.
    const quint8 answer = co_await ui::call(c, inner, c->request());
    if (self)
        self->roomsChanged();
    // The form's answer is passed on unchanged, and last, so the caller resumes after the areas
    // have been brought up to date. It is given even if the window is gone.
    c->answer(answer);
}

ui::Callee BuildingsWindow::roomForm()
{
    // This is tested when the tab is built, as buildRooms() calls here once to fill the spec. The
    // plain id is returned because the wrapper below is a procedure in its own right, whether or
    // not a form stands behind it.
    if (!ui::Callee(property::ids::FormRom).available())
        return property::ids::FormRom; // its buttons stay disabled until the form is there
    QPointer<BuildingsWindow> self(this);
    return ui::Context::Procedure([self](std::shared_ptr<ui::Context> c) { return callRoomForm(self, c); });
}

void BuildingsWindow::roomsChanged()
{
    // Nothing is summed without a highlighted building or with Kalkuler_rom at 0. In the latter
    // case a changed room leaves the stored areas alone until the update button is used.
    const Record* b = buildings()->currentRecord();
    if (!b || glo().Kalkuler_rom == 0)
        return;
    // Any outcome but Applied ends here without a reload, as there are no new areas to show.
    if (Sum_bygningsareal(context().data(), b->text(BYG::BYGNING_NR), true) != SumOutcome::Applied)
        return;
    reload(); // the building's new areas show in the buildings list
}

} // namespace eira::property
