/*
 * Shows tenants with their leases and the objects of each lease, and edits a tenant in a form of
 * its own. The window is a chain of lists: the tenant's number selects the leases, and the year
 * and number of the current lease select its objects. Lease objects are opened through a wrapper
 * that sums the lease again afterwards, so the totals in the lease list follow what was stored.
 * Filters and the current building number live in shared globals, and the callbacks read them or
 * the current row at the time they run.
 */
#include "lease/Tenants.h"

#include "lease/LeaseReports.h"

#include "data/Fields.h"
#include "lease/core/LeaseFilter.h"
#include "lease/core/LeaseProcedureIds.h"
#include "lease/core/LeaseTotals.h"
#include "lease/core/Tenants.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "property/core/PropertyProcedureIds.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/ChoiceLists.h"
#include "shell/CodeTables.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "shell/ShellOpen.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/FilterBar.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/ListDrops.h"
#include "ui/NamedPictures.h"
#include "ui/ProcedureRegistry.h"
#include "ui/Sheet.h"
#include "ui/SheetWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace eira::lease {

namespace {

using data::Record;
using shell::glo;
namespace pictures = ui::pictures;

// The row tint shared by the tenant, lease and lease object lists.
const QColor kTenantRows(213, 255, 213);

QPushButton* tenantIconButton(ui::BrowseWindow* list, const char16_t* icon, const QString& text,
                              const QString& tip)
{
    QPushButton* b = list->addButton(text, tip);
    b->setIcon(ui::Icons::get(icon));
    return b;
}

// The lease-object form. Whatever it answers, the lease of the object is summed again from its objects and
// the leases read again where they stand: the lease's totals follow what is stored, also what another
// station stored while the form was open.
QCoro::Task<> callLeaseObjectForm(std::shared_ptr<ui::Context> context, quint8 request,
                                  QPointer<ui::BrowseWindow> leases)
{
    const ui::Callee inner(ids::FormLeieObjekt);
    // The coroutine rests here while the form is open. What follows therefore works on the state
    // after the form closed, and the list of leases may be gone by then, which is why it is held
    // by a QPointer.
    const quint8 answer = co_await ui::call(context, inner, request);
    // Read after the form, since its year and lease number tell which lease is to be summed.
    const Record& object = context->record(Tables::Leieavtale_bygning);
    const WriteGate gate{false, ui::formEnvironment().rights};
    // A user who may not write the lease is not told so here: the form tells him when it stored something,
    // and after a cancel nothing of his was to be stored.
    if (gate.allows(kLeaseRights))
        Summer_leieavtale(context->data(), object.text(L_B::AAR), object.number(L_B::AVTALE_NR), Store::Yes,
                          gate);
    // Comes after the summing, so that the list reads the new totals and not the old ones.
    if (leases)
        leases->readAgainIfChanged();
    // The wrapper stands between the caller and the form, so the form's answer has to be passed on
    // here for the caller to receive it.
    context->answer(answer);
}

// Gives the lease object lists and the drop of a building one common way into the form, so both
// get the summing that follows it.
ui::Callee leaseObjectForm(QPointer<ui::BrowseWindow> leases)
{
    // When the form is not available its bare id is returned, so the caller can still see that. A
    // wrapper in its place would hide it behind a procedure that can be called.
    if (!ui::Callee(ids::FormLeieObjekt).available())
        return ids::FormLeieObjekt;
    // The lambda is not a coroutine itself: it hands its capture on as an argument, which the
    // coroutine copies into its own frame. A coroutine lambda would reach its captures through the
    // lambda object, which may be gone when it resumes.
    return ui::Context::Procedure(
        [leases](std::shared_ptr<ui::Context> c) { return callLeaseObjectForm(c, c->request(), leases); });
}

// Describes the master list. The column for VAT liability shows a picture instead of the number: a
// non-zero field gives 1, the check mark, and zero gives 0, no mark.
ui::BrowseSpec tenantsSpec()
{
    ui::BrowseSpec s;
    s.procedure = lease::ids::BrowLeietakere;
    s.title = QStringLiteral("Leietakere");
    s.table = Tables::Leietakere;
    s.orders = {{QString(), L_T::LEIETAKER_KEY}};
    s.icons = {QStringLiteral("~CHECK.ICO")};
    s.columns = {ui::shown(L_T::LEIETAKER_NR, QStringLiteral("Nr")),
                 ui::shown(L_T::NAVN, QStringLiteral("Navn"), QStringLiteral("@s30")),
                 ui::iconOnly(
                     L_T::MVAPLIKTIG, [](const Record& r) { return r.number(L_T::MVAPLIKTIG) != 0 ? 1 : 0; },
                     QStringLiteral("Mva Pliktig")),
                 ui::shown(L_T::ADRESSE1, QStringLiteral("Adresse"), QStringLiteral("@s25"))
                     .withLower(L_T::ADRESSE2, QStringLiteral("@s25")),
                 ui::shown(L_T::TELEFON, QStringLiteral("Telefon")).ofDigits(),
                 ui::shown(L_T::MOBILTELEFON, QStringLiteral("Mobiltelefon")).ofDigits(),
                 ui::shown(L_T::TELEFAX, QStringLiteral("Telefax")).ofDigits(),
                 ui::shown(L_T::EMAIL, QStringLiteral("Email"), QStringLiteral("@s200"))};
    s.alternateRows = kTenantRows;
    s.selectAlways = true;
    s.form = FormLeietakere;
    s.deleteText = QStringLiteral("&Slett");
    return s;
}

// Describes the leases of one tenant. Its range comes from the tab it is put on, so the
// description holds the order, the narrowing and the columns but no tenant.
ui::BrowseSpec leasesSpec()
{
    ui::BrowseSpec s;
    s.procedure = lease::ids::BrowLeietakere;
    s.table = Tables::Leieavtale;
    s.orders = {{QString(), L_A::LEIEAVTALE_KEY1}};
    s.filterEntry = false;
    s.columns = {
        ui::shown(L_A::AVTALE_NR, QStringLiteral("Avtale Nr"), pictures::number),
        ui::shown(L_A::AVTALE_STATUS, QStringLiteral("Avtale status")),
        ui::shown(L_A::AVTALETEKST, QStringLiteral("Avtaletekst\nAvtaledato"), QStringLiteral("@s50"))
            .withLower(L_A::AVTALEDATO, pictures::date),
        // The end date goes with the lease date on the second line; the text above them has the first to
        // itself.
        ui::shown(L_A::SLUTTDATO, QStringLiteral("\nSluttdato"), pictures::date)
            .computed([](const Record&) { return QVariant(); })
            .withLower(L_A::SLUTTDATO, pictures::date),
        ui::shown(L_A::LEIET_AREAL, QStringLiteral("Leid areal"), pictures::area),
        ui::shown(L_A::KAPITALKOSTNAD, QStringLiteral("Kapitalkostnad"), pictures::amount),
        ui::shown(L_A::EIERS_FDV_KOSTNADER, QStringLiteral("Eiers FDV"), pictures::amount),
        ui::shown(L_A::LEIETAKERS_FDV_KOSTNADER, QStringLiteral("Leietaker FDV"), pictures::amount),
        ui::shown(L_A::AVTALETYPE, QStringLiteral("Avtaletype"), QStringLiteral("@s10"))};
    // The type and status told to the storage, so that a tenant of many leases is neither listed nor summed
    // lease by lease.
    s.narrow = [](ui::Context&) {
        // Built from the globals at each call and not when the list is described, so a new choice
        // of type or status counts at the next reading.
        return LeaseFilter{.type = glo().Avtaletype.text(), .status = glo().Avtale_status.text()}.rows(
            L_A::LEIEAVTALE_KEY1);
    };
    s.alternateRows = kTenantRows;
    s.form = ids::FormLeieavtale;
    s.deleteText = QStringLiteral("&Slett");
    // A new lease is of this year; its tenant comes with the range.
    s.primeRow = [](Record& a) { a.set(L_A::AAR, QString::number(QDate::currentDate().year())); };
    return s;
}

// The layer is captured by reference in the columns and must live as long as the list. The window
// takes it from its own context. The leases list is passed along so that the form's wrapper can
// refresh it.
ui::BrowseSpec leaseObjectsSpec(data::DataLayer& layer, ui::BrowseWindow* leases)
{
    ui::BrowseSpec s;
    s.procedure = lease::ids::BrowLeietakere;
    s.table = Tables::Leieavtale_bygning;
    s.orders = {{QString(), L_B::LEIEAVTALE_BYGNING_KEY}};
    s.filterEntry = false;
    // Makes a column function for one field of the building. The lease object holds the building's
    // number, so name and address are looked up by that key for the row at hand; a building that
    // isn't found gives an empty value and a blank cell.
    const auto building = [&layer](data::FieldRef f) {
        return [&layer, f](const Record& r) -> QVariant {
            const auto b = layer.file(Tables::Bygning).find(BYG::BYGNING_KEY1, {r.value(L_B::BYGNING_NR)});
            return b ? b->value(f) : QVariant();
        };
    };
    // Where a column has a computed value, the field it names does not supply the text. Name and
    // address both name DEL_BETEGNELSE but show BYGGNAVN and ADRESSE1 from the building, with the
    // lease object's own designation under the name.
    s.columns = {ui::shown(L_B::BYGNING_NR, QStringLiteral("Bygning nr")).withLower(L_B::DEL),
                 ui::shown(L_B::DEL_BETEGNELSE, QStringLiteral("Bygning"), QStringLiteral("@s30"))
                     .computed(building(BYG::BYGGNAVN))
                     .withLower(L_B::DEL_BETEGNELSE, QStringLiteral("@s50")),
                 ui::shown(L_B::DEL_BETEGNELSE, QStringLiteral("Adresse"), QStringLiteral("@s25"))
                     .computed(building(BYG::ADRESSE1))
                     .withLower(building(BYG::ADRESSE2), QStringLiteral("@s25")),
                 ui::shown(L_B::LEIET_AREAL, QStringLiteral("Leid areal"), pictures::area),
                 ui::shown(L_B::BRUTTO_AREAL, QStringLiteral("Brutto areal"), pictures::area),
                 ui::shown(L_B::LEIETAKERS_ANDEL, QStringLiteral("Andel i %"), pictures::index),
                 ui::shown(L_B::KAPITALKOSTNAD, QStringLiteral("Kapitalkostnad"), pictures::amount),
                 ui::shown(L_B::EIERS_FDV_KOSTNADER, QStringLiteral("Eiers FDV"), pictures::amount),
                 ui::shown(L_B::LEIETAKERS_FDV_KOSTNADER, QStringLiteral("Leietaker FDV"), pictures::amount)};
    // Decided row by row on the record itself, in addition to the range of year and lease number
    // that the tab sets.
    s.rule = [](const Record& o) { return tenantLeaseObjectListed(o); };
    s.alternateRows = kTenantRows;
    s.form = leaseObjectForm(leases);
    return s;
}

// The window with the tenants as master and the leases with their objects on a tab. The
// constructor sets up the master list, and buildLeases() adds the rest and connects it.
class TenantsWindow : public ui::SheetWindow {
public:
    explicit TenantsWindow(std::shared_ptr<ui::Context> context);

private:
    void buildLeases();
    void dropBuilding(const QString& bygningNr);

    // The text of the tenant filter. The list reads and writes it through lambdas that capture the
    // window, so it lasts as long as the window and is not kept between openings.
    QString filter_;
};

TenantsWindow::TenantsWindow(std::shared_ptr<ui::Context> ctx)
    : SheetWindow(ctx, lease::ids::BrowLeietakere, QStringLiteral("Leietakere"))
{
    openOnFirstEntry();
    // The caption joins number and name with two spaces, as in "1001  Hansen".
    sheet()->setMasterCaption(QStringLiteral("Leietaker:"), [](const Record& t) {
        return t.text(L_T::LEIETAKER_NR) + QStringLiteral("  ") + t.text(L_T::NAVN);
    });

    ui::BrowseSpec tenants = tenantsSpec();
    // The filter is the window's own, blank at start.
    tenants.filterText = {[this] { return filter_; }, [this](const QString& t) { filter_ = t; }};
    tenants.filterWidth = 200;
    ui::SheetPage* master = setMaster(QStringLiteral("Leietakere"), std::move(tenants));
    ui::BrowseWindow* list = master->list();
    list->addMailButton(L_T::EMAIL, QStringLiteral("Send E-mail til leietaker"));
    // Must come before reload() and before the width is worked out, since the list of lease
    // objects looked up at the end is made here.
    buildLeases();

    // Taken before reload(), so that reading the list cannot replace the number the caller came
    // with. It is used only when a tenant is being selected and the number is not blank.
    const QString start = context().record(Tables::Leietakere).text(L_T::LEIETAKER_NR);
    reload();
    if (mode() == ui::Select && !start.trimmed().isEmpty())
        list->locate(start);
    // As wide as the lease objects' columns, the widest of the window's lists, so that none scrolls sideways
    // (the frame keeps the window on the screen).
    const ui::BrowseWindow* objects = sheet()->list(QStringLiteral("Leieobjekter"));
    // The list's wanted width gets 80 for what surrounds it, and 1150 is the least: a wanted width
    // of 1200 gives 1280, while 1000 gives 1080 and so 1150.
    resize(std::max(1150, objects ? objects->wantedWidth() + 80 : 0), 640);
}

// Builds the tab from the top down: filter bar, leases with totals and buttons, then the objects
// with their sum, buttons and drag and drop. The objects need the list of leases to exist, both
// for their range and for the form's wrapper.
void TenantsWindow::buildLeases()
{
    data::DataLayer& layer = context().data();
    // The tenant's number is the whole range of the leases, matching the first part of
    // LEIEAVTALE_KEY1.
    ui::SheetPage* page = sheet()->addTab(QStringLiteral("Avtaler"), leasesSpec(), [](const Record& t) {
        return QVariantList{t.value(L_T::LEIETAKER_NR)};
    });
    ui::BrowseWindow* leases = page->list();
    ui::FilterBar* bar = page->addFilterBar();
    // The choices are bound to shared settings, so they outlive the window. A blank value is
    // declared to mean all for the type, but not for the status.
    bar->addChoice(shell::settings::Avtaletype.shared<QString>(), shell::choiceLists().leaseTypes,
                   {.allFirst = true, .blankIsAll = true, .tip = QStringLiteral("Velg avtaletype")});
    bar->addChoice(shell::settings::Avtale_status.shared<QString>(), shell::choiceLists().leaseStatuses,
                   {.allFirst = true, .tip = QStringLiteral("Velg avtalestatus")});
    bar->addStretch();
    page->addAbove(new QLabel(QStringLiteral("Leieavtaler:"), page));
    // The captions are also the names by which panel.show() finds its places, so a caption changed
    // here must be changed in the callback too.
    page->addTotals(
        {{QStringLiteral("Sum:"), 0, 0},
         {QStringLiteral("Kapitalkostnad:"), 0, 2},
         {QStringLiteral("Eiers FDV:"), 0, 4},
         {QStringLiteral("Leietaker FDV:"), 0, 6}},
        [leases](ui::TotalsPanel& panel) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // A tenant of many leases: summed by the storage over the leases listed.
            const auto sums = leases->sumOfRows({L_A::LEIET_AREAL, L_A::KAPITALKOSTNAD,
                                                 L_A::EIERS_FDV_KOSTNADER, L_A::LEIETAKERS_FDV_KOSTNADER});
            // Restored before the result is tested, so the early return below cannot leave the
            // wait cursor on.
            QApplication::restoreOverrideCursor();
            if (!sums)
                return; // rows refused (told): the sums stay as they were shown
            const ui::Picture area(pictures::areaTotal);
            const ui::Picture money(pictures::amountTotal);
            // The index follows the order of the fields given to sumOfRows(): 0 is the area, 1 to
            // 3 are the amounts. Amounts are rounded to whole units with halves away from zero, so
            // 1234.5 becomes 1235; the area goes to its picture unrounded.
            const auto amount = [&](size_t i) { return money.format(std::llround((*sums)[i])).trimmed(); };
            panel.show(QStringLiteral("Sum:"), area.format((*sums)[0]).trimmed());
            panel.show(QStringLiteral("Kapitalkostnad:"), amount(1));
            panel.show(QStringLiteral("Eiers FDV:"), amount(2));
            panel.show(QStringLiteral("Leietaker FDV:"), amount(3));
        });

    QPushButton* open =
        tenantIconButton(leases, u"Doc.ICO", QStringLiteral("Åpne"), QStringLiteral("Åpne avtaledokument"));
    QPushButton* print =
        tenantIconButton(leases, u"Print", QString(), QStringLiteral("Skriv ut rapport for valgt avtale"));
    // The report chooser belongs to another part of the program and may not be registered; the
    // button is then shown but disabled.
    print->setEnabled(ui::isRegistered(reports::ids::SelectRapport));
    // The document button follows the row: it is off when there is no current lease or when the
    // lease has a blank file name.
    connect(leases, &ui::BrowseWindow::rowChanged, this, [leases, open] {
        const Record* a = leases->currentRecord();
        open->setEnabled(a && !a->text(L_A::FIL_NAVN).trimmed().isEmpty());
    });
    // The row is asked for at the click, not remembered from the last change, so the document
    // opened is that of the lease now highlighted.
    connect(open, &QPushButton::clicked, this, [leases] {
        if (const Record* a = leases->currentRecord())
            shell::Aapne_fil_verb(QStringLiteral("Open"), a->text(L_A::FIL_NAVN).trimmed());
    });
    connect(print, &QPushButton::clicked, this, [this, leases] {
        if (const Record* a = leases->currentRecord())
            printLeaseReport(this, {a->text(L_A::AAR), qint32(a->number(L_A::AVTALE_NR))});
    });

    page->addBelow(new QLabel(QStringLiteral("Leieobjekter:"), page));
    // The objects follow the current lease by its year and number together, since both are needed
    // to identify a lease.
    ui::BrowseWindow* objects = page->addFollowing(
        QStringLiteral("Leieobjekter"), leaseObjectsSpec(layer, leases), [](const Record& a) {
            return QVariantList{a.value(L_A::AAR), a.value(L_A::AVTALE_NR)};
        });
    auto* objectsSum = new QLabel(page);
    objectsSum->setObjectName(QStringLiteral("Sum leieareal:"));
    page->addBelow(objectsSum);
    // The sum is added up anew each time the list is refreshed, over the rows it goes through:
    // areas of 120.5 and 80 give 200.5. The text is set only after a full pass, so a partial sum
    // is never shown.
    connect(objects, &ui::BrowseWindow::refreshed, this, [objects, objectsSum] {
        double leased = 0;
        if (!objects->forEachRow([&](const Record& o) { leased += o.real(L_B::LEIET_AREAL); }))
            return; // rows refused (told): the sums stay as they were shown
        objectsSum->setText(QStringLiteral("Sum leieareal: ") +
                            ui::Picture(pictures::areaTotal).format(leased).trimmed());
    });
    QPushButton* printObject = tenantIconButton(objects, u"Print", QString(),
                                                QStringLiteral("Skriv ut rapport for valgt leieobjekt"));
    printObject->setEnabled(ui::isRegistered(reports::ids::SelectRapport));
    // The report needs the object for its building and the lease for the tenant's number, so
    // nothing happens unless both lists have a current row.
    connect(printObject, &QPushButton::clicked, this, [this, objects, leases] {
        const Record* o = objects->currentRecord();
        const Record* a = leases->currentRecord();
        if (!o || !a)
            return;
        printLeaseReport(this, {o->text(L_B::AAR), qint32(o->number(L_B::AVTALE_NR)),
                                o->text(L_B::BYGNING_NR), a->text(L_A::LEIETAKER_NR), false});
    });
    QPushButton* building =
        objects->addButton(QStringLiteral("Bygning"), QStringLiteral("Åpne skjema bygning"));
    building->setEnabled(ui::isRegistered(property::ids::FormBygning));
    // The building form needs the building's record, while the row has only its number, so the
    // building is found at the click and nothing opens if it isn't there. The lists are reloaded
    // once the form is completed, as they show the building's name and address.
    connect(building, &QPushButton::clicked, this, [this, objects] {
        const Record* o = objects->currentRecord();
        if (!o)
            return;
        const auto b =
            context().data().file(Tables::Bygning).find(BYG::BYGNING_KEY1, {o->value(L_B::BYGNING_NR)});
        if (b)
            ui::callFrom(this, property::ids::FormBygning, ui::Change, {*b}, reloadWhenCompleted());
    });
    // The shared building number follows the lease object the user is at.
    const auto followBuilding = [objects] {
        if (objects->rowsHaveFocus())
            if (const Record* o = objects->currentRecord())
                glo().Bygning_nr = o->text(L_B::BYGNING_NR);
    };
    // Two signals are needed: the row change covers moving within the list, and the focus change
    // covers entering it at a row that was already current. The latter comes from the whole
    // application; giving the window as context ends the connection with the window.
    connect(objects, &ui::BrowseWindow::rowChanged, this, followBuilding);
    connect(qApp, &QApplication::focusChanged, this, followBuilding);
    // Rows leave under the tag "TabAvtByg" while the drop target below takes "TabByg", so an
    // object dragged from this list is not taken as a new building for it.
    new ui::DragSource(objects, QStringLiteral("TabAvtByg"),
                       [objects] { return objects->currentRecord()->text(L_B::BYGNING_NR); });
    new ui::DropTarget(objects, ui::ownDrag({QStringLiteral("TabByg")}), [this](const QMimeData& data) {
        dropBuilding(ui::droppedText(data, {QStringLiteral("TabByg")}));
    });
    ui::FilterBar* hint = page->addFilterBar(false);
    auto* info = new QLabel(hint);
    info->setPixmap(ui::Icons::get(u"Info").pixmap(16, 16));
    hint->addWidget(info);
    hint->addLabel(QStringLiteral("Dra og slipp bygninger fra Tabell bygninger"));
    hint->addStretch();
}

// Starts a new lease object for the current lease from a building dropped on the list. Nothing is
// stored here: the record is filled in advance and the form opened on it. Without a current lease,
// in view mode or with a blank number the drop does nothing.
void TenantsWindow::dropBuilding(const QString& bygningNr)
{
    ui::BrowseWindow* leases = sheet()->list(QStringLiteral("Avtaler"));
    const Record* lease = leases ? leases->currentRecord() : nullptr;
    if (!lease || mode() == ui::View || bygningNr.trimmed().isEmpty())
        return;
    data::DataLayer& layer = context().data();
    Record o = layer.record(Tables::Leieavtale_bygning);
    // Emptied first, so that no values of the object last read are carried into the new one.
    o.clear();
    // Year and number tie the object to the lease. They also tell the form's wrapper which lease
    // to sum afterwards.
    o.set(L_B::AAR, lease->value(L_A::AAR));
    o.set(L_B::AVTALE_NR, lease->value(L_A::AVTALE_NR));
    // The result of the lookup is passed on as it is, found or not, together with the
    // capitalisation rate of the current dataset.
    primeDroppedBuilding(o, bygningNr, layer.file(Tables::Bygning).find(BYG::BYGNING_KEY1, {bygningNr}),
                         data::DataLayer::currentDataset().real(DAT::KAPITALISERINGSRENTE));
    // As "Ny" of the lease objects: the lease is summed again, and the objects show what the form stored.
    QPointer<ui::BrowseWindow> objects = sheet()->list(QStringLiteral("Leieobjekter"));
    // The callback runs when the form has closed, and the window may be gone by then; hence the
    // QPointer in place of a plain pointer.
    ui::callFrom(this, leaseObjectForm(leases), ui::Insert, {o}, [objects](quint8) {
        if (objects)
            objects->readAgainIfChanged();
    });
}

} // namespace

// The procedure lasts as long as the window: it resumes and ends when the modal run is over.
QCoro::Task<> BrowLeietakere(std::shared_ptr<ui::Context> context)
{
    auto* window = new TenantsWindow(context);
    co_await window->runModal();
}

namespace {

// Lays out the tenant's number with its links to other registers, then the pages for general data,
// invoice address and comment. The callbacks take the record from the form when they run, so they
// work on the tenant then being edited.
void buildTenantForm(ui::FormWindow& form)
{
    QPointer<ui::FormWindow> self(&form);
    const ui::Lookup postalCodes = shell::postalCodeLookup();
    QLineEdit* number = form.addEntry(QStringLiteral("Nr:"), L_T::LEIETAKER_NR);
    form.addPick(number, {.list = ids::BrowKunde,
                          .table = Tables::Kunder,
                          .tip = QStringLiteral("Tabell kunder"),
                          .prime = {{L_T::LEIETAKER_NR, KUN::KUNDE_NR}},
                          .takeWith = [self](Record& tenant, const Record& chosen) {
                              // A choice without a customer number leaves the tenant as it was.
                              if (chosen.text(KUN::KUNDE_NR).trimmed().isEmpty())
                                  return;
                              // The customer as stored now.
                              const auto stored = self->context()
                                                      .data()
                                                      .file(Tables::Kunder)
                                                      .find(KUN::KUNDER_KEY, {chosen.value(KUN::KUNDE_NR)});
                              // Falls back on the row chosen in the list when the customer can no
                              // longer be found under its number.
                              fillTenantFromCustomer(tenant, stored ? *stored : chosen,
                                                     platform::todayDayNumber(), glo().Ident.text());
                          }});
    form.addButton(number, {.icon = QStringLiteral("Sendto"), .tip = QStringLiteral("Send til kunde")},
                   [self] {
                       // The right to the customer register is judged at the click and passed
                       // along as a yes or no, with level 2 as the least that counts as yes.
                       sendTenantToCustomers(self->context().data(), self->record(),
                                             platform::todayDayNumber(), glo().Ident.text(),
                                             ui::formEnvironment().rights(QStringLiteral("Kunder")) >= 2);
                   });
    form.addButton(number, {.text = QStringLiteral("Slå opp i enhetsregisteret"), .push = true}, [self] {
        shell::Slaa_opp_foretak(self->record().text(L_T::NAVN), self->record().text(L_T::LEIETAKER_NR));
    });

    QWidget* general = form.addPage(QStringLiteral("Generelt"));
    // Shortens the many plain entries below. The prompts are narrow literals with Norwegian
    // letters possible, hence the reading as UTF-8.
    const auto text = [&form](const char* prompt, data::FieldRef field, QWidget* page) {
        return form.addEntry(QString::fromUtf8(prompt), field, {}, page);
    };
    text("Navn:", L_T::NAVN, general);
    QLineEdit* contact = text("Kontaktperson:", L_T::KONTAKTPERSON, general);
    form.addButton(contact, {.icon = QStringLiteral("Sendto"), .tip = QStringLiteral("Send til forbindelse")},
                   [self] {
                       sendTenantToContacts(self->context().data(), self->record(),
                                            platform::todayDayNumber(), glo().Ident.text(),
                                            ui::formEnvironment().rights(QStringLiteral("Forbind")) >= 2);
                   });
    text("Funksjon:", L_T::FUNKSJON, general);
    text("Avdeling:", L_T::AVDELING, general);
    text("Adresse1:", L_T::ADRESSE1, general);
    text("Adresse2:", L_T::ADRESSE2, general);
    // The same postal code lookup serves this entry and the one on the invoice page, each with its
    // own field.
    form.addLookup(text("Postnummer:", L_T::POSTNR, general), L_T::POSTNR, postalCodes);
    text("Telefon:", L_T::TELEFON, general);
    text("Mobiltelefon:", L_T::MOBILTELEFON, general);
    text("Telefax:", L_T::TELEFAX, general);
    text("Email:", L_T::EMAIL, general);
    text("Ansvarlig leder:", L_T::ANSV_LEDER, general);
    form.addCheck(QStringLiteral("Mva Pliktig"), L_T::MVAPLIKTIG, general)
        ->setToolTip(QStringLiteral("Er leietakeren MVA-pliktig"));
    QCheckBox* invoice = form.addCheck(QStringLiteral("Fakturaadresse"), L_T::FAKTURAADRESSE, general);
    invoice->setToolTip(QStringLiteral("Ja/nei"));

    QWidget* invoicePage = form.addPage(QStringLiteral("Fakturaadresse"));
    text("Navn:", L_T::FAK_NAVN, invoicePage);
    text("Kontaktperson:", L_T::FAK_KONTAKTPERSON, invoicePage);
    text("Funksjon:", L_T::FAK_FUNKSJON, invoicePage);
    text("Avdeling:", L_T::FAK_AVDELING, invoicePage);
    text("Adresse1", L_T::FAK_ADRESSE1, invoicePage);
    text("Adresse1:", L_T::FAK_ADRESSE2, invoicePage);
    form.addLookup(text("Postnr:", L_T::FAK_POSTNR, invoicePage), L_T::FAK_POSTNR, postalCodes);

    QWidget* comment = form.addPage(QStringLiteral("Kommentar"));
    form.addMemo(QStringLiteral("Kommentar:"), L_T::KOMMENTAR, comment);
    form.addRegistration();

    // Shows the invoice page only for a tenant whose flag is set. It hangs on the form's refresh,
    // so the page follows both a newly shown record and the refresh after the check box is
    // clicked.
    QObject::connect(&form, &ui::FormWindow::refreshed, &form, [self, invoicePage] {
        self->showPage(invoicePage, self->record().number(L_T::FAKTURAADRESSE) != 0);
    });
    // Listens to clicked and not toggled, because Qt sends clicked for the user's action but not
    // for setChecked(). A refresh that sets the box therefore neither asks about copying nor
    // clears the address.
    QObject::connect(invoice, &QCheckBox::clicked, &form, [self](bool on) {
        // Done before the record is touched, as the steps below work on the record and not on what
        // stands in the controls.
        self->takeOverEntry();
        Record& r = self->record();
        // Turning the box off clears the invoice address. Turning it on copies the ordinary
        // address if the answer is 1, "Ja"; with "Nei" the invoice fields stay as they are, ready
        // to be filled in by hand.
        if (!on)
            clearTenantInvoiceAddress(r);
        else if (platform::messages().ask(QStringLiteral("Skal adressedata kopieres til fakturaadresse?"),
                                          QStringLiteral("Fakturaadresse"),
                                          platform::MessageIcon::Exclamation, QStringLiteral("Ja|Nei"),
                                          1) == 1)
            copyTenantInvoiceAddress(r);
        // Brings the changed record back into the controls, which would otherwise still show the
        // old address.
        self->refreshControls();
    });
}

} // namespace

// Describes the form and leaves its life to FormWindow::run(), which calls buildTenantForm() for
// the contents. Context and description are moved into the call and must not be used after it.
QCoro::Task<> FormLeietakere(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc;
    desc.procedure = lease::ids::FormLeietakere;
    desc.title = QStringLiteral("Leietaker");
    desc.table = Tables::Leietakere;
    desc.viewText = QStringLiteral("View Record");
    desc.changeText = QStringLiteral("Posten vi bli endret");
    desc.saveButton = false;
    desc.historyKey = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H);
    desc.build = buildTenantForm;
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

} // namespace eira::lease
