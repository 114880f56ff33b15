/*
 * Builds the tabs for what belongs to a lease: its objects, the rooms leased in an object, and the
 * conditions and measures of the object's building. The highlighted lease decides the objects
 * listed, and the highlighted object in turn decides the rooms and the two building tabs; new rows
 * take their keys along the same path. These tabs share the pointer to the objects list, so
 * buildObjects has to run first. A building or room can also be dropped on a list, which primes a
 * record and hands it to a form opened for insert. Captions naming the building share one
 * short-lived cached text.
 */
#include "lease/LeaseListParts.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "fdv/core/Conditions.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/Husleier.h"
#include "lease/LeaseForm.h"
#include "lease/LeaseReports.h"
#include "lease/RentInvoices.h"
#include "lease/RentRunSwitches.h"
#include "lease/core/Husleie.h"
#include "lease/core/Indexes.h"
#include "lease/core/LeaseComputations.h"
#include "lease/core/LeaseFilter.h"
#include "lease/core/LeaseObjects.h"
#include "lease/core/LeaseProcedureIds.h"
#include "lease/core/LeaseRooms.h"
#include "lease/core/LeaseTotals.h"
#include "lease/core/Leases.h"
#include "lease/core/Tenants.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ProfileFile.h"
#include "property/core/DocumentFiles.h"
#include "property/core/PropertyProcedureIds.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/BuildingLookup.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "shell/SharedFilters.h"
#include "shell/SharedLists.h"
#include "shell/WorkstationSettings.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/DragIds.h"
#include "ui/DroppedFiles.h"
#include "ui/FilterBar.h"
#include "ui/FormEnvironment.h"
#include "ui/HeadingSort.h"
#include "ui/Icons.h"
#include "ui/ListDrops.h"
#include "ui/NamedPictures.h"
#include "ui/OwnerPictures.h"
#include "ui/ProcedureId.h"
#include "ui/ProcedureRegistry.h"
#include "ui/RowJoin.h"
#include "ui/RunProgress.h"
#include "ui/Sheet.h"
#include "ui/SheetWindow.h"
#include "ui/TypedValue.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace eira::lease {

namespace leaselist {

namespace {

// The leased area of the rows a page's list shows, under it.
void addAreaTotal(ui::SheetPage* page, const QString& label, data::FieldRef area)
{
    ui::BrowseWindow* list = page->list();
    // The label is both the caption of the total and the name showValue finds it by, so the two
    // places must use the same string.
    page->addTotals({{label, 0, 0, false, pictures::areaTotal}}, [list, label, area](ui::TotalsPanel& panel) {
        // A lease of many objects, an object of many rooms: summed by the storage, not row by row.
        const auto sums = list->sumOfRows({area});
        if (!sums)
            return; // rows refused (told): the sums stay as they were shown
        // One field was asked for, so the first sum is the whole answer.
        panel.showValue(label, sums->front());
    });
}

} // namespace

void LeasesWindow::buildObjects()
{
    // Two routes lead to a property: `property` goes by the GAB_NR of the object's building,
    // `ground` by the GAB_NR on the lease object itself. The joins are captured by value in the
    // lambdas below, which run long after this method has returned.
    const ui::RowJoin building(Tables::Bygning, BYG::BYGNING_KEY1, {L_B::BYGNING_NR});
    const ui::RowJoin property(Tables::Eiendom, EIE::EIENDOM_KEY, building, BYG::GAB_NR);
    // Properties are looked up one at a time, as the rows are shown: their number is a group of parts.
    const ui::RowJoin ground = ui::RowJoin::eachRow(Tables::Eiendom, EIE::EIENDOM_KEY, {L_B::GAB_NR});
    const auto text = [building, ground](const Record& o) {
        return leaseObjectText(o, building.of(o), ground.of(o));
    };
    ui::BrowseSpec s = ui::tabList(Tables::Leieavtale_bygning, L_B::LEIEAVTALE_BYGNING_KEY, objectForm());
    s.joins = {building, property, ground};
    s.columns = {ui::shown(L_B::BYGNING_NR, QStringLiteral("Bygning\nEiendom"))
                     .withLower([building, property, ground](const Record& o) -> QVariant {
                         // The object's own property comes first. Only when that isn't found is
                         // the number taken from the building's property, and with neither the
                         // cell stays empty.
                         if (const Record* g = ground.of(o))
                             return g->value(EIE::GAB_NR);
                         const Record* p = property.of(o);
                         return p ? p->value(EIE::GAB_NR) : QVariant();
                     }),
                 ui::shown(L_B::DEL, QStringLiteral("Del")),
                 ui::shown(L_B::DEL_BETEGNELSE, QStringLiteral("Objekt\nBetegnelse"), QStringLiteral("@s30"))
                     .computed([text](const Record& o) { return QVariant(text(o).object); })
                     .withLower([text](const Record& o) { return QVariant(text(o).description); },
                                QStringLiteral("@s50")),
                 building.column(BYG::EIERFORHOLD, QStringLiteral("Eierforhold"))
                     .withLower(property.field(EIE::EIERFORHOLD)),
                 ui::shown(L_B::LEIET_AREAL, QStringLiteral("Leid areal"), pictures::area),
                 ui::shown(L_B::KAPITALKOSTNAD, QStringLiteral("Kap.kostnad"), pictures::amount),
                 ui::shown(L_B::EIERS_FDV_KOSTNADER, QStringLiteral("Eiers FDV"), pictures::amount),
                 ui::shown(L_B::LEIETAKERS_FDV_KOSTNADER, QStringLiteral("Leiet. FDV"), pictures::amount)};
    s.alternateRows = kLeaseListRows;
    // The lease is looked up each time a row is made, so the year and number are those of the
    // lease highlighted then.
    s.primeRow = [this](Record& o) {
        if (const Record* a = lease()) {
            o.set(L_B::AAR, a->value(L_A::AAR));
            o.set(L_B::AVTALE_NR, a->value(L_A::AVTALE_NR));
        }
    };
    // The lease's objects and the highlighted object's leased rooms, each on a tab of its own.
    ui::Sheet* objectSheet = sheet()->addSheet(QStringLiteral("Leieobjekter"));
    ui::SheetPage* p = objectSheet->setMaster(QStringLiteral("Leieobjekter"), std::move(s), byLease);
    // Set before anything else is built on it: the rooms tab reads its current record, and
    // addBuildingTab copies the pointer when it makes a tab follow this list.
    objects_ = p->list();
    ui::BrowseWindow* list = objects_;
    p->addPictures(shell::buildingPictureFields(), QSize(200, 160), L_B::BYGNING_NR,
                   shell::settings::Vis_bilder.shared<bool>(),
                   QStringLiteral("Om bilder skal vises, påvirker hurtigheten til tabellen"));
    // Where a lease object's building may be dragged to and taken from, under the information icon.
    auto* info = new QLabel(p);
    info->setPixmap(ui::Icons::get(u"Info").pixmap(16, 16));
    p->addBeside(info);
    p->addBesideNote(QStringLiteral("Dra og slipp bygninger til Tabell eiendommer"), 200);
    p->addBesideNote(QStringLiteral("Dra og slipp bygninger fraTabell bygninger"), 200);
    addAreaTotal(p, QStringLiteral("Sum:"), L_B::LEIET_AREAL);
    list->addFormButton(QStringLiteral("Bygning"), QStringLiteral("Endre bygningen"),
                        property::ids::FormBygning, building, reloadWhenCompleted());
    QPushButton* print =
        list->addButton(QString(), QStringLiteral("Skriver ut rapport for valgt leieobjekt"), u"Print");
    // Decided once, as the window is built: the button stays disabled if no procedure is
    // registered under the report's id by then.
    print->setEnabled(ui::isRegistered(reports::ids::SelectRapport));
    connect(print, &QPushButton::clicked, this, [this, list] {
        const Record* o = list->currentRecord();
        const Record* a = lease();
        // The report needs both records: the year, agreement number and building come from the
        // object, the tenant from the lease.
        if (o && a)
            printLeaseReport(this, {o->text(L_B::AAR), qint32(o->number(L_B::AVTALE_NR)),
                                    o->text(L_B::BYGNING_NR), a->text(L_A::LEIETAKER_NR)});
    });
    connect(list, &ui::BrowseWindow::rowChanged, this, [list] {
        // When the list has no current row the shared number keeps its last value instead of being
        // emptied.
        if (const Record* o = list->currentRecord())
            glo().Bygning_nr = o->text(L_B::BYGNING_NR);
    });
    // The building's captions, one look-up for them all: the objects' buildings are read for their rows
    // as those are shown.
    connect(list, &ui::BrowseWindow::rowChanged, this, [this, list] {
        // An empty list clears the captions. The labels are gone through at each move, so those
        // added by tabs built after this connection are updated too.
        const Record* o = list->currentRecord();
        const QString text = o ? buildingCaption(*o) : QString();
        for (QLabel* caption : buildingCaptions_)
            caption->setText(text);
    });
    new ui::DragSource(list, QStringLiteral("TabAvtByg"),
                       [list] { return list->currentRecord()->text(L_B::BYGNING_NR); });
    // Rows leave this list under the id TabAvtByg while only TabByg is taken in, so a lease object
    // dragged from here isn't accepted back as a new building.
    new ui::DropTarget(list, ui::ownDrag({QStringLiteral("TabByg")}), [this](const QMimeData& data) {
        dropBuilding(ui::droppedText(data, {QStringLiteral("TabByg")}));
    });

    // The leased rooms of the highlighted lease object.
    const ui::RowJoin room(Tables::Rom, ROM::ROM_KEY1, {L_R::BYGNING_NR, L_R::ROM_NR});
    const auto gross = [this, room, building](const Record& r) {
        // Derived from the net area only where the building has both its areas.
        const Record* o = objects_->currentRecord();
        const Record* b = o ? building.of(*o) : nullptr;
        // The factor is passed on only if both areas are non-zero. With BRUTTOAREAL 1200 and
        // NETTOAREAL 1000 leasedRoomGross gets the object's BRUTTO_NETTO; with NETTOAREAL 0, or no
        // building found, it gets a default Decimal instead.
        const bool both = b && b->real(BYG::BRUTTOAREAL) != 0 && b->real(BYG::NETTOAREAL) != 0;
        return leasedRoomGross(room.of(r), both ? o->decimal(L_B::BRUTTO_NETTO) : platform::Decimal());
    };
    ui::BrowseSpec r = ui::tabList(Tables::Leieavtale_rom, L_R::LEIEAVTALE_ROM_KEY, roomForm());
    r.joins = {room};
    r.icons = kLeasedRoomIcons;
    // LEIET_AREAL stands behind two columns. The first replaces the stored value with the result
    // of gross(), the later one shows the stored area, and it is the stored area that the total
    // under the list adds up.
    r.columns = {ui::shown(L_R::ROM_NR, QStringLiteral("Rom nr"), QStringLiteral("@s10")),
                 room.column(ROM::ROMNAVN, QStringLiteral("Romnavn"), QStringLiteral("@s30")),
                 ui::shown(L_R::LEIET_AREAL, QStringLiteral("Brutto areal"), pictures::area)
                     .computed([gross](const Record& x) { return QVariant(gross(x).area.toDouble()); })
                     .withIcon([gross](const Record& x) {
                         // The icon and the blue text below rest on the same test, so a computed
                         // area is marked both ways and the two can't disagree.
                         return gross(x).source == LeasedRoomGross::Computed ? 5 : 0;
                     })
                     .withLook([gross](const Record& x, int role) -> QVariant {
                         // Only the text colour is answered for; other roles get an empty value.
                         if (role == Qt::ForegroundRole && gross(x).source == LeasedRoomGross::Computed)
                             return QColor(Qt::blue);
                         return {};
                     }),
                 ui::shown(L_R::LEIETAKERS_ANDEL, QStringLiteral("Andel i %"), QStringLiteral("@n7.2B")),
                 ui::shown(L_R::LEIET_AREAL, QStringLiteral("Leiet areal"), pictures::area),
                 ui::iconOnly(L_R::ROM_NR, [room](const Record& x) {
                     // A room the join doesn't find gets icon 0, the same as a room whose
                     // FELLESROM is zero.
                     const Record* rm = room.of(x);
                     return rm && rm->number(ROM::FELLESROM) != 0 ? 1 : 0;
                 })};
    r.alternateRows = kLeaseListRows;
    r.primeRow = [this](Record& x) {
        // These are the same four values that select the rows of the rooms tab, so a room added
        // here turns up in the list it was added from. They must be kept in step with the range
        // given to addTab.
        if (const Record* o = objects_->currentRecord()) {
            x.set(L_R::AAR, o->value(L_B::AAR));
            x.set(L_R::AVTALE_NR, o->value(L_B::AVTALE_NR));
            x.set(L_R::BYGNING_NR, o->value(L_B::BYGNING_NR));
            x.set(L_R::DEL, o->value(L_B::DEL));
        }
    };
    objectSheet->setMasterCaption(QStringLiteral("Bygning:"),
                                  [this](const Record& o) { return buildingCaption(o); });
    // Read for the highlighted object only while the tab is shown.
    ui::SheetPage* roomsPage =
        objectSheet->addTab(QStringLiteral("Leieavtaler på rom"), std::move(r),
                            [](const Record& o) {
                                return QVariantList{o.value(L_B::AAR), o.value(L_B::AVTALE_NR),
                                                    o.value(L_B::BYGNING_NR), o.value(L_B::DEL)};
                            },
                            {.readWhenShown = true});
    rooms_ = roomsPage->list();
    ui::FilterBar* common = roomsPage->addFilterBar();
    common->addCheck(shell::settings::Kalkuler_fellesareal.shared<bool>(),
                     {.tip = QStringLiteral("Skal fellesareal kalkuleres automatisk"), .refreshes = false});
    common->addStretch();
    roomsPage->addBelow(
        new QLabel(QStringLiteral("Dra og slipp rom fra Tabell rom i Tabell bygninger"), roomsPage));
    addAreaTotal(roomsPage, QStringLiteral("Sum leid areal:"), L_R::LEIET_AREAL);
    rooms_->addFormButton(QStringLiteral("Rom"), QStringLiteral("Endre romdata"), property::ids::FormRom,
                          room, reloadWhenCompleted());
    // The whole drag is passed on, not just its text, because dropRoom reads two values from it:
    // the room number and the building the room comes from.
    new ui::DropTarget(rooms_, ui::ownDrag({QStringLiteral("RomList")}),
                       [this](const QMimeData& data) { dropRoom(data); });
}

// Gives the building's number and name with two spaces between: number 12 named Skolen becomes "12
// Skolen". If the building isn't found, the number is still shown, with no name. The row handler
// and the rooms tab's master caption both call this, and the cache lets them share a look-up.
QString LeasesWindow::buildingCaption(const Record& o)
{
    const QVariant number = o.value(L_B::BYGNING_NR);
    // Both tests are needed: a new number must be looked up even while the text is fresh, and an
    // unchanged number must be looked up again once it no longer is.
    if (!buildingCaption_.fresh || buildingCaption_.number != number) {
        const auto b = context().data().file(Tables::Bygning).find(BYG::BYGNING_KEY1, {number});
        buildingCaption_.number = number;
        buildingCaption_.text = o.text(L_B::BYGNING_NR).trimmed() + QStringLiteral("  ") +
                                (b ? b->text(BYG::BYGGNAVN).trimmed() : QString());
        // Looked up again at the next move: the building may have been renamed meanwhile.
        buildingCaption_.fresh = true;
        // A zero timer fires when control is back in the event loop, so the text lasts for the
        // calls made during the current event and no longer. With the window as context object,
        // the callback is dropped if the window is destroyed first.
        QTimer::singleShot(0, this, [this] { buildingCaption_.fresh = false; });
    }
    return buildingCaption_.text;
}

// Turns a building dropped on the objects list into a new lease object. The record is only
// prepared here; the user completes it in the form, and the callback from reloadWhenCompleted() is
// handed along for when that is done.
void LeasesWindow::dropBuilding(const QString& bygningNr)
{
    const Record* a = lease();
    // The drop is ignored without a lease to add to, in a window opened only for viewing, or when
    // the dragged number is blank.
    if (!a || mode() == ui::View || bygningNr.trimmed().isEmpty())
        return;
    data::DataLayer& layer = context().data();
    Record o = layer.record(Tables::Leieavtale_bygning);
    o.clear();
    o.set(L_B::AAR, a->value(L_A::AAR));
    o.set(L_B::AVTALE_NR, a->value(L_A::AVTALE_NR));
    const std::optional<Record> building = layer.file(Tables::Bygning).find(BYG::BYGNING_KEY1, {bygningNr});
    // Primed even if the building isn't found, which is why the optional itself is passed. The
    // interest rate is read from the current dataset at the moment of the drop.
    primeDroppedBuilding(o, bygningNr, building,
                         data::DataLayer::currentDataset().real(DAT::KAPITALISERINGSRENTE));
    // Made under the lease the list stands on and the building the user dragged onto it.
    objects_->noteMadeUnder(o);
    // A building that wasn't found can't be dereferenced, so this link is noted only for one that
    // exists.
    if (building)
        layer.file(Tables::Leieavtale_bygning).madeUnder(o, *building);
    ui::callFrom(this, objectForm(), ui::Insert, {o}, reloadWhenCompleted());
}

// Turns a dropped room into a new leased room under the highlighted object. As with a dropped
// building, the primed record goes to a form opened for insert.
void LeasesWindow::dropRoom(const QMimeData& data)
{
    const Record* o = objects_->currentRecord();
    if (!o || mode() == ui::View)
        return;
    // The room's own building decides, not whichever building was last highlighted elsewhere.
    const QString from = ui::droppedValue(&data, ui::kRoomBuildingDrag).value_or(QString());
    // A drag that carries no building is checked as an empty string, not let past the check. When
    // a refusal text comes back it is shown and the drop ends before a record is made.
    if (const auto refused = droppedRoomRefusal(from, o->text(L_B::BYGNING_NR))) {
        platform::messages().ask(*refused, QStringLiteral("Advarsel!"), platform::MessageIcon::Exclamation);
        return;
    }
    Record r = context().data().record(Tables::Leieavtale_rom);
    r.clear();
    // The first four values come from the highlighted object and only the room number from the
    // drag. The check above has already compared the room's building with the object's.
    r.set(L_R::AAR, o->value(L_B::AAR));
    r.set(L_R::AVTALE_NR, o->value(L_B::AVTALE_NR));
    r.set(L_R::BYGNING_NR, o->value(L_B::BYGNING_NR));
    r.set(L_R::DEL, o->value(L_B::DEL));
    r.set(L_R::ROM_NR, ui::droppedText(data, {QStringLiteral("RomList")}));
    rooms_->noteMadeUnder(r);
    ui::callFrom(this, roomForm(), ui::Insert, {r}, reloadWhenCompleted());
}

// Shared by the conditions and measures tabs, which differ in table, columns, year field and cost
// field. The spec is moved into the sheet here, so a caller has to set its columns and any filter
// beforehand. The filter bar is returned with the building caption already on it, for the caller
// to add its own controls and the closing stretch.
ui::FilterBar* LeasesWindow::addBuildingTab(const QString& caption, ui::BrowseSpec s, data::FieldRef aar,
                                            const QString& totalLabel, data::FieldRef cost)
{
    s.deleteText = QStringLiteral("&Slett");
    s.alternateRows = kLeaseListRows;
    // A new row is of this year; its building is the lease object's, which the range fills in, never the
    // building another window has highlighted.
    s.primeRow = [aar](Record& r) { r.set(aar, thisYear()); };
    // The rows of the highlighted lease object's building: read as another object is highlighted, not
    // again as the lease moves (its objects' list then moves itself), and only while the tab is shown;
    // nothing matches without an object.
    ui::SheetPage* p = sheet()->addTab(caption, std::move(s),
                                       [](const Record& o) { return QVariantList{o.value(L_B::BYGNING_NR)}; },
                                       {.follows = objects_, .readWhenShown = true});
    ui::BrowseWindow* list = p->list();
    ui::FilterBar* bar = p->addFilterBar();
    addBuildingCaption(bar);
    p->addTotals({{totalLabel, 0, 0, false, pictures::amountTotal}},
                 [list, totalLabel, cost](ui::TotalsPanel& panel) {
                     // Summed by the storage, in whole kroner as the list shows them.
                     const auto sum = list->sumOfRows({cost});
                     if (!sum)
                         return; // rows refused (told): the sums stay as they were shown
                     panel.showValue(totalLabel, qint64(sum->front()));
                 });
    return bar;
}

// Lists the conditions of the highlighted object's building, optionally narrowed to those with one
// proposed responsible party.
void LeasesWindow::buildConditions()
{
    ui::BrowseSpec s = ui::tabList(Tables::Tilstand, TIS::TILSTAND_KEY3, fdv::ids::FormTilstand);
    s.icons = fdv::kConditionProgressIcons;
    s.changeText = QStringLiteral("&Endrre");
    s.columns = {
        ui::iconOnly(TIS::AAR, [](const Record& r) { return fdv::conditionProgressIcon(r); }),
        ui::shown(TIS::AAR, QStringLiteral("År\nRom nr")).withLower(TIS::ROM_NR),
        ui::shown(TIS::KORT_BESKRIVELSE, QStringLiteral("Beskrivelse\nForslag tiltak"),
                  QStringLiteral("@s40"))
            .withLower([](const Record& r) { return QVariant(r.text(TIS::FORSLAG_TILTAK).left(255)); },
                       QStringLiteral("@s60")),
        ui::shown(TIS::TILSTAND_INNMELDT_DATO, QStringLiteral("Meldt dato"), pictures::date),
        ui::shown(TIS::OVERSLAG_KOSTNADER, QStringLiteral("Kostnadsoverslag"), QStringLiteral("@n11B"))};
    // Told to the storage, so that the total is summed there too.
    s.where = [this](ui::Context&) {
        // Built from conditionsResponsible_ as it stands when the list asks. Choosing "Eiers FDV"
        // gives one condition on FORSLAG_ANSVAR, and rows and total then cover only those; a blank
        // choice gives no condition, so the building's conditions are all included.
        std::vector<data::Condition> where;
        if (const QString wanted = conditionsResponsible_.trimmed(); !wanted.isEmpty())
            where.push_back({TIS::FORSLAG_ANSVAR, data::Condition::Equal, wanted, false, true});
        return where;
    };
    ui::FilterBar* bar = addBuildingTab(QStringLiteral("Tilstander"), std::move(s), TIS::AAR,
                                        QStringLiteral("Sum kostnadsoverslag:"), TIS::OVERSLAG_KOSTNADER);
    // The choice keeps no value of its own but reads and writes conditionsResponsible_, the member
    // the filter above looks at. That link is what makes a selection reach the list.
    bar->addChoice(
        QStringLiteral("Forslag ansvar:"),
        {QStringLiteral("Eiers FDV"), QStringLiteral("Leietakers FDV"), QStringLiteral("Investering")},
        {[this] { return conditionsResponsible_; }, [this](const QString& v) { conditionsResponsible_ = v; }},
        {});
    bar->addStretch();
}

// Lists the measures of the same building. Unlike the conditions there is no filter on the
// responsible party, so the total covers all the measures of the building.
void LeasesWindow::buildMeasures()
{
    ui::BrowseSpec s = ui::tabList(Tables::Tiltak, TIT::TILTAK_KEY3, fdv::ids::FormTiltak);
    // In a two-line heading the part before the line break names the upper field and the part
    // after it the lower one: "Tilbud dato" stands for TILBUD_DATO and "Utført dato" for
    // UTFORT_DATO beneath it. Swapping the fields means swapping the heading's parts too.
    s.columns = {
        ui::shown(TIT::AAR, QStringLiteral("År\nRom nr")).withLower(TIT::ROM_NR),
        ui::shown(TIT::KORT_BESKRIVELSE, QStringLiteral("Kort beskrivelse\nForslag tiltak"),
                  QStringLiteral("@s40"))
            .withLower([](const Record& r) { return QVariant(r.text(TIT::FORSLAG_TILTAK).left(255)); },
                       QStringLiteral("@s60")),
        ui::shown(TIT::GRAD_TILSTAND, QStringLiteral("Tilst.grad\nKons.grad"))
            .withLower(TIT::GRAD_KONSEKVENS),
        ui::shown(TIT::TILBUD_DATO, QStringLiteral("Tilbud dato\nUtført dato"), pictures::date)
            .withLower(TIT::UTFORT_DATO, pictures::date),
        ui::shown(TIT::OVERSLAG_KOSTNADER, QStringLiteral("Kostnadsoverslag"), QStringLiteral("@n11B"))};
    // No choice is added to the returned bar, so only the stretch follows the building caption.
    addBuildingTab(QStringLiteral("Tiltak"), std::move(s), TIT::AAR, QStringLiteral("Sum kostnadsoverslag:"),
                   TIT::OVERSLAG_KOSTNADER)
        ->addStretch();
}

} // namespace leaselist

} // namespace eira::lease
