/*
 * Runs the window of leases, a master sheet with pages for objects, conditions, measures, rent and
 * documents. The constructor builds the lease page first, then the others, and calls reload() when
 * all are in place. leasesShown() gathers the filters into one value that both the rows and the
 * totals are read by, so the two agree. Returns from the object and room forms pass through
 * runObjectForm() to afterObjectChange(), which sums upwards and reads the window again. Copying,
 * group mail and reconciling start from buttons on the lease list.
 */
#include "lease/LeaseList.h"
#include "lease/LeaseListParts.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "fdv/core/Conditions.h"
#include "fdv/core/CostTotal.h"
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

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace eira::lease {

namespace leaselist {

namespace {

// The lease list's columns that its sums stand under: the two rents and the area.
constexpr int kRentInColumn = 10;
// These count from 0 in desc.columns, where the year is 0 and the tenant's address 13. A column
// put in before them moves all three, and also the bare 5, 7 and 13 given to sortByHeadings().
constexpr int kRentOutColumn = 11;
constexpr int kAreaColumn = 12;

} // namespace

// Restores the index date, builds the pages and then reads them. The pages must stand before
// reload(), and the lease page comes first because it sets the master.
LeasesWindow::LeasesWindow(std::shared_ptr<ui::Context> ctx)
    : SheetWindow(ctx, lease::ids::BrowLeieavtaler, QStringLiteral("Leieavtaler"))
{
    // A missing or non-numeric entry becomes 0, as toInt() gives 0 for text it cannot read.
    indexDate_ = platform::ProfileFile::get(shell::WorkstationSettings().eiravoldingIni(), kIndexDateSection,
                                            kIndexDateKey)
                     .trimmed()
                     .toInt();
    // Keeps the date as it was read beside the one that may change while the window is open.
    indexDateRead_ = indexDate_;
    paymentDeadline_ = readPaymentDeadline();
    // The tenant may not be found, and the caption then ends after the number. Lease 15 of 2024
    // reads "2024  15  " followed by the tenant's name.
    sheet()->setMasterCaption(QStringLiteral("Leieavtale:"), [this](const Record& a) {
        const Record* t = joins_.tenant.of(a);
        return a.text(L_A::AAR) + QStringLiteral("  ") + QString::number(a.number(L_A::AVTALE_NR)) +
               QStringLiteral("  ") + (t ? t->text(L_T::NAVN).trimmed() : QString());
    });
    // Each reload sets the shared copy mark back to 0, so a mark left from earlier does not
    // outlive a fresh read.
    sheet()->setBeforeReload([this] { glo().Kopier_leieavtale = 0; });
    buildLeases();
    buildObjects();
    buildConditions();
    buildMeasures();
    buildRent();
    buildDocuments();
    reload();
    openAtLeast({1200, 680});
}

// The index date is written before the base class handles the close, and it is written even when
// it has not changed.
void LeasesWindow::closeEvent(QCloseEvent* event)
{
    platform::ProfileFile::put(shell::WorkstationSettings().eiravoldingIni(), kIndexDateSection,
                               kIndexDateKey, QString::number(indexDate_));
    SheetWindow::closeEvent(event);
}

// The list's narrowing and the totals both call this when they read, so a changed filter needs
// only a reload. Type, status and date come from the shared globals; the word belongs to this
// window alone.
LeaseFilter LeasesWindow::leasesShown() const
{
    LeaseFilter f;
    f.type = glo().Avtaletype.text();
    f.status = glo().Avtale_status.text();
    f.date = glo().Avtaledato_filter;
    f.word = filterText_;
    return f;
}

// Both conditions must hold: rights of 2 do not help in a window opened for viewing, and rights of
// 1 are not enough in any mode.
bool LeasesWindow::mayWriteLeases() const
{
    return mode() != ui::View && ui::formEnvironment().rights(kLeaseRights) >= 2;
}

// Describes the lease list, makes it the master page, and then adds the legend, the filter bar,
// the totals and the buttons, in that order.
void LeasesWindow::buildLeases()
{
    // The joins are copied so that the column functions below hold their own and do not reach back
    // into the window.
    const ui::RowJoin tenant = joins_.tenant, landlord = joins_.landlord;
    ui::BrowseSpec desc;
    desc.procedure = lease::ids::BrowLeieavtaler;
    desc.title = QStringLiteral("Leieavtaler");
    desc.table = Tables::Leieavtale;
    desc.orders = {{QString(), L_A::LEIEAVTALE_KEY}};
    desc.joins = {tenant, landlord};
    desc.icons = kLeaseListIcons;
    desc.filterEntry = false;
    desc.columns = {ui::shown(L_A::AAR, QStringLiteral("År")).withIcon([](const Record& a) {
                        return leaseListTypeIcon(a.text(L_A::AVTALETYPE));
                    }),
                    ui::shown(L_A::AVTALE_NR, QStringLiteral("Avtale nr"), pictures::number),
                    ui::shown(L_A::AVTALEDATO, QStringLiteral("Avtaledato"), pictures::date),
                    ui::shown(L_A::LEIETAKER_NR, QStringLiteral("Leietaker nr"), QStringLiteral("@s15")),
                    ui::shown(L_A::AVTALE_STATUS, QStringLiteral("Avtale status")),
                    ui::shown(L_A::AVTALETEKST, QStringLiteral("Navn"), QStringLiteral("@s30"))
                        .computed([tenant, landlord](const Record& a) {
                            // Either lookup can come back null, and leaseCounterpartName() is
                            // given both along with the lease.
                            return QVariant(leaseCounterpartName(a, tenant.of(a), landlord.of(a)));
                        }),
                    ui::shown(L_A::AVTALETEKST, QStringLiteral("Avtaletekst"), QStringLiteral("@s30")),
                    ui::shown(L_A::SLUTTDATO, QStringLiteral("Sluttdato"), pictures::date),
                    ui::shown(L_A::OPPSIGELSEFRIST, QStringLiteral("Opps.frist"), pictures::smallCount),
                    ui::shown(L_A::SLUTTDATO_AVTALE, QStringLiteral("Sluttdato avt"), pictures::date),
                    ui::shown(L_A::KAPITALKOSTNAD, QStringLiteral("Innleie beløp"), pictures::amount)
                        .computed([](const Record& a) { return QVariant(leaseListRent(a).in); }),
                    ui::shown(L_A::KAPITALKOSTNAD, QStringLiteral("Utleie beløp"), pictures::amount)
                        .computed([](const Record& a) { return QVariant(leaseListRent(a).out); }),
                    ui::shown(L_A::LEIET_AREAL, QStringLiteral("Leid areal"), pictures::area),
                    tenant.column(L_T::EMAIL, QStringLiteral("Email"), QStringLiteral("@s30")),
                    ui::iconOnly(L_A::AAR, [](const Record& a) { return leaseStateIcon(a, today()); })};
    // Told to the storage: a page is one read and the totals another, whatever the number of leases.
    desc.narrow = [this](ui::Context&) { return leasesShown().rows(L_A::LEIEAVTALE_KEY); };
    // Today's date and the warning period are asked for at each call and not caught once, so a
    // list left open follows a change in either.
    desc.rowColour = [](const Record& a) { return leaseColour(a, today(), warningDays()); };
    desc.alternateRows = kLeaseListRows;
    desc.form = ids::FormLeieavtale;
    // The row is cleared before the year is set; the other way round the year would be lost.
    desc.primeRow = [](Record& a) {
        a.clear();
        a.set(L_A::AAR, thisYear());
    };
    ui::SheetPage* page = setMaster(QStringLiteral("Leieavtaler"), std::move(desc));
    // The headings below can only be made sortable on a list that exists, so setMaster() has to
    // come first.
    ui::BrowseWindow* list = page->list();
    // "Sluttdato" sorts by the end, then the lease's number and its tenant; the name, the rents and the
    // tenant's address as the list shows them. The name and the address are looked up for every lease:
    // kept in an index of their own, a page of every lease sorted by them is read from it.
    ui::sortByHeadings(list, {{5, {leaseCounterpartOrder()}, true},
                              {7, {{L_A::SLUTTDATO}, {L_A::AVTALE_NR}, {L_A::LEIETAKER_NR}}},
                              {kRentInColumn, {leaseRentInOrder()}},
                              {kRentOutColumn, {leaseRentOutOrder()}},
                              {13, {leaseTenantMailOrder()}, true}});

    // The legend is only for reading; nothing in it is connected to a filter.
    ui::FilterBar* legend = page->addFilterBar();
    // Its colours are entered by hand and are not taken from leaseColour(), which paints the rows,
    // so a new row colour has to be entered here as well.
    const auto box = [legend](const QColor& colour, const QString& text) {
        auto* swatch = new QLabel(legend);
        swatch->setFixedSize(14, 14);
        swatch->setStyleSheet(QStringLiteral("background: %1; border: 1px solid gray;").arg(colour.name()));
        legend->addWidget(swatch);
        legend->addLabel(text);
    };
    box(QColor(255, 165, 0), QStringLiteral("oppsigelsefrist"));
    box(QColor(255, 255, 0), QStringLiteral("Varselfrist"));
    box(QColor(255, 0, 0), QStringLiteral("Over oppsigelsefrist"));
    // The pictures are named here separately from leaseStateIcon(), which chooses the icon in the
    // last column.
    const auto icon = [legend](QStringView name, const QString& text) {
        auto* l = new QLabel(legend);
        l->setPixmap(ui::Icons::get(name).pixmap(16, 16));
        legend->addWidget(l);
        legend->addLabel(text);
    };
    icon(u"FARE2.ICO", QStringLiteral("Oppsagt"));
    icon(u"Utropstegn_blue.ico", QStringLiteral("Over sluttdato"));
    legend->addStretch();

    ui::FilterBar* bar = page->addFilterBar();
    // The entry reads and writes filterText_ directly, which is what leasesShown() passes on as
    // the word.
    QLineEdit* text =
        bar->addText(QStringLiteral("Filter:"),
                     {[this] { return filterText_; }, [this](const QString& t) { filterText_ = t; }},
                     {.maxLength = 50, .widthChars = 20, .name = QStringLiteral("filter")});
    auto* clear = new QToolButton(bar);
    clear->setIcon(ui::Icons::get(u"RedCross.ico"));
    clear->setText(QStringLiteral("Slett filter"));
    clear->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    clear->setToolTip(QStringLiteral("Slett filter"));
    bar->addWidget(clear);
    // Clears the word only; type, date and status keep their choices. The focus returns to the
    // entry so that a new word can be typed at once.
    connect(clear, &QToolButton::clicked, this, [this, text] {
        filterText_.clear();
        reload();
        text->setFocus();
    });
    shell::addLeaseTypeFilter(*bar);
    shell::addLeaseDateFilter(*bar, QStringLiteral("Vis avtaler  per dato:"),
                              QStringLiteral("Velg fra kalender"), QStringLiteral("Vis alle datoer"), true)
        ->setToolTip(QStringLiteral("Avtaledato"));
    // leasesShown() reads the status from the same global name, so this choice acts on the rows
    // and the totals alike.
    bar->addChoice(
        shell::settings::Avtale_status.shared<QString>().labelled(QStringLiteral("Avtale status:")),
        shell::choiceLists().leaseStatuses, {.allFirst = true, .tip = QStringLiteral("Status for avtalen")});
    bar->addStretch();

    // The captions serve as keys too: showValue() and relabel() find a total by the caption it is
    // added with here. The last value of the three sums names the list column it stands under.
    ui::TotalsPanel* totals =
        page->addTotals({{QStringLiteral("Antall:"), 0, 0, false, pictures::count},
                         {QStringLiteral("Sum innleie:"), 0, 2, false, pictures::amountTotal, kRentInColumn},
                         {QStringLiteral("Sum utleie:"), 0, 4, false, pictures::amountTotal, kRentOutColumn},
                         {QStringLiteral("Sum areal:"), 0, 6, false, pictures::areaTotal, kAreaColumn}},
                        [this](ui::TotalsPanel& panel) {
                            // The totals are read with the filter the rows use, so they cover
                            // every lease that passes it and not just the page on screen.
                            const auto read = leaseWindowTotals(context().data(), leasesShown());
                            if (!read)
                                return; // refused and told: the totals stay as they were
                            const LeaseWindowTotals& t = *read;
                            panel.showValue(QStringLiteral("Antall:"), t.count);
                            panel.showValue(QStringLiteral("Sum innleie:"), t.in);
                            panel.showValue(QStringLiteral("Sum utleie:"), t.out);
                            panel.showValue(QStringLiteral("Sum areal:"), t.area);
                        });
    // One "Sum:" stands before the three sums, each under its column.
    totals->relabel(QStringLiteral("Sum innleie:"), QStringLiteral("Sum:"));
    // The callback above goes on using "Sum utleie:" after the visible label is emptied, so the
    // caption given to addTotals() must not be changed in one place alone.
    totals->relabel(QStringLiteral("Sum utleie:"), QString());
    totals->relabel(QStringLiteral("Sum areal:"), QString());
    addLeaseButtons(list);
}

// Whether a button is enabled is settled here, once, from the window's mode, the user's rights or
// the registered procedures. The handlers work on the row that is current at the click.
void LeasesWindow::addLeaseButtons(ui::BrowseWindow* list)
{
    QPushButton* copy = list->addButton(QStringLiteral("Kopi"),
                                        QStringLiteral("Kopier selve leieavtalen (ikke leieobjektene)"));
    // Moves the copy button ahead of the delete button; it was added after it.
    list->placeBeforeDelete(copy);
    copy->setEnabled(mode() != ui::View);
    connect(copy, &QPushButton::clicked, this, [this] { copyLease(); });
    // Opens the tenant joined to the current lease; reloadWhenCompleted() is handed along because
    // the list shows the tenant's name and address.
    list->addFormButton(QStringLiteral("Leietaker"), QStringLiteral("Endre leietaker"), ids::FormLeietakere,
                        joins_.tenant, reloadWhenCompleted());
    QPushButton* reconcileButton =
        list->addButton(QStringLiteral("Avstem leieavtaler"),
                        QStringLiteral("Kontrollerer alle leiearealer i avtalen"), u"BLANK.ICO");
    // Reconciling writes to the leases, so it asks for rights as well as mode, where the copy
    // button looks at the mode only.
    reconcileButton->setEnabled(mayWriteLeases());
    connect(reconcileButton, &QPushButton::clicked, this, [this] { reconcile(); });
    list->addOpenButton(L_A::FIL_NAVN, QStringLiteral("Åpne avtaledokumentet"), u"Doc.ICO")
        ->setText(QStringLiteral("Åpne"));
    list->addMailButton(joins_.tenant.field(L_T::EMAIL), QStringLiteral("Send e-post til leietager"));
    QPushButton* group = list->addButton(
        QString(), QStringLiteral("Send e-postadresser for viste avtaler til Clipboard"), u"GruppeMail.ico");
    connect(group, &QPushButton::clicked, this, [this] { groupMail(); });
    QPushButton* print =
        list->addButton(QString(), QStringLiteral("Skriver ut rapport for valgt avtale"), u"Print");
    // Without the report procedure in this program the button stays disabled.
    print->setEnabled(ui::isRegistered(reports::ids::SelectRapport));
    connect(print, &QPushButton::clicked, this, [this] {
        // With no current lease the click does nothing. The report gets the key alone, year and
        // number, and not the record.
        if (const Record* a = lease())
            printLeaseReport(this, {a->text(L_A::AAR), qint32(a->number(L_A::AVTALE_NR))});
    });
}

// Copies the current lease in a coroutine of its own, so this function returns at the first wait
// and the list is read again only when the copy was completed.
void LeasesWindow::copyLease()
{
    // The mode is tested here again, so the rule holds for a caller other than the button.
    const Record* a = lease();
    if (!a || mode() == ui::View)
        return;
    // The copy carries its source with it, so that no other window's copy and no re-read of this list can
    // change what is copied.
    [](QPointer<LeasesWindow> self, Record source) -> QCoro::Task<> {
        // Window and record are parameters and not captures, because parameters live in the
        // coroutine while captures would go with the temporary lambda. The context is held across
        // the wait, since the window may be closed meanwhile.
        auto keep = self->contextPointer();
        const quint8 answer = co_await Kopier_leieavtale(keep, std::move(source));
        if (self && answer == ui::Completed)
            self->reload();
    }(this, *a);
}

// Gathers the addresses of the tenants of the listed leases and puts them on the clipboard.
// Nothing is placed there unless the rows and the tenants could all be read.
void LeasesWindow::groupMail()
{
    data::FileManager& tenants = context().data().file(Tables::Leietakere);
    // Each tenant is looked up once. Leases with tenants 7, 7 and 9 cost two lookups, though
    // mail.add() is still called for each of the three when the tenants are found.
    QHash<QString, std::optional<Record>> known;
    GroupMail mail;
    bool tenantsRead = true;
    const bool read = leases()->forEachRow([&](const Record& a) {
        const QString nr = a.text(L_A::LEIETAKER_NR);
        auto found = known.find(nr);
        if (found == known.end()) {
            // The answer has two levels: an empty outer one is a failed read, an empty inner one a
            // tenant that does not exist. Only the first stops the mail.
            const auto tenant = tenants.lookUp(L_T::LEIETAKER_KEY, {nr});
            tenantsRead = tenantsRead && tenant;
            // A failed or missing tenant is remembered as empty, so the next lease with that
            // number does not ask again.
            found = known.insert(nr, tenant ? *tenant : std::nullopt);
        }
        if (*found)
            mail.add(**found);
    });
    // Addresses that could not all be read (told) are no group to mail.
    if (!read || !tenantsRead)
        return;
    QApplication::clipboard()->setText(mail.text());
    platform::messages().ask(mail.message());
}

// Sums the leases anew from their objects after the user has agreed, then reads the window again.
void LeasesWindow::reconcile()
{
    // Any answer other than 1 leaves before anything is summed.
    if (platform::messages().ask(
            QStringLiteral("Areal og leiebeløp i leieavtaler vil bli summert fra leieobjekter,|"
                           "om disse verdier er registrert på leieobjekt.|Vil du fortsette?"),
            QStringLiteral("Advarsel!"), platform::MessageIcon::Exclamation, platform::Buttons::YesNo,
            2) != 1)
        return;
    ui::RunProgress progress(this, QStringLiteral("Avstem leieavtaler"),
                             QStringLiteral("Avstemmer leieavtaler …"));
    // The mode and rights go with the call, so the run has them apart from the button's state.
    // What tell() returns is passed back to the run with each step.
    const ReconcileOutcome o =
        Avstem_leieavtaler(context().data(), {mode() == ui::View, ui::formEnvironment().rights},
                           [&progress](qint64 done, qint64 total) { return progress.tell(done, total); });
    // The progress window is finished first, so that it does not stand over a message about the
    // outcome.
    progress.finish();
    // A run that went through is seen in the list; only one that did not is told.
    if (o.status != ReconcileOutcome::Done)
        platform::messages().ask(o.message, QStringLiteral("Avstem leieavtaler"),
                                 platform::MessageIcon::Exclamation);
    // Reads again whatever the outcome, so that sums written before a run stopped are shown too.
    reload();
}

// Opens the object or the room form, sums after it whatever the answer, and only then passes the
// answer on, so the caller continues with the sums in place.
QCoro::Task<> LeasesWindow::runObjectForm(QPointer<LeasesWindow> self, std::shared_ptr<ui::Context> c,
                                          bool rooms)
{
    const ui::Callee inner(rooms ? ids::FormLeieavtale_rom : ids::FormLeieObjekt);
    const quint8 answer = co_await ui::call(c, inner, c->request());
    // The object form leaves its record in the context. The room form works on a room, so its
    // object is taken from the current row of the object list; with no such row nothing is summed.
    if (self && !rooms)
        self->afterObjectChange(c->record(Tables::Leieavtale_bygning), false);
    else if (self && self->objects_)
        if (const Record* o = self->objects_->currentRecord())
            self->afterObjectChange(*o, true);
    c->answer(answer);
}

// Wraps the object form so that each return from it goes through runObjectForm(). When the form is
// not available its bare id is returned, so the wrapper does not hide that.
ui::Callee LeasesWindow::objectForm()
{
    if (!ui::Callee(ids::FormLeieObjekt).available())
        return ids::FormLeieObjekt;
    QPointer<LeasesWindow> self(this);
    return ui::Context::Procedure(
        [self](std::shared_ptr<ui::Context> c) { return runObjectForm(self, c, false); });
}

// Does the same for the leased-room form, with the flag that also sums the object from its rooms.
ui::Callee LeasesWindow::roomForm()
{
    if (!ui::Callee(ids::FormLeieavtale_rom).available())
        return ids::FormLeieavtale_rom;
    QPointer<LeasesWindow> self(this);
    return ui::Context::Procedure(
        [self](std::shared_ptr<ui::Context> c) { return runObjectForm(self, c, true); });
}

// After every return from the lease-object or the leased-room form: the common areas shared out (when the
// user wants it), the object summed from its rooms, the lease from its objects, and everything read again.
void LeasesWindow::afterObjectChange(const Record& object, bool rooms)
{
    data::DataLayer& layer = context().data();
    const WriteGate gate{mode() == ui::View, ui::formEnvironment().rights};
    // Year and number are copied out first, as the object can be the list's own current row, which
    // the reload at the end may replace.
    const QString aar = object.text(L_B::AAR);
    const qint64 nr = object.number(L_B::AVTALE_NR);
    // The sharing is skipped without a word when the building is not found, and the sums below are
    // still made.
    if (glo().Kalkuler_fellesareal != 0)
        if (const auto b =
                layer.file(Tables::Bygning).find(BYG::BYGNING_KEY1, {object.value(L_B::BYGNING_NR)}))
            Fordel_fellesareal(layer, object, *b, gate);
    if (rooms) {
        // The summing gets a copy to work on, because the object handed in is not to be changed.
        Record stored = object;
        Summer_leieobjekt(layer, stored, aar, nr, object.text(L_B::BYGNING_NR), object.text(L_B::DEL),
                          Store::Yes, gate);
    }
    // This has to follow the object's sum: the lease adds up its objects and would otherwise count
    // the old figures.
    Summer_leieavtale(layer, aar, nr, Store::Yes, gate);
    reload();
}

// The label starts empty and is kept in buildingCaptions_, so its text can be set later. Each call
// adds one more.
void LeasesWindow::addBuildingCaption(ui::FilterBar* bar)
{
    bar->addLabel(QStringLiteral("Bygning:"));
    buildingCaptions_.push_back(bar->addLabel(QString()));
}

} // namespace leaselist

// Ends only when the modal run has ended, so whoever awaits it continues after the window is done.
QCoro::Task<> BrowLeieavtaler(std::shared_ptr<ui::Context> context)
{
    auto* window = new leaselist::LeasesWindow(context);
    co_await window->runModal();
}

} // namespace eira::lease
