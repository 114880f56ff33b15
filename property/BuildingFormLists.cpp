/*
 * Fills the pages of the building form with its lists and keeps the sums beneath them in step with
 * the rows. addBuildingLists makes one shared Lists object and passes it to a function per page;
 * the ones built here describe their columns and row rule, add the list and hook a sum to its
 * rowsReplaced signal. The sums land in the shared BuildingListTotals, or, for investments and
 * room areas, in the building's buffer, which is stored with the form. A change of the lease
 * filter reads lease objects and rooms again, and a room changed by its form or a toggle can flow
 * on into the building's areas.
 */
#include "property/BuildingFormLists.h"
#include "property/BuildingFormListsParts.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "fdv/core/CostTotal.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/core/LeaseComputations.h"
#include "lease/core/LeaseObjects.h"
#include "lease/core/LeaseProcedureIds.h"
#include "lease/core/LeaseTotals.h"
#include "platform/core/MessageBox.h"
#include "property/Drawings.h"
#include "property/core/AreaTotals.h"
#include "property/core/BuildingValues.h"
#include "property/core/DocumentFiles.h"
#include "property/core/LetRoomArea.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "shell/SharedLists.h"
#include "shell/ShellOpen.h"
#include "ui/BoundControls.h"
#include "ui/BrowseWindow.h"
#include "ui/FileDrop.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/Layout.h"
#include "ui/NamedPictures.h"
#include "ui/RowJoin.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <vector>

namespace eira::property {

namespace {

using buildinglists::addDocumentsList;
using buildinglists::addDrawingsList;
using buildinglists::addList;
using buildinglists::buildingRange;
using buildinglists::childSpec;
using buildinglists::keepingBuilding;
using buildinglists::LeaseFilterGroups;
using buildinglists::Lists;
using buildinglists::toolButton;

using data::Record;

// The lease-object form: its lease's totals follow what it stored.
QCoro::Task<> callLeaseObjectForm(std::shared_ptr<ui::Context> context, quint8 request)
{
    // The context comes in by value, so the coroutine keeps it alive while the called form is open
    // and this code is suspended.
    const ui::Callee inner(lease::ids::FormLeieObjekt);
    const Record kept = context->record(Tables::Bygning);
    const quint8 answer = co_await ui::call(context, inner, request);
    // Put back before anything else runs, so that the summing below and the waiting caller both
    // meet the building being edited and not one the called form has read.
    context->record(Tables::Bygning) = kept;
    // A reference into the shared buffer, read as the called form left it. Another call or fetch
    // on this table put in before the summing would change which lease is summed.
    const Record& object = context->record(Tables::Leieavtale_bygning);
    // Only a completed call can have changed the lease's sums. A blank year or a number of 0 names
    // no lease, so nothing is summed then.
    if (answer == ui::Completed && !object.text(L_B::AAR).trimmed().isEmpty() &&
        object.number(L_B::AVTALE_NR) != 0)
        lease::Summer_leieavtale(context->data(), object.text(L_B::AAR), object.number(L_B::AVTALE_NR),
                                 lease::Store::Yes, {false, ui::formEnvironment().rights});
    // This wrapper stands in for the form towards the list that called it, so the form's own
    // answer is passed on unchanged, and only after the lease's totals are stored.
    context->answer(answer);
}

// Gives the list something to call for a lease object: the wrapper above when the form exists,
// else the bare id.
ui::Callee leaseObjectForm()
{
    // The bare id is handed back so that the list still sees a callee that is not available; the
    // wrapper is a procedure of its own and would hide that.
    if (!ui::Callee(lease::ids::FormLeieObjekt).available())
        return lease::ids::FormLeieObjekt;
    return ui::Context::Procedure(
        [](std::shared_ptr<ui::Context> c) { return callLeaseObjectForm(c, c->request()); });
}

// The room form: when it has changed a room and the rooms are summed to the
// building on change, the building's areas in the form follow at once.
QCoro::Task<> callRoomForm(std::shared_ptr<ui::Context> context, QPointer<ui::FormWindow> form,
                           quint8 request)
{
    // The form is held by a QPointer because it can be closed while this coroutine waits for the
    // room form; the test after the call then finds null and skips the summing.
    const ui::Callee inner(property::ids::FormRom);
    const Record kept = context->record(Tables::Bygning);
    const quint8 answer = co_await ui::call(context, inner, request);
    context->record(Tables::Bygning) = kept;
    // Summing comes after the building's buffer is restored: the other way round, the restored
    // copy would wipe out the new areas.
    if (answer == ui::Completed && form && shell::glo().Kalkuler_rom != 0)
        sumRoomsIntoBuilding(*form);
    context->answer(answer);
}

ui::Callee roomForm(QPointer<ui::FormWindow> form)
{
    if (!ui::Callee(property::ids::FormRom).available())
        return property::ids::FormRom;
    // The lambda is no coroutine itself: it hands `form` on as a parameter, which is copied into
    // the coroutine's own frame and so lasts through the wait.
    return ui::Context::Procedure(
        [form](std::shared_ptr<ui::Context> c) { return callRoomForm(c, form, c->request()); });
}

// Sums over every row of a list's range that passes its rule. False when the rows could not all be read
// (told): the sums are then not the list's, and neither shown nor stored.
[[nodiscard]] bool visitRows(ui::BrowseWindow* list, const std::function<void(const Record&)>& visit)
{
    const ui::BrowseSpec& d = list->desc();
    ui::Context& c = list->context();
    // Uses the list's own range, key and rule, so the sums cover the same rows the user can scroll
    // to and not just those on screen. A list without a range function gets an empty range, which
    // does not count as an unsaved building below.
    const QVariantList range = d.range ? d.range(c) : QVariantList{};
    if (!range.isEmpty() && !range.front().isValid())
        return true; // a building not stored yet has no rows
    return c.data().file(d.table).forEach(list->currentKey(), range, [&](const Record& r) {
        // A row that fails the rule is passed over but the reading goes on: the callback answers
        // true either way.
        if (!d.rule || d.rule(r))
            visit(r);
        return true;
    }) == data::Result::Ok;
}

QLabel* totalLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Zero is shown as an empty label. Other values lose their decimals without rounding: 1234.9 gives
// "1234", and 0.4 gives "0" because it is not exactly zero.
QString amount(double v)
{
    return v == 0 ? QString() : QString::number(qint64(v));
}

// One decimal in Norwegian notation, rounded: 12.34 becomes "12,3". Unlike amount(), zero is
// written out, as "0,0".
QString area(double v)
{
    return QLocale(QLocale::NorwegianBokmal).toString(v, 'f', 1);
}
// Built from the shared values at each call, so whoever asks after a filter change gets the new
// status and date.
LeaseFilter currentLeaseFilter()
{
    return LeaseFilter{shell::glo().Avtale_status.text(), shell::glo().Avtaledato_filter};
}

// Totals worked out now and each time the list is read afresh.
void sumOnReload(ui::BrowseWindow* list, const std::function<void()>& compute)
{
    // The list is also the receiver, so the connection, and with it whatever `compute` holds, goes
    // when the list does. As `compute` runs at once, the pointer it reads the list through must
    // already be set in Lists.
    QObject::connect(list, &ui::BrowseWindow::rowsReplaced, list, compute);
    compute();
}

// Adds the building parts with one area label. Their rents are summed as well, but go only to the
// shared totals.
void addParts(std::shared_ptr<Lists> lists, QWidget* page)
{
    ui::BrowseSpec desc = childSpec(Tables::Bygning_del, B_D::BYGNING_DEL_KEY);
    desc.columns = {
        ui::shown(B_D::DEL, QStringLiteral("Del"), QStringLiteral("@s10")),
        ui::shown(B_D::DEL_BETEGNELSE, QStringLiteral("Betegnelse"), QStringLiteral("@s20")),
        ui::shown(B_D::UTLEIBART_AREAL_BRUTTO, QStringLiteral("Bruttoareal"), QStringLiteral("@n8.1")),
        ui::shown(B_D::KAPITALKOSTNAD_M2, QStringLiteral("Kap.kostn. /m2"), QStringLiteral("@n7")),
        ui::shown(B_D::EIERS_FDV_KOSTNAD_M2, QStringLiteral("Eiers FDV /m2"), QStringLiteral("@n7")),
        ui::shown(B_D::LEIETAKERS_FDV_KOSTNAD_M2, QStringLiteral("Leiet. FDV /m2"), QStringLiteral("@n7")),
        ui::shown(B_D::DEL, QStringLiteral("Husleie del"), QStringLiteral("@n11"))
            .computed([](const Record& r) -> QVariant {
                // The column is tied to DEL only to have a field; its value comes from partRent. A
                // part without a total gets an empty cell and not a 0.
                const PartRent rent = partRent(r);
                return rent.total ? QVariant(*rent.total) : QVariant();
            }),
    };
    desc.form = keepingBuilding(property::ids::FormBygning_del);
    // The true lets parts be entered for a new building before its first save.
    ui::BrowseWindow* list = addList(*lists, page, std::move(desc), "bygningsdeler", true);
    list->setMinimumHeight(110);
    lists->parts = list;
    auto* sum = new QLabel(page);
    sum->setObjectName(QStringLiteral("sumDeler"));
    lists->form->addRow(QStringLiteral("Sum deler:"), sum, page);
    const auto compute = [lists, sum] {
        // Works on a copy and writes it back only after all rows were read. If the reading fails
        // halfway, the earlier totals and the label stay together as they were.
        BuildingListTotals read = *lists->totals;
        // The copy carries the old part sums, so they start from zero again; the lease and room
        // totals in it must pass through untouched.
        read.partCount = 0;
        read.partCapital = read.partOwner = read.partTenant = read.partRent = read.partArea = 0;
        if (!visitRows(lists->parts, [&](const Record& r) {
                const PartRent rent = partRent(r);
                ++read.partCount;
                // A rent that could not be worked out counts as 0 in the sum, though the part
                // itself is still counted in partCount.
                read.partCapital += rent.capital.value_or(0);
                read.partOwner += rent.owner.value_or(0);
                read.partTenant += rent.tenant.value_or(0);
                read.partRent += rent.total.value_or(0);
                read.partArea += r.real(B_D::UTLEIBART_AREAL_BRUTTO);
            }))
            return;
        BuildingListTotals& t = *lists->totals;
        t = read;
        // With no row highlighted the first row stands in for it; an empty list leaves
        // selectedPart without a value.
        const Record* current = lists->parts->currentRecord();
        if (!current)
            current = lists->parts->recordAt(0);
        t.selectedPart = current ? std::optional<Record>(*current) : std::nullopt;
        sum->setText(area(t.partArea) + QStringLiteral(" m2"));
        lists->told();
    };
    // Moving to another row changes selectedPart, which belongs to the totals, so the same
    // computation runs then too and not only when the list is read.
    QObject::connect(list, &ui::BrowseWindow::rowChanged, list, compute);
    sumOnReload(list, compute);
}

void addInvestments(std::shared_ptr<Lists> lists, QWidget* page)
{
    ui::BrowseSpec desc = childSpec(Tables::Investeringer, INV::INVESTERINGER_KEY);
    desc.columns = {
        ui::shown(INV::AAR, QStringLiteral("År"), QStringLiteral("@s4")),
        ui::shown(INV::BESKRIVELSE, QStringLiteral("Beskrivelse"), QStringLiteral("@s40")),
        ui::shown(INV::AKTIVERT_BELOP, QStringLiteral("Aktivert beløp"), QStringLiteral("@n14")),
        ui::shown(INV::NEDSKRIVINGSTID, QStringLiteral("Tid"), QStringLiteral("@n3"))
            .inGroup(QStringLiteral("Nedskrivinger")),
        ui::shown(INV::NEDSKREVET_AAR, QStringLiteral("Til år"), QStringLiteral("@s4"))
            .inGroup(QStringLiteral("Nedskrivinger")),
        ui::shown(INV::BOKFORT_BELOP, QStringLiteral("Bokført beløp"), QStringLiteral("@n14")),
    };
    desc.form = keepingBuilding(fdv::ids::FormInvestering);
    ui::BrowseWindow* list = addList(*lists, page, std::move(desc), "investeringer");
    lists->investments = list;
    auto* activated = totalLabel(page);
    auto* booked = totalLabel(page);
    lists->form->addRow(QStringLiteral("Sum:"), ui::holder(ui::row({activated, booked}), page), page);
    // The sums go into the building and are stored with it.
    const auto compute = [lists, activated, booked] {
        fdv::CostTotal a, b;
        if (!visitRows(lists->investments, [&](const Record& r) {
                a.add(r, INV::AKTIVERT_BELOP);
                b.add(r, INV::BOKFORT_BELOP);
            }))
            return;
        // The labels are filled in a read-only form too; only the writing to the building below
        // depends on the form being editable.
        activated->setText(amount(double(a.whole())));
        booked->setText(amount(double(b.whole())));
        // The buffer is left alone when the form is read-only or when the building has no stored
        // record yet: its list is then empty, and sums of 0 would overwrite amounts typed into the
        // new building.
        if (lists->form && !lists->form->readOnly() && lists->form->storedRecord()) {
            Record& building = lists->form->record();
            (void)building.trySet(BYG::AKTIVERT_BELOP, a.whole());
            (void)building.trySet(BYG::BOKF_VERDI, b.whole());
        }
    };
    sumOnReload(list, compute);
}

void addLeaseObjects(std::shared_ptr<Lists> lists, QWidget* page)
{
    ui::FormWindow& form = *lists->form;
    // The handlers of the filter group keep the address of `filters`, so it must stay in place
    // inside the shared Lists. The rooms page adds a second group to the same object, and a change
    // in either shows in both.
    lists->filters.add(*lists->form, page);
    ui::BrowseSpec desc = childSpec(Tables::Leieavtale_bygning, L_B::LEIEAVTALE_BYGNING_KEY1);
    // The Mva column below picks from this list by number: 1 is this icon, 0 leaves the cell
    // without one.
    desc.icons = {QStringLiteral("~CHECK.ICO")};
    // The lease of each row and that lease's tenant, read with the rows.
    const ui::RowJoin leaseJoin(Tables::Leieavtale, L_A::LEIEAVTALE_KEY, {L_B::AAR, L_B::AVTALE_NR});
    // Joined through the lease, not from the row: the row's year and number find the lease, and
    // that lease's LEIETAKER_NR finds the tenant. A row without a lease therefore has no tenant
    // either.
    const ui::RowJoin tenantJoin(Tables::Leietakere, L_T::LEIETAKER_KEY, leaseJoin, L_A::LEIETAKER_NR);
    desc.joins = {leaseJoin, tenantJoin};
    QPointer<ui::FormWindow> self = lists->form;
    desc.columns = {
        ui::shown(L_B::AAR, QString(), QStringLiteral("@s4")).inGroup(QStringLiteral("Avtale Nr")),
        ui::shown(L_B::AVTALE_NR, QString(), QStringLiteral("@n9")).inGroup(QStringLiteral("Avtale Nr")),
        // The lease's own values under the object's: its status under the part, its end under its date, its
        // text under its tenant.
        ui::shown(L_B::DEL, QStringLiteral("Del\nAvtale status"), QStringLiteral("@s10"))
            .withLower(leaseJoin.field(L_A::AVTALE_STATUS), QStringLiteral("@s20")),
        // The end that counts: the lease's end date, else the end of its agreed term.
        leaseJoin.column(L_A::AVTALEDATO, QStringLiteral("Avtaledato\nSluttdato"), ui::pictures::date)
            .withLower(
                [leaseJoin](const Record& r) -> QVariant {
                    // A row whose lease was not found leaves the cell empty.
                    const Record* lease = leaseJoin.of(r);
                    return lease ? QVariant(lease::LeaseTerms::of(*lease).effectiveEnd()) : QVariant();
                },
                ui::pictures::date),
        tenantJoin.column(L_T::NAVN, QStringLiteral("Leietaker\nAvtaletekst"), QStringLiteral("@s30"))
            .withLower(leaseJoin.field(L_A::AVTALETEKST), QStringLiteral("@s30")),
        ui::shown(L_B::DEL, QStringLiteral("Mva"), QStringLiteral("@s1"))
            .computed([](const Record&) { return QVariant(); })
            .withIcon(
                [tenantJoin](const Record& r) { return tenantJoin.flagged(r, L_T::MVAPLIKTIG) ? 1 : 0; }),
        ui::shown(L_B::KAPITALKOSTNAD, QStringLiteral("Kapitalkostnad"), QStringLiteral("@n13")),
        ui::shown(L_B::EIERS_FDV_KOSTNADER, QStringLiteral("Eiers FDV"), QStringLiteral("@n13")),
        ui::shown(L_B::LEIETAKERS_FDV_KOSTNADER, QStringLiteral("Leietaker FDV"), QStringLiteral("@n13")),
    };
    // A row without a lease drops out of the list and, as visitRows applies the same rule, out of
    // the sums. The status is read anew for each row, so a refresh is enough after a change. The
    // day passed on is today's, not the shared Avtaledato_filter, which goes into the let shares
    // of the rooms.
    desc.rule = [leaseJoin](const Record& r) {
        const Record* lease = leaseJoin.of(r);
        // The lease objects that bring rent today: "Kalkuler" stores their sum as the building's income.
        return lease && lease::Avtale_status_filter(*lease, platform::todayDayNumber(),
                                                    shell::glo().Avtale_status.text());
    };
    desc.form = leaseObjectForm();
    desc.primeRow = shell::primeThisYear(L_B::AAR);
    desc.alternateRows = paleGreenRows();
    ui::BrowseWindow* list = addList(*lists, page, std::move(desc), "leieobjekter");
    lists->leaseObjects = list;
    QPushButton* lease = list->addButton(QStringLiteral("Leieavtalen"), QStringLiteral("Åpne leieavtalen"));
    const ui::Callee leaseForm = keepingBuilding(lease::ids::FormLeieavtale);
    // Set once when the list is built: the button needs both the lease form and a building form
    // open for editing.
    lease->setEnabled(leaseForm.available() && !form.readOnly());
    QPointer<ui::BrowseWindow> l(list);
    QObject::connect(lease, &QPushButton::clicked, list, [l, leaseForm, self] {
        const Record* r = l ? l->currentRecord() : nullptr;
        if (!r || !self)
            return;
        // The lease form works on the context's lease buffer, so the row's lease is fetched into
        // it first. Clearing it keeps values of an earlier lease out of the key; if the fetch
        // finds nothing, no form is opened.
        Record& a = self->context().record(Tables::Leieavtale);
        a.clear();
        a.set(L_A::AAR, r->value(L_B::AAR));
        a.set(L_A::AVTALE_NR, r->value(L_B::AVTALE_NR));
        if (!self->context().data().file(Tables::Leieavtale).tryFetch(L_A::LEIEAVTALE_KEY))
            return;
        // The coroutine takes what it needs as parameters and captures nothing. The lambda is a
        // temporary that is gone after this statement, and captures would go with it, while
        // parameters live on in the coroutine's frame. The form is tested again after the wait,
        // since it may have been closed meanwhile.
        [](std::shared_ptr<ui::Context> c, ui::Callee callee, QPointer<ui::FormWindow> f) -> QCoro::Task<> {
            if (co_await ui::call(c, callee, ui::Change) == ui::Completed && f)
                f->refreshControls();
        }(self->contextPointer(), leaseForm, self);
    });

    auto* capital = totalLabel(page);
    auto* owner = totalLabel(page);
    auto* tenant = totalLabel(page);
    auto* all = totalLabel(page);
    capital->setObjectName(QStringLiteral("sumKapitalkostnad"));
    all->setObjectName(QStringLiteral("sumLeie"));
    auto* sumLabel = new QLabel(QStringLiteral("Sum:"), page);
    lists->form->addRow(QStringLiteral("Leieinntekter:"),
                        ui::holder(ui::row({capital, owner, tenant, sumLabel, all}), page), page);
    const auto compute = [lists, capital, owner, tenant, all, tenantJoin] {
        // The totals are touched only after every row was read, so a failed reading leaves both
        // them and the labels as they were.
        BuildingListTotals& t = *lists->totals;
        lease::LeaseObjectTotals sum;
        if (!visitRows(lists->leaseObjects,
                       [&](const Record& r) { sum.add(r, tenantJoin.flagged(r, L_T::MVAPLIKTIG)); }))
            return;
        t.leaseCapital = double(sum.capital);
        t.leaseOwner = double(sum.ownersFdv);
        t.leaseTenant = double(sum.tenantsFdv);
        // The areas let with and without VAT have no label here; they are only passed on through
        // the shared totals, split by the tenant's MVAPLIKTIG flag.
        t.letWithVat = sum.leasedVat;
        t.letWithoutVat = sum.leasedNoVat;
        capital->setText(amount(t.leaseCapital));
        owner->setText(amount(t.leaseOwner));
        tenant->setText(amount(t.leaseTenant));
        // Added up from the unshortened amounts, not from the texts of the three labels.
        all->setText(amount(t.leaseCapital + t.leaseOwner + t.leaseTenant));
        lists->told();
    };
    sumOnReload(list, compute);
}

// Builds the rooms list, its checks and toggle buttons and the area sums. Several columns and the
// row rule need each room's let share, so the shares have to be read before the rows are.
void addRooms(std::shared_ptr<Lists> lists, QWidget* page)
{
    ui::FormWindow& form = *lists->form;
    lists->filters.add(*lists->form, page);
    QPointer<ui::FormWindow> self = lists->form;
    ui::BrowseSpec desc = childSpec(Tables::Rom, ROM::ROM_KEY1);
    desc.icons = roomIconNames(OutsideNetArea::BlackPoint);
    std::weak_ptr<Lists> weak = lists;
    // Looks up a room's let share by its number. Until the shares have been read, or once Lists is
    // gone, an empty LetShare is used, so columns and rule can be asked at any time.
    const auto share = [weak](const Record& r) {
        const std::shared_ptr<Lists> l = weak.lock();
        return l && l->shares ? l->shares->of(r.text(ROM::ROM_NR)) : lease::LetShare();
    };
    desc.columns = {
        ui::shown(ROM::ROM_NR, QStringLiteral("Rom nr"), QStringLiteral("@s10")),
        ui::shown(ROM::ROMNAVN, QStringLiteral("Romnavn"), QStringLiteral("@s30")),
        ui::shown(ROM::BRUTTO_AREAL, QStringLiteral("Brutto areal"), QStringLiteral("@n9.1")),
        ui::shown(ROM::NETTO_AREAL, QStringLiteral("Netto areal"), QStringLiteral("@n9.1")),
        ui::shown(ROM::NETTO_AREAL, QStringLiteral("Nto leieareal"), QStringLiteral("@n9.1"))
            .computed([](const Record& r) -> QVariant {
                return roomRentableNet(roomFlags(r), r.real(ROM::NETTO_AREAL));
            }),
        ui::shown(ROM::NETTO_AREAL, QStringLiteral("Utleid %"), QStringLiteral("@n6.2"))
            .computed([share](const Record& r) -> QVariant { return share(r).toDouble(); }),
        ui::iconOnly(ROM::ROM_NR, [share](const Record& r) { return roomLetIcon(roomFlags(r), share(r)); }),
        ui::iconOnly(ROM::ROM_NR, [](const Record& r) { return roomKindIcon(roomFlags(r)); }),
        ui::iconOnly(ROM::ROM_NR, [](const Record& r) { return roomHeatingIcon(roomFlags(r)); }),
    };
    // With Kun_ledige_rom at 0 every room passes; otherwise only the free ones do, and the sums
    // below then cover only those.
    desc.rule = [share](const Record& r) {
        return shell::glo().Kun_ledige_rom == 0 || roomIsFree(roomFlags(r), share(r));
    };
    desc.form = roomForm(self);
    // The let shares of the building's rooms are read again before the list is.
    ui::BrowseWindow* list = form.addChildList(page, std::move(desc), [weak, self](const Record& b) {
        // Done inside the range function because the list asks for its range before it reads rows,
        // so rows and shares belong to the same building and the same filter. Reading the shares
        // elsewhere would leave the "Utleid %" column and the free-rooms rule with old values
        // after a refresh.
        if (const std::shared_ptr<Lists> l = weak.lock(); l && self)
            l->shares = std::make_shared<LetShares>(self->context().data(), b.text(BYG::BYGNING_NR),
                                                    currentLeaseFilter());
        return buildingRange(b);
    });
    list->setObjectName(QStringLiteral("rom"));
    lists->rooms = list;

    auto* onlyFree = new ui::BoundCheck(shell::settings::Kun_ledige_rom.shared<bool>(), page);
    // The same value as on the technical tab: the rooms are what it is about.
    auto* sumRooms = new ui::BoundCheck(shell::settings::Kalkuler_rom.shared<bool>(), page,
                                        QStringLiteral("Summerer rom til bygningspost når rom er endret"));
    sumRooms->setObjectName(QStringLiteral("kalkulerRom"));
    std::vector<ui::Place> tools = {onlyFree, sumRooms};
    // The check has already stored the shared setting when it reports acceptance, and the rule
    // reads that setting, so a refresh is all it takes.
    QObject::connect(onlyFree, &ui::BoundCheck::accepted, list, [lists] { lists->rooms->refresh(); });
    const struct {
        const char16_t* icon;
        const char* tip;
        RoomToggle toggle;
        const char* name;
    } toggles[] = {
        {u"RedCross", "Slå av/på om rommet er utleibart", RoomToggle::Rentable, "romUtleibart"},
        {u"PointBlack", "Slå på/av om rommet inngår i fellesareal.", RoomToggle::NetArea, "romNettoareal"},
        {u"Sol", "Slå av og på om rommet er oppvarmet", RoomToggle::Heated, "romOppvarmet"},
    };
    // One button per table row. The tip is read as UTF-8 because it holds Norwegian letters; the
    // object names are plain ASCII.
    for (const auto& t : toggles) {
        QToolButton* b = toolButton(page, t.icon, QString::fromUtf8(t.tip));
        b->setObjectName(QString::fromLatin1(t.name));
        b->setEnabled(!form.readOnly());
        tools.emplace_back(b);
        // Copied out of the table, which is a local array and no longer exists when the button is
        // clicked.
        const RoomToggle toggle = t.toggle;
        QObject::connect(b, &QToolButton::clicked, list, [lists, toggle] {
            ui::BrowseWindow* rooms = lists->rooms;
            const Record* room = rooms ? rooms->currentRecord() : nullptr;
            if (!room || !lists->form)
                return;
            // A copy, because the record belongs to the list and the refresh below replaces the
            // list's rows, after which the pointer could not be used to find the room again.
            const Record chosen = *room;
            applyRoomToggle(*lists->form, chosen, toggle);
            // Read afresh, whatever the toggle did, on the room it acted on; from the first room when the
            // list no longer shows it.
            rooms->refresh();
            // A toggle can make a room fail the free-rooms rule; with that check on it is then
            // gone from the list and showRecord answers false.
            if (!rooms->showRecord(chosen))
                rooms->refresh();
            // The click moved the focus to the button; giving it back lets the user go on through
            // the rooms with the keyboard.
            rooms->focusRows();
        });
    }
    tools.push_back(ui::stretch());
    lists->form->addRow(ui::holder(ui::row(std::move(tools)), page), page);

    auto* gross = totalLabel(page);
    auto* net = totalLabel(page);
    auto* rentNet = totalLabel(page);
    lists->form->addRow(QStringLiteral("Sum:"), ui::holder(ui::row({gross, net, rentNet}), page), page);
    // Like the lease sums, this changes totals and labels only after a full reading. Lists is
    // captured as a strong pointer, and the connection made below keeps it alive for as long as
    // the list exists.
    const auto compute = [lists, gross, net, rentNet] {
        BuildingListTotals& t = *lists->totals;
        RoomTotals sum;
        if (!visitRows(lists->rooms, [&](const Record& r) { sum.add(r); }))
            return;
        t.roomGross = sum.gross;
        t.roomNet = sum.net;
        t.roomRentableNet = sum.rentableNet;
        gross->setText(area(t.roomGross));
        net->setText(area(t.roomNet));
        rentNet->setText(area(t.roomRentableNet));
        lists->told();
    };
    sumOnReload(list, compute);
}
} // namespace

// Changes a copy of the room, writes it, then sums if that is switched on. The caller's record is
// never altered, so it can still serve to find the row again.
bool applyRoomToggle(ui::FormWindow& form, const Record& room, RoomToggle toggle)
{
    if (form.readOnly())
        return false;
    Record changed = room;
    if (!toggleRoom(changed, toggle))
        return false;
    switch (writeRoom(form.context().data(), changed)) {
    // No message is given here in this case; only a write that failed is told to the user.
    case RoomWrite::NotBegun:
        return false;
    case RoomWrite::Failed:
        platform::messages().ask(QStringLiteral("Rommet ble ikke lagret."));
        return false;
    case RoomWrite::Written:
        break;
    }
    // Reached only after the room was written: the areas are summed from the data layer, so
    // summing earlier would miss the change.
    if (shell::glo().Kalkuler_rom != 0)
        sumRoomsIntoBuilding(form);
    // The answer speaks for the room alone; how the summing went does not change it.
    return true;
}

bool sumRoomsIntoBuilding(ui::FormWindow& form)
{
    if (form.readOnly())
        return false;
    // Into the buffer only: the form stores the areas with the rest of the building, or drops them with it.
    Record& building = form.record();
    // A whole copy, since the summing works on the data layer and may have touched the buffer
    // before it gives up. Any outcome but Applied puts the copy back, so the form never keeps
    // areas summed from only some of the rooms.
    const Record before = building;
    if (Sum_bygningsareal(form.context().data(), building.text(BYG::BYGNING_NR), false) !=
        SumOutcome::Applied) {
        building = before;
        return false;
    }
    // The controls do not follow the buffer by themselves; without this the form would go on
    // showing the old areas.
    form.refreshControls();
    return true;
}

// A page left null simply gets no list. `totals` must not be null, since the sums write through
// it. They run while the lists are being added, so a `changed` set beforehand is already called
// during this setup, at a time when later lists do not exist yet.
void addBuildingLists(ui::FormWindow& form, const BuildingListPages& pages,
                      std::shared_ptr<BuildingListTotals> totals)
{
    auto lists = std::make_shared<Lists>();
    lists->form = &form;
    lists->totals = std::move(totals);
    if (pages.parts)
        addParts(lists, pages.parts);
    if (pages.investments)
        addInvestments(lists, pages.investments);
    if (pages.leaseObjects)
        addLeaseObjects(lists, pages.leaseObjects);
    if (pages.rooms)
        addRooms(lists, pages.rooms);
    if (pages.drawings)
        addDrawingsList(lists, pages.drawings);
    if (pages.documents)
        addDocumentsList(lists, pages.documents);
    // The function is stored inside Lists, so a strong pointer in it would make Lists hold itself
    // and never be freed.
    std::weak_ptr<Lists> weak = lists;
    lists->filters.changed = [weak] {
        const std::shared_ptr<Lists> l = weak.lock();
        if (!l)
            return;
        // Each list is tested on its own: its page may have been left out, or the list may already
        // be closed. Refreshing also runs their sums again, through rowsReplaced.
        if (l->leaseObjects)
            l->leaseObjects->refresh();
        if (l->rooms)
            l->rooms->refresh();
        if (l->form)
            l->form->refreshControls();
    };
    // The lists' own connections keep what they share alive as long as they are.
}

} // namespace eira::property
