/*
 * Shows the buildings as a master list with tabs for what belongs to the highlighted building, and
 * offers a smaller list for choosing one. The window builds the master first, hangs the tabs on it
 * and reads the rows once these are in place. Filter values, the highlighted building's number and
 * the report choices are shared through glo(): list rules read them as they run, while row changes
 * and printing write them. Impl holds the joins, the drop targets and the drag sources, the last
 * two found by tab caption. Callbacks outlive the build methods, so they capture joins and list
 * pointers by value.
 */
#include "property/BuildingsWindow.h"
#include "property/BuildingsWindowParts.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "fdv/core/Conditions.h"
#include "fdv/core/CostTotal.h"
#include "fdv/core/FdvProcedureIds.h"
#include "fdv/core/Investments.h"
#include "fdv/core/Measures.h"
#include "fdv/core/Orders.h"
#include "fdv/core/ServiceAgreements.h"
#include "lease/core/LeaseComputations.h"
#include "lease/core/LeaseObjects.h"
#include "lease/core/LeaseProcedureIds.h"
#include "lease/core/Leases.h"
#include "lease/core/TenantBuildings.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "property/FormParts.h"
#include "property/core/AreaTotals.h"
#include "property/core/Building.h"
#include "property/core/DocumentFiles.h"
#include "property/core/LetRoomArea.h"
#include "property/core/LogRows.h"
#include "property/core/PropertyProcedureIds.h"
#include "property/core/RoomFlags.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "shell/SharedFilters.h"
#include "shell/SharedLists.h"
#include "shell/SharedValues.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/Caller.h"
#include "ui/Choose.h"
#include "ui/DragIds.h"
#include "ui/DroppedFiles.h"
#include "ui/FileDrop.h"
#include "ui/FilterBar.h"
#include "ui/Layout.h"
#include "ui/ListDrops.h"
#include "ui/NamedPictures.h"
#include "ui/OwnerPicture.h"
#include "ui/ProcedureRegistry.h"
#include "ui/RowAction.h"
#include "ui/RowJoin.h"
#include "ui/RowLook.h"
#include "ui/Sheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QDate>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <array>
#include <optional>

namespace eira::property {

namespace {

using buildingswindow::byBuilding;
using buildingswindow::LeaseJoins;

using data::Record;
using shell::glo;
namespace pictures = ui::pictures;

using lease::warningDays;
using platform::RowColour;

// Both the sort order and the range of the buildings lists ask this, so the two switch together.
// Blanks around the word are ignored, but an empty value does not count as "Alle".
bool allOwnership()
{
    return glo().Eierforhold.text().trimmed() == u"Alle";
}

// The tenant filter of a buildings list as the set of building numbers the storage narrows the list to.
std::function<std::optional<data::AmongValues>(ui::Context&)> tenantFilter(lease::TenantTest test)
{
    // Only the kind of test is fixed when the list is described. The tenant number is read at each
    // call, so a number changed by the filter bar or by printSelection takes effect at the next
    // read without a new description.
    return [test](ui::Context& c) {
        return lease::tenantBuildingsAmong(c.data(), glo().Fra_leietaker.text(), test);
    };
}

// The ownership filter: every building in number order, or those of one ownership.
void ownershipOrders(ui::BrowseSpec& desc)
{
    // The positions in this list are what orderRule returns: 0 is KEY3, used with the ownership as
    // its range, and 1 is KEY1, used without a range. Swapping the entries means swapping the
    // numbers too.
    desc.orders = {{QString(), BYG::BYGNING_KEY3}, {QString(), BYG::BYGNING_KEY1}};
    // With "Alle" this gives 1 and the range below is empty, so the list runs through the
    // buildings by KEY1. With another ownership it gives 0 and the range holds that one value,
    // which fits KEY3 and not KEY1.
    desc.orderRule = [](ui::Context&) { return allOwnership() ? 1 : 0; };
    desc.range = [](ui::Context&) {
        return allOwnership() ? QVariantList() : QVariantList{glo().Eierforhold.text()};
    };
}

// A new drawing of the building, of the category the list shows (never "Alle"), described by it; a
// dropped file names it.
bool primeNewDrawing(Record& r, const QString& bygningNr, const QString& file = {})
{
    // The last value tells a new drawing (false) from a copy of an existing one (true, as "Kopier"
    // passes). The result tells the caller whether the record could be primed.
    return primeDrawing(r, {bygningNr, glo().Tegning_kategori.text(), file, false});
}

// Returns true without a condition so that it can be handed to takeFiles in the same way as
// primeNewDrawing, whose result may stop the drop.
bool primeDroppedDocument(Record& r, const QString& bygningNr, const QString& file)
{
    primeBuildingDocument(r, bygningNr, file);
    return true;
}

} // namespace

// The order of the steps matters: the master list must exist before the tabs are bound to it, and
// the rows are read when the tabs, their filters and their totals are in place. Only then is a
// building looked up and the window opened.
BuildingsWindow::BuildingsWindow(std::shared_ptr<ui::Context> ctx)
    : SheetWindow(ctx, property::ids::BrowBygninger, QStringLiteral("Bygninger")),
      d_(std::make_unique<Impl>())
{
    // Names this window as the caller in the shared context for as long as it is open; closeEvent
    // clears it again.
    context().caller = procedure();
    sheet()->setMasterCaption(QStringLiteral("Bygning:"), [](const Record& b) {
        return b.text(BYG::BYGNING_NR) + QStringLiteral("  ") + b.text(BYG::BYGGNAVN);
    });
    // What Impl keeps in shares belongs to the rows read so far, so it is dropped ahead of each
    // reload and not carried over to the new rows.
    sheet()->setBeforeReload([this] { d_->shares.reset(); });

    buildBuildings();
    buildLeaseObjects();
    buildFdvObjects();
    buildFiles();
    buildRooms();
    buildLog();
    buildFdv();

    print_ = addButton(QStringLiteral("Skriv ut utvalg"));
    // The button stays grey when no report procedure is registered, since printSelection would
    // have nothing to call.
    print_->setEnabled(ui::isRegistered(reports::ids::SelectRapport));
    connect(print_, &QPushButton::clicked, this, &BuildingsWindow::printSelection);

    reload();
    // locate searches the list, so it comes after reload. With a blank number the list stays where
    // the reload left it.
    if (!glo().Bygning_nr.text().trimmed().isEmpty())
        buildings()->locate(glo().Bygning_nr.text());
    openAtLeast({1100, 640});
}

// Describes the master list, then adds its filters, picture, totals and drag source. The later
// build methods and printSelection reach this list through buildings().
void BuildingsWindow::buildBuildings()
{
    ui::BrowseSpec desc;
    desc.procedure = property::ids::BrowBygninger;
    desc.title = QStringLiteral("Bygninger");
    desc.table = Tables::Bygning;
    ownershipOrders(desc);
    // Here a building passes the tenant filter by the AnyLeaseObject test; SelectBygninger uses
    // the WholeBuilding test on the same tenant number.
    desc.among = tenantFilter(lease::TenantTest::AnyLeaseObject);
    desc.filterWidth = 200;
    desc.form = property::ids::FormBygning;
    desc.deleteText = QStringLiteral("&Slett");
    // The names of a building's codes, looked up as its rows are shown: the list may hold every building.
    const auto type = ui::RowJoin::eachRow(Tables::NS3457, NS3::NS3457_KEY, {BYG::BYGNINGSTYPE});
    // The join objects are used twice: in desc.joins, so that the looked-up rows are read, and in
    // the columns below, whose lower lines take their fields from them. A column on a join also
    // needs that join in the list.
    const auto owner = ui::RowJoin::eachRow(Tables::Eiendom, EIE::EIENDOM_KEY, {BYG::GAB_NR});
    desc.joins = {type, owner};
    desc.columns = {
        ui::shown(BYG::BYGNING_NR, QStringLiteral("Bygning nr.")),
        ui::shown(BYG::BYGGNAVN, QStringLiteral("Bygningens navn\nByggtype"), QStringLiteral("@s30"))
            .withLower(type.field(NS3::BESKRIVELSE), QStringLiteral("@s50")),
        ui::shown(BYG::ADRESSE1, QStringLiteral("Adresse"), QStringLiteral("@s25"))
            .withLower(BYG::ADRESSE2, QStringLiteral("@s25")),
        ui::shown(BYG::BRUTTOAREAL, QStringLiteral("Bruttoareal\nBruksareal"), pictures::area)
            .withLower(BYG::BRK_AREAL, pictures::area),
        ui::shown(BYG::NETTOAREAL, QStringLiteral("Nettoareal\nOppvarmet"), pictures::buildingArea)
            .withLower(BYG::OPPVARMET_AREAL, pictures::buildingArea)
            .withLook(ui::greyText),
        ui::shown(BYG::UTLEIBART_AREAL_BRUTTO, QStringLiteral("Utleibart\nRenholdt"), pictures::buildingArea)
            .withLower(BYG::RENHOLDT_AREAL, pictures::buildingArea),
        ui::shown(BYG::BRUTTO_NETTO, QStringLiteral("B/N\nB/N leie"), pictures::factor)
            .withLower(BYG::BRUTTO_NETTO_LEIE, pictures::factor)
            .withLook(ui::greyText),
        ui::shown(BYG::GAB_NR, QStringLiteral("GAB nr.\nEiendommens navn"))
            .withLower(owner.field(EIE::EIENDOMMENS_NAVN), QStringLiteral("@s50")),
    };
    desc.alternateRows = QColor(225, 255, 225);
    // desc is moved into the page here, so further settings of the list must be made above this
    // line.
    ui::SheetPage* page = setMaster(QStringLiteral("Bygninger"), std::move(desc));
    ui::BrowseWindow* buildings = page->list();

    ui::FilterBar* filters = page->addFilterBar();
    tenant_ = shell::addTenantFilter(*filters, lease::ids::BrowLeietakere,
                                     QStringLiteral("Tabell leietakere"), QString(), 18);
    ownership_ = shell::addOwnershipFilter(*filters);

    picture_ = page->addPictures(buildingPictureFields(), QSize(200, 160), BYG::BYGNING_NR,
                                 shell::settings::Vis_bilder.shared<bool>(),
                                 QStringLiteral("Om bilder skal vises, påvirker hurtigheten til tabellen"));
    page->addBeside(ui::holder(
        ui::row(withInfo(page,
                         QStringLiteral("Dra og slipp bygning til Tabell bygninger i relaterte tabeller "
                                        "(eiendommer/leieavtaler/leietakere)."),
                         {}, 180)),
        page));

    // The areas of every building the list shows, each under the column it adds up: the gross (or usable)
    // area under "Bruttoareal", the heated under "Oppvarmet", a line lower as that column shows it; the label
    // says which area when no gross area is given.
    const QString area = QStringLiteral("Sum areal:"), heated = QStringLiteral("Sum oppvarmet areal:");
    // Positions in desc.columns counted from 0: number 0, name 1, address 2, gross area 3, net
    // area 4 with the heated area as its lower line. A column put in before these moves both
    // numbers.
    constexpr int kAreaColumn = 3, kHeatedColumn = 4;
    ui::TotalsPanel* sums = page->addTotals(
        {{area, 0, 0, false, pictures::areaTotal, kAreaColumn},
         {heated, 1, 2, false, pictures::areaTotal, kHeatedColumn}},
        [this, buildings, area, heated](ui::TotalsPanel& panel) {
            // Override cursors stack up, so this one needs its own restore. The restore stands
            // before the test of the result, so the early return cannot leave the wait cursor on.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // One request adds up the three fields over the rows the list has read. The results
            // come in the order asked for: 0 gross, 1 usable, 2 heated.
            const auto sums = context()
                                  .data()
                                  .file(Tables::Bygning)
                                  .sums(buildings->rowsRead(),
                                        {{BYG::BRUTTOAREAL}, {BYG::BRK_AREAL}, {BYG::OPPVARMET_AREAL}});
            QApplication::restoreOverrideCursor();
            if (!sums)
                return; // the read failed and was reported: the totals stay as they were
            // Gets both sums and gives back a value together with the label that fits it, so the
            // two must be shown from the same result.
            const AreaTotal total = buildingAreaTotal((*sums)[0].value, (*sums)[1].value);
            // The line is still addressed by its first label, although its caption has been
            // changed. The constant area therefore serves as the key, whatever text the user sees.
            panel.relabel(area, total.label);
            panel.showValue(area, total.value);
            panel.showValue(heated, (*sums)[2].value);
        },
        true);
    // A neutral caption until the next run of the callback above puts in the one that names the
    // area.
    sums->relabel(area, QStringLiteral("Sum:"));
    areaLabel_ = sums->labelOf(area);
    areaValue_ = sums->valueOf(area);
    heatedValue_ = sums->valueOf(heated);
    // Makes the highlighted building the shared one, which the constructor looks up when the
    // window opens. When the list has no current row, the last number is kept.
    connect(buildings, &ui::BrowseWindow::rowChanged, this, [buildings] {
        if (const Record* row = buildings->currentRecord())
            glo().Bygning_nr = row->text(BYG::BYGNING_NR);
    });
    // Filed under the caption by which dragData asks for it. The text dragged is the number of the
    // building highlighted when the drag is made, not when the source is set up.
    d_->drags.insert(QStringLiteral("Bygninger"),
                     new ui::DragSource(buildings, QStringLiteral("TabByg"), [buildings] {
                         return buildings->currentRecord()->text(BYG::BYGNING_NR);
                     }));
}

// Builds the tab of lease objects. The rows come from Leieavtale_bygning, while dates, status and
// tenant details come from the lease and tenant joins, so a rule or colour must allow for a row
// whose lease is not found.
void BuildingsWindow::buildLeaseObjects()
{
    const LeaseJoins& j = d_->objects;
    const ui::RowJoin lease = j.lease, tenant = j.tenant;
    ui::BrowseSpec s =
        ui::tabList(Tables::Leieavtale_bygning, L_B::LEIEAVTALE_BYGNING_KEY1, lease::ids::FormLeieObjekt);
    s.joins = {lease, tenant};
    // Icon numbers count from 1 in this list and 0 means no icon: 1 is the check mark of the "Mva"
    // column, 2 the warning of a lease with a termination date, and the lease types follow from 3.
    // New icons therefore belong at the end.
    s.icons =
        QStringList{QStringLiteral("~CHECK.ICO"), QStringLiteral("~FARE2.ICO")} + lease::kLeaseTypeIcons;
    s.columns = {
        ui::shown(L_B::AAR, QStringLiteral("År")).withIcon([j](const Record& r) {
            return j.typeIcon(r, lease::leaseObjectTypeIcon);
        }),
        ui::shown(L_B::AVTALE_NR, QStringLiteral("Nr"), pictures::number),
        ui::shown(L_B::DEL, QStringLiteral("Del")),
        lease.column(L_A::SLUTTDATO, QStringLiteral("Sluttdato"), pictures::date)
            .withIcon([lease](const Record& r) { return lease.flagged(r, L_A::OPPSAGT_DATO) ? 2 : 0; }),
        lease.column(L_A::LEIETAKER_NR, QStringLiteral("Leietaker nr"), QStringLiteral("@s10")),
        lease.column(L_A::AVTALE_STATUS, QStringLiteral("Avtale status")),
        tenant.column(L_T::NAVN, QStringLiteral("Navn"), QStringLiteral("@s30")),
        ui::iconOnly(
            L_B::AAR, [tenant](const Record& r) { return tenant.flagged(r, L_T::MVAPLIKTIG) ? 1 : 0; },
            QStringLiteral("Mva")),
        ui::shown(L_B::LEIET_AREAL, QStringLiteral("Leid areal"), pictures::area),
        ui::shown(L_B::KAPITALKOSTNAD, QStringLiteral("Kapitalkostnad"), pictures::amount),
        ui::shown(L_B::EIERS_FDV_KOSTNADER, QStringLiteral("Eiers FDV kost/ år"), pictures::amount),
        ui::shown(L_B::AAR, QStringLiteral("Husleie per år"), pictures::amount).computed([](const Record& r) {
            // The column names AAR as its field, but shows this figure, worked out from the row.
            // The year itself is in the first column.
            return QVariant(lease::leaseObjectRent(r));
        }),
        ui::shown(L_B::LEIETAKERS_FDV_KOSTNADER, QStringLiteral("Leietaker FDV kost/ år"), pictures::amount),
        tenant.column(L_T::TELEFON, QStringLiteral("Telefon")),
        tenant.column(L_T::EMAIL, QStringLiteral("Email"), QStringLiteral("@s200"))};
    // A row must pass the lease type first and then the joint lease filter. The type is read for
    // each row tested; empty or "Alle" lets the row through, while a chosen type drops a row whose
    // lease is not found, as there is no type to compare.
    s.rule = [lease, passes = j.leaseFilter()](const Record& r) {
        const QString type = glo().Avtaletype.text().trimmed();
        const Record* a = lease.of(r);
        return (type.isEmpty() || type == u"Alle" || (a && a->text(L_A::AVTALETYPE) == type)) && passes(r);
    };
    // The colour depends on today's date and the warning period, both asked for at each call, so a
    // window left open past midnight does not colour newly drawn rows by the old day. Without a
    // lease the row keeps the default colour.
    s.rowColour = [lease](const Record& r) {
        const Record* a = lease.of(r);
        return a ? lease::leaseObjectColour(*a, platform::todayDayNumber(), warningDays())
                 : RowColour::Default;
    };
    s.primeRow = shell::primeThisYear(L_B::AAR);
    ui::SheetPage* p = sheet()->addTab(QStringLiteral("Leieobjekter"), std::move(s), byBuilding);
    ui::BrowseWindow* list = p->list();

    ui::FilterBar* bar = p->addFilterBar();
    shell::addLeaseTypeFilter(*bar);
    shell::addLeaseDateFilter(*bar, QStringLiteral("Vis avtaler  per dato:"),
                              QStringLiteral("Velg fra kalender"), QStringLiteral("Vis alle"));
    shell::addLeaseStatusFilter(*bar);
    bar->addStretch();

    j.addFormButtons(list, reloadWhenCompleted());
    // The document and the mail address belong to the lease and the tenant, not to the lease
    // object, so both buttons take their fields from the joins.
    list->addOpenButton(lease.field(L_A::FIL_NAVN), QStringLiteral("Åpne avtaledokument"), u"Doc.ICO");
    list->addMailButton(tenant.field(L_T::EMAIL), QStringLiteral("Send e-post til leietaker"));

    // The two numbers place a line: rows 0 to 5 at position 0 for the areas, rows 0 to 4 at
    // position 2 for the income. The labels are also the keys used by show and showValue below, so
    // a label must be changed in both places.
    p->addTotals(
        {{QStringLiteral("Arealfordeling:"), 0, 0, true},
         {QStringLiteral("Brutto- /Utleibart areal:"), 1, 0},
         {QStringLiteral("Sum utleid:"), 2, 0},
         {QStringLiteral("Ikke utleid:"), 3, 0},
         {QStringLiteral("Utleid areal u MVA:"), 4, 0},
         {QStringLiteral("Utleid areal m MVA:"), 5, 0},
         {QStringLiteral("Leieinntekter:"), 0, 2, true},
         {QStringLiteral("Kapitalkostnad"), 1, 2, false, pictures::amount},
         {QStringLiteral("Eiers FDV"), 2, 2, false, pictures::amount},
         {QStringLiteral("Leietakers FDV"), 3, 2, false, pictures::amount},
         {QStringLiteral("Sum:"), 4, 2, false, pictures::amount}},
        [this, list, tenant](ui::TotalsPanel& panel) {
            // Without a highlighted building the totals stay at zero and the line with gross and
            // rentable area is blank.
            const Record* b = buildings()->currentRecord();
            lease::LeaseObjectTotals t;
            if (b)
                if (!list->forEachRow([&](const Record& r) { t.add(r, tenant.flagged(r, L_T::MVAPLIKTIG)); }))
                    return; // rows refused (told): the sums stay as they were shown
            // The rentable area of the building is the base handed over for the shares; it is 0
            // when there is no building.
            const double rentable = b ? b->value(BYG::UTLEIBART_AREAL_BRUTTO).toDouble() : 0.0;
            const lease::LeaseObjectShares s = leaseObjectShares(t, rentable);
            const ui::Picture area(pictures::areaTotal);
            // Puts the share after the area, as in an area of 250 with a share of 25: the area,
            // two spaces, then the share and " %". A share that is missing or 0 is left out, and
            // the area stands alone.
            const auto withShare = [&](double value, std::optional<double> share) {
                QString text = area.format(value).trimmed();
                if (share && *share != 0)
                    text += QStringLiteral("  ") + ui::Picture(pictures::percent).format(*share).trimmed() +
                            QStringLiteral(" %");
                return text;
            };
            panel.show(QStringLiteral("Brutto- /Utleibart areal:"),
                       b ? area.format(b->value(BYG::BRUTTOAREAL)).trimmed() + QStringLiteral(" m2 / ") +
                               area.format(rentable).trimmed() + QStringLiteral(" m2")
                         : QString());
            panel.show(QStringLiteral("Sum utleid:"), withShare(t.leased, s.leasedShare));
            panel.show(QStringLiteral("Ikke utleid:"), withShare(s.notLeased, s.notLeasedShare));
            panel.show(QStringLiteral("Utleid areal u MVA:"), withShare(t.leasedNoVat, s.noVatShare));
            panel.show(QStringLiteral("Utleid areal m MVA:"), withShare(t.leasedVat, s.vatShare));
            panel.showValue(QStringLiteral("Kapitalkostnad"), t.capital);
            panel.showValue(QStringLiteral("Eiers FDV"), t.ownersFdv);
            panel.showValue(QStringLiteral("Leietakers FDV"), t.tenantsFdv);
            panel.showValue(QStringLiteral("Sum:"), s.rent);
        });
}

// Builds the tabs for documents and drawings. Both take dropped files through the same helper,
// which differs per tab only in the field for the file name, the function that primes the record
// and the message shown when the form is missing.
void BuildingsWindow::buildFiles()
{
    // Files dropped on a tab: each a new record of the highlighted building, through the tab's form.
    const auto takeFiles = [this](const QString& tab, data::FieldRef field, auto prime,
                                  const QString& missing) {
        // The building is looked up at the time of the drop, not when the tab is built. With no
        // building highlighted the result is false and prime is not called, so no record is made
        // without an owner.
        const auto primeFor = [this, prime](Record& r, const QString& file) {
            const Record* b = buildings()->currentRecord();
            return b && prime(r, b->text(BYG::BYGNING_NR), file);
        };
        // The list is found by its caption, so the tab must have been added before takeFiles is
        // called for it. The entry is stored under the same caption for dropFiles.
        d_->drops.insert(
            tab, ui::takeDroppedFiles(
                     this, this->list(tab),
                     {.storedIn = field, .prime = primeFor, .formMissing = missing, .then = reloadAfter()}));
    };
    {
        // The description as the catalogue shows it, with the icon of its file's kind.
        ui::BrowseSpec s = shell::documentsList(DOK::DOKUMENT_KEY3, {.picture = QString()});
        ui::SheetPage* p = sheet()->addTab(QStringLiteral("Dokumenter"), std::move(s), byBuilding);
        ui::BrowseWindow* list = p->list();
        takeFiles(QStringLiteral("Dokumenter"), DOK::FILNAVN, primeDroppedDocument,
                  QStringLiteral("Dokumentskjemaet er ikke tilgjengelig."));
        list->addOpenButton(DOK::FILNAVN, QStringLiteral("Åpne valgt dokument"), u"DOK.ICO");
        list->addFolderButton(DAT::DOKUMENTFILER, QStringLiteral("Windows utforsker dokumentkatalog"));
        auto* prompt = new QLabel(QStringLiteral("Kommentar:"), p);
        prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        p->addBelow(ui::holder(ui::row({prompt, {documentComment(list, p), 1}}), p));
        p->addBelow(ui::holder(
            ui::row(withInfo(p, QStringLiteral("Dra og slipp dokumenter fra Windows utforsker"))), p));
    }
    ui::BrowseSpec s = ui::tabList(Tables::Tegninger, TEG::TEGNING_KEY2, property::ids::FormTegning);
    s.columns = {ui::shown(TEG::TEGNINGENS_NR, QStringLiteral("Tegningens nr\nTegning betegnelse"))
                     .withLower(TEG::TEGNING_BETEGNELSE)
                     .withGreyLines(),
                 ui::shown(TEG::MAALESTOKK, QStringLiteral("Målestokk")),
                 ui::shown(TEG::REVIDERT_NR, QStringLiteral("Rev. nr"), pictures::smallCount),
                 ui::shown(TEG::REVIDERT_DATO, QStringLiteral("Revidert dato"), pictures::date)};
    // The shared category is turned into the one to compare with; when that comes out empty, every
    // drawing passes. Otherwise upper and lower case count as equal.
    s.rule = [](const Record& r) {
        const QString c = newDrawingCategory(glo().Tegning_kategori.text());
        return c.isEmpty() || r.text(TEG::TEGNING_KATEGORI).compare(c, Qt::CaseInsensitive) == 0;
    };
    // A new drawing is of the category the list shows, so that it stays among the rows it was made in.
    s.primeRow = [](Record& r) { primeNewDrawing(r, r.text(TEG::BYGNING_NR)); };
    ui::SheetPage* p = sheet()->addTab(QStringLiteral("Tegninger"), std::move(s), byBuilding);
    ui::BrowseWindow* list = p->list();
    ui::FilterBar* bar = p->addFilterBar();
    bar->addChoice(shell::values::Tegning_kategori.shared<QString>().labelled(QStringLiteral("Kategori:")),
                   shell::choiceLists().drawingCategories, {.allFirst = true});
    bar->addStretch();
    takeFiles(QStringLiteral("Tegninger"), TEG::FILNAVN, primeNewDrawing,
              QStringLiteral("Tegningsskjemaet er ikke tilgjengelig."));
    // "Kopier": a new drawing with the values of the highlighted one.
    QPushButton* copy =
        list->addButtonAfter(ui::BrowseWindow::UpdateButton::Change, QStringLiteral("Kopier"));
    // Copying inserts a record, so it is closed in view mode as well as when the drawing form is
    // not registered.
    copy->setEnabled(mode() != ui::View && ui::isRegistered(property::ids::FormTegning));
    connect(copy, &QPushButton::clicked, this, [this, list] {
        const Record* row = list->currentRecord();
        const Record* b = buildings()->currentRecord();
        if (!row || !b)
            return;
        // Works on a copy, so the row held by the list keeps its values whatever is changed here
        // or in the form.
        Record r = *row;
        // The record is to be inserted as a new one, so it gives up the position of the row it was
        // taken from.
        r.position = 0;
        // The file name is passed empty and the last value is true, which marks the record as a
        // copy; the number and category come from the window's present state.
        primeDrawing(r, {b->text(BYG::BYGNING_NR), glo().Tegning_kategori.text(), {}, true});
        // The list is told of the record before the form is called, while r still holds the values
        // it was primed with.
        list->noteMadeUnder(r);
        ui::callFrom(this, property::ids::FormTegning, ui::Insert, {r}, reloadWhenCompleted());
    });
    list->addOpenButton(TEG::FILNAVN, QString(), {})->setText(QStringLiteral("Åpne tegning"));
    list->addFolderButton(DAT::TEGNINGSFILER, QStringLiteral("Windows utforsker tegningskatalog"));
    p->addBelow(
        ui::holder(ui::row(withInfo(p, QStringLiteral("Dra slipp tegningsfiler fra Windows utforsker"))), p));
}

void BuildingsWindow::printSelection()
{
    // The report values are set for the tab. The tenant number is also the tenant filter of the buildings
    // lists: printing a lease object's reports leaves the list on that tenant's buildings, and printing a
    // condition's or a measure's leaves it on every building, from the next reload on.
    const QString category = reportCategory(sheet()->currentCaption());
    // The category decides which branch below fills in the report's range, and the report
    // procedure finds it in the shared values along with that range.
    glo().Rapportkategori = category;
    const Record* b = buildings()->currentRecord();
    // Start and end get the same number, so building 12 gives the range 12 to 12 and the report
    // covers that one building.
    const auto buildingRange = [](const QString& nr) {
        glo().Fra_bygning_nr = nr;
        glo().Til_bygning_nr = nr;
    };
    if (category == u"B" && b) {
        buildingRange(b->text(BYG::BYGNING_NR));
        glo().Fra_eiendom = QString();
        glo().Til_eiendom = QString();
    } else if (category == u"T" && b) {
        buildingRange(b->text(BYG::BYGNING_NR));
        glo().Fra_leietaker = QString();
        glo().Til_leietaker = QString();
    } else if (category == u"L") {
        // The list is found by the caption given in buildLeaseObjects; renaming the tab there
        // means renaming it here. The year and number identify the lease, and the tenant comes
        // from the joined lease, or is empty when that is not found.
        if (const Record* o = list(QStringLiteral("Leieobjekter"))->currentRecord()) {
            const Record* lease = d_->objects.lease.of(*o);
            glo().Avtale_aar = o->text(L_B::AAR);
            glo().Aar = o->text(L_B::AAR);
            glo().Avtale_nr = qint32(o->number(L_B::AVTALE_NR));
            buildingRange(o->text(L_B::BYGNING_NR));
            const QString tenant = lease ? lease->text(L_A::LEIETAKER_NR) : QString();
            glo().Fra_leietaker = tenant;
            glo().Til_leietaker = tenant;
        }
    } else if (category == u"F") {
        if (const Record* o = list(QStringLiteral("FDV-objekt"))->currentRecord()) {
            buildingRange(o->text(B_F::BYGNING_NR));
            glo().Serienummer = o->text(B_F::SERIENUMMER);
        }
    }
    // The window may be gone by the time the report procedure ends, so the callback holds a
    // QPointer, which turns null when the window is deleted. The reload makes the list follow the
    // tenant number set above.
    ui::callFrom(this, reports::ids::SelectRapport, ui::NoRequest, {}, [self = QPointer(this)](quint8) {
        if (self)
            self->reload();
    });
}

// Defined here, where Impl is a complete type: the unique_ptr needs that to delete it, and a
// destructor generated from the header alone would not compile.
BuildingsWindow::~BuildingsWindow() = default;

QLabel* BuildingsWindow::picture() const
{
    return picture_;
}

QToolButton* BuildingsWindow::roomToggle(int n) const
{
    // n counts from 1, so roomToggle(1) is toggles[0]. The range is not checked here; the caller
    // must keep n between 1 and the number of toggles.
    return d_->toggles[size_t(n - 1)];
}

void BuildingsWindow::dropFiles(const QString& tab, const QList<QUrl>& urls)
{
    // A caption without a drop target gives null from the map, and the files are ignored.
    if (ui::FileDrop* drop = d_->drops.value(tab))
        drop->drop(urls);
}

QMimeData* BuildingsWindow::dragData(const QString& tab)
{
    // Gives null for a tab that has no drag source.
    ui::DragSource* source = d_->drags.value(tab);
    return source ? source->dragData() : nullptr;
}

void BuildingsWindow::closeEvent(QCloseEvent* event)
{
    // Undoes the assignment made in the constructor, before the base class handles the closing, so
    // the shared context does not go on naming a closed window.
    context().caller.clear();
    SheetWindow::closeEvent(event);
}

QCoro::Task<> BrowBygninger(std::shared_ptr<ui::Context> context)
{
    // The context is taken by value, so the coroutine holds its own share of it while it waits for
    // the window to end.
    auto* window = new BuildingsWindow(context);
    co_await window->runModal();
}

// --- SelectBygninger ---

QCoro::Task<> SelectBygninger(std::shared_ptr<ui::Context> context)
{
    // The list for choosing a building. It shares its ownership order and tenant number with the
    // main window, but has fewer columns, no tabs and no form of its own named here.
    ui::BrowseSpec desc;
    desc.procedure = property::ids::SelectBygninger;
    desc.title = QStringLiteral("Bygninger");
    desc.table = Tables::Bygning;
    ownershipOrders(desc);
    desc.among = tenantFilter(lease::TenantTest::WholeBuilding);
    desc.filterText = shell::sharedFilter();
    desc.columns = {ui::shown(BYG::BYGNING_NR, QStringLiteral("Bygning nr.")),
                    ui::shown(BYG::BYGGNAVN, QStringLiteral("Bygningens navn")),
                    ui::shown(BYG::ADRESSE1, QStringLiteral("Adresse")).withLower(BYG::ADRESSE2),
                    ui::shown(BYG::BRUTTOAREAL, QStringLiteral("Bruttoareal\nUtleibart areal brutto"),
                              pictures::buildingArea)
                        .withLower(BYG::UTLEIBART_AREAL_BRUTTO, pictures::buildingArea)};
    desc.alternateRows = QColor(236, 255, 217);
    // Called to choose, it opens at the building its caller names, or at the next one when none has that
    // number.
    desc.openLocated = ui::callersKey(Tables::Bygning, BYG::BYGNING_NR);
    // The window does not exist yet, so the filters are given as a function that receives the bar
    // once there is one. They belong with the ownership and tenant values that ownershipOrders and
    // tenantFilter read above.
    desc.filters = {{[](ui::FilterBar& bar, ui::BrowseWindow&) {
        shell::addOwnershipFilter(bar, QStringLiteral("Eierforhold"));
        shell::addTenantFilter(bar, lease::ids::SelectLeietakere, QStringLiteral("Tabell over leietakere"),
                               QStringLiteral("Leietaker nr"), 0);
    }}};
    // desc is moved into the window here, so nothing can be set on it afterwards. The coroutine
    // then waits until the list is closed.
    ui::BrowseWindow* list = ui::listWindow(context, std::move(desc));
    co_await list->runModal();
}

} // namespace eira::property
