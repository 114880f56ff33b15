#include "lease/LeaseList.h"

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
#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QToolButton>

namespace eira::lease {

namespace {

using data::Record;
using shell::glo;
namespace pictures = ui::pictures;

const QColor kLeaseListRows(213, 255, 213);
const QString kIndexDateSection = QStringLiteral("Leieavtaler");
const QString kIndexDateKey = QStringLiteral("Indeksdato");

qint32 today()
{
    return platform::todayDayNumber();
}

QString thisYear()
{
    return QString::number(QDate::currentDate().year());
}

QVariantList byLease(const Record& a)
{
    return {a.value(L_A::AAR), a.value(L_A::AVTALE_NR)};
}

// What a lease's row names: its tenant and its landlord.
// Looked up as the rows are shown, not for every lease the list may hold at once.
struct LeaseRowJoins {
    ui::RowJoin tenant = ui::RowJoin::eachRow(Tables::Leietakere, L_T::LEIETAKER_KEY, {L_A::LEIETAKER_NR});
    ui::RowJoin landlord = ui::RowJoin::eachRow(Tables::Avtalepart, A_P::AVTALEPART_KEY1, {L_A::UTLEIER_NR});
};

class LeasesWindow : public ui::SheetWindow {
public:
    explicit LeasesWindow(std::shared_ptr<ui::Context> context);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLeases();
    void buildObjects();
    void buildConditions();
    void buildMeasures();
    void buildRent();
    void buildDocuments();
    void addLeaseButtons(ui::BrowseWindow* list);
    void copyLease();
    void groupMail();
    void reconcile();
    // The lease-object list's and the rooms' forms, after which the lease is summed again.
    ui::Callee objectForm();
    ui::Callee roomForm();
    // A choice from a list, taken by the window (which then reads everything again).
    static QCoro::Task<> chooseThen(QPointer<LeasesWindow> self, ui::ProcedureId id, Record primed,
                                    std::function<void(LeasesWindow&, const Record&)> take);
    static QCoro::Task<> runObjectForm(QPointer<LeasesWindow> self, std::shared_ptr<ui::Context> c,
                                       bool rooms);
    void afterObjectChange(const Record& object, bool rooms);
    void dropBuilding(const QString& bygningNr);
    void dropRoom(const QMimeData& data);
    // The building the highlighted lease object is in, as a range; nothing matches without one.
    QVariantList objectBuilding() const;
    void followObject(ui::BrowseWindow* list);
    // "Bygning:" and the highlighted lease object's building, above a list of that building.
    void addBuildingCaption(ui::FilterBar* bar);
    // A tab of the building's rows (conditions, measures) with the sum of their cost estimates; its bar.
    ui::FilterBar* addBuildingTab(const QString& caption, ui::BrowseSpec s, data::FieldRef aar,
                                  data::FieldRef bygningNr, const QString& totalLabel, data::FieldRef cost);
    ui::BrowseWindow* leases() const { return master(); }
    const Record* lease() const { return master() ? master()->currentRecord() : nullptr; }
    bool mayWriteLeases() const;

    LeaseRowJoins joins_;
    // "Filter:", the window's own text, blank at start.
    QString filterText_;
    // The leases the list shows: that text in the lease or its tenant, and the shared type, date and status.
    LeaseFilter leasesShown() const;
    ui::BrowseWindow* objects_ = nullptr;
    ui::BrowseWindow* rooms_ = nullptr;
    ui::BrowseWindow* rent_ = nullptr;
    qint32 indexDate_ = 0;
    qint32 indexDateRead_ = 0; // as the workstation's settings had it
    double index_ = 0;
    QLabel* indexValue_ = nullptr;
    QLabel* period_ = nullptr;
    QLabel* invoiceText_ = nullptr;
    QPushButton* calculate_ = nullptr;
    QPushButton* produce_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QString conditionsResponsible_;
};

LeasesWindow::LeasesWindow(std::shared_ptr<ui::Context> ctx)
    : SheetWindow(ctx, lease::ids::BrowLeieavtaler, QStringLiteral("Leieavtaler"))
{
    indexDate_ = platform::ProfileFile::get(shell::WorkstationSettings().eiravoldingIni(), kIndexDateSection,
                                            kIndexDateKey)
                     .trimmed()
                     .toInt();
    indexDateRead_ = indexDate_;
    sheet()->setMasterCaption(QStringLiteral("Leieavtale:"), [this](const Record& a) {
        const Record* t = joins_.tenant.of(a);
        return a.text(L_A::AAR) + QStringLiteral("  ") + QString::number(a.number(L_A::AVTALE_NR)) +
               QStringLiteral("  ") + (t ? t->text(L_T::NAVN).trimmed() : QString());
    });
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

void LeasesWindow::closeEvent(QCloseEvent* event)
{
    platform::ProfileFile::put(shell::WorkstationSettings().eiravoldingIni(), kIndexDateSection,
                               kIndexDateKey, QString::number(indexDate_));
    SheetWindow::closeEvent(event);
}

LeaseFilter LeasesWindow::leasesShown() const
{
    LeaseFilter f;
    f.type = glo().Avtaletype.text();
    f.status = glo().Avtale_status.text();
    f.date = glo().Avtaledato_filter;
    f.word = filterText_;
    return f;
}

bool LeasesWindow::mayWriteLeases() const
{
    return mode() != ui::View && ui::formEnvironment().rights(kLeaseRights) >= 2;
}

void LeasesWindow::buildLeases()
{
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
                        return leaseTypeIcon(a.text(L_A::AVTALETYPE));
                    }),
                    ui::shown(L_A::AVTALE_NR, QStringLiteral("Avtale nr"), pictures::number),
                    ui::shown(L_A::AVTALEDATO, QStringLiteral("Avtaledato"), pictures::date),
                    ui::shown(L_A::LEIETAKER_NR, QStringLiteral("Leietaker nr"), QStringLiteral("@s15")),
                    ui::shown(L_A::AVTALE_STATUS, QStringLiteral("Avtale status")),
                    ui::shown(L_A::AVTALETEKST, QStringLiteral("Navn"), QStringLiteral("@s30"))
                        .computed([tenant, landlord](const Record& a) {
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
    desc.rowColour = [](const Record& a) { return leaseColour(a, today(), warningDays()); };
    desc.alternateRows = kLeaseListRows;
    desc.form = ids::FormLeieavtale;
    desc.primeRow = [](Record& a) {
        a.clear();
        a.set(L_A::AAR, thisYear());
    };
    ui::SheetPage* page = setMaster(QStringLiteral("Leieavtaler"), std::move(desc));
    ui::BrowseWindow* list = page->list();
    // "Sluttdato" sorts by the end, then the lease's number and its tenant.
    ui::sortByHeadings(list, {{7, {{L_A::SLUTTDATO}, {L_A::AVTALE_NR}, {L_A::LEIETAKER_NR}}}});

    ui::FilterBar* legend = page->addFilterBar();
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
    connect(clear, &QToolButton::clicked, this, [this, text] {
        filterText_.clear();
        reload();
        text->setFocus();
    });
    shell::addLeaseTypeFilter(*bar);
    shell::addLeaseDateFilter(*bar, QStringLiteral("Vis avtaler  per dato:"),
                              QStringLiteral("Velg fra kalender"), QStringLiteral("Vis alle datoer"));
    bar->addChoice(QStringLiteral("Avtale status:"), shell::choiceLists().leaseStatuses,
                   ui::boundText(glo().Avtale_status),
                   {.allFirst = true, .tip = QStringLiteral("Status for avtalen")});
    bar->addStretch();

    page->addTotals({{QStringLiteral("Antall:"), 0, 0, false, pictures::count},
                     {QStringLiteral("Sum innleie:"), 0, 2, false, pictures::amountTotal},
                     {QStringLiteral("Sum utleie:"), 0, 4, false, pictures::amountTotal},
                     {QStringLiteral("Sum areal:"), 0, 6, false, pictures::areaTotal}},
                    [this](ui::TotalsPanel& panel) {
                        const auto read = leaseWindowTotals(context().data(), leasesShown());
                        if (!read)
                            return; // refused and told: the totals stay as they were
                        const LeaseWindowTotals& t = *read;
                        panel.showValue(QStringLiteral("Antall:"), t.count);
                        panel.showValue(QStringLiteral("Sum innleie:"), t.in);
                        panel.showValue(QStringLiteral("Sum utleie:"), t.out);
                        panel.showValue(QStringLiteral("Sum areal:"), t.area);
                    });
    addLeaseButtons(list);
}

void LeasesWindow::addLeaseButtons(ui::BrowseWindow* list)
{
    QPushButton* copy = list->addButton(QStringLiteral("Kopi"),
                                        QStringLiteral("Kopier selve leieavtalen (ikke leieobjektene)"));
    copy->setEnabled(mode() != ui::View);
    connect(copy, &QPushButton::clicked, this, [this] { copyLease(); });
    list->addFormButton(QStringLiteral("Leietaker"), QStringLiteral("Endre leietaker"), ids::FormLeietakere,
                        joins_.tenant, reloadWhenCompleted());
    QPushButton* reconcileButton =
        list->addButton(QStringLiteral("Avstem leieavtaler"),
                        QStringLiteral("Kontrollerer alle leiearealer i avtalen"), u"BLANK.ICO");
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
    print->setEnabled(ui::isRegistered(reports::ids::SelectRapport));
    connect(print, &QPushButton::clicked, this, [this] {
        if (const Record* a = lease())
            printLeaseReport(this, {a->text(L_A::AAR), qint32(a->number(L_A::AVTALE_NR))});
    });
}

void LeasesWindow::copyLease()
{
    const Record* a = lease();
    if (!a || mode() == ui::View)
        return;
    // The copy carries its source with it, so that no other window's copy and no re-read of this list can
    // change what is copied.
    [](QPointer<LeasesWindow> self, Record source) -> QCoro::Task<> {
        auto keep = self->contextPointer();
        const quint8 answer = co_await Kopier_leieavtale(keep, std::move(source));
        if (self && answer == ui::Completed)
            self->reload();
    }(this, *a);
}

void LeasesWindow::groupMail()
{
    data::FileManager& tenants = context().data().file(Tables::Leietakere);
    QHash<QString, std::optional<Record>> known;
    GroupMail mail;
    bool tenantsRead = true;
    const bool read = leases()->forEachRow([&](const Record& a) {
        const QString nr = a.text(L_A::LEIETAKER_NR);
        auto found = known.find(nr);
        if (found == known.end()) {
            const auto tenant = tenants.lookUp(L_T::LEIETAKER_KEY, {nr});
            tenantsRead = tenantsRead && tenant;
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

void LeasesWindow::reconcile()
{
    if (platform::messages().ask(
            QStringLiteral("Areal og leiebeløp i leieavtaler vil bli summert fra leieobjekter,|"
                           "om disse verdier er registrert på leieobjekt.|Vil du fortsette?"),
            QStringLiteral("Advarsel!"), platform::MessageIcon::Exclamation, platform::Buttons::YesNo,
            2) != 1)
        return;
    ui::RunProgress progress(this, QStringLiteral("Avstem leieavtaler"),
                             QStringLiteral("Avstemmer leieavtaler …"));
    const ReconcileOutcome o =
        Avstem_leieavtaler(context().data(), {mode() == ui::View, ui::formEnvironment().rights},
                           [&progress](qint64 done, qint64 total) { return progress.tell(done, total); });
    progress.finish();
    platform::messages().ask(o.message, QStringLiteral("Avstem leieavtaler"),
                             o.status == ReconcileOutcome::Done ? platform::MessageIcon::Information
                                                                : platform::MessageIcon::Exclamation);
    reload();
}

QCoro::Task<> LeasesWindow::runObjectForm(QPointer<LeasesWindow> self, std::shared_ptr<ui::Context> c,
                                          bool rooms)
{
    const ui::Callee inner(rooms ? ids::FormLeieavtale_rom : ids::FormLeieObjekt);
    const quint8 answer = co_await ui::call(c, inner, c->Foresporsel());
    if (self && !rooms)
        self->afterObjectChange(c->record(Tables::Leieavtale_bygning), false);
    else if (self && self->objects_)
        if (const Record* o = self->objects_->currentRecord())
            self->afterObjectChange(*o, true);
    c->answer(answer);
}

ui::Callee LeasesWindow::objectForm()
{
    if (!ui::Callee(ids::FormLeieObjekt).available())
        return ids::FormLeieObjekt;
    QPointer<LeasesWindow> self(this);
    return ui::Context::Procedure(
        [self](std::shared_ptr<ui::Context> c) { return runObjectForm(self, c, false); });
}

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
    const QString aar = object.text(L_B::AAR);
    const qint64 nr = object.number(L_B::AVTALE_NR);
    if (glo().Kalkuler_fellesareal != 0)
        if (const auto b =
                layer.file(Tables::Bygning).find(BYG::BYGNING_KEY1, {object.value(L_B::BYGNING_NR)}))
            Fordel_fellesareal(layer, object, *b, gate);
    if (rooms) {
        Record stored = object;
        Summer_leieobjekt(layer, stored, aar, nr, object.text(L_B::BYGNING_NR), object.text(L_B::DEL),
                          Store::Yes, gate);
    }
    Summer_leieavtale(layer, aar, nr, Store::Yes, gate);
    reload();
}

QVariantList LeasesWindow::objectBuilding() const
{
    const Record* o = objects_ ? objects_->currentRecord() : nullptr;
    return o ? QVariantList{o->value(L_B::BYGNING_NR)} : QVariantList{QVariant()};
}

// A list of the highlighted lease object's building: read again whenever another object is highlighted.
void LeasesWindow::followObject(ui::BrowseWindow* list)
{
    connect(objects_, &ui::BrowseWindow::rowChanged, list, [this, list] {
        list->model().setRange(objectBuilding());
        list->refresh();
        list->setEnabled(objects_->currentRecord() != nullptr);
    });
}

void LeasesWindow::addBuildingCaption(ui::FilterBar* bar)
{
    bar->addLabel(QStringLiteral("Bygning:"));
    QLabel* name = bar->addLabel(QString());
    connect(objects_, &ui::BrowseWindow::rowChanged, name, [this, name] {
        const Record* o = objects_->currentRecord();
        const auto b =
            o ? context().data().file(Tables::Bygning).find(BYG::BYGNING_KEY1, {o->value(L_B::BYGNING_NR)})
              : std::nullopt;
        name->setText(o ? o->text(L_B::BYGNING_NR).trimmed() + QStringLiteral("  ") +
                              (b ? b->text(BYG::BYGGNAVN).trimmed() : QString())
                        : QString());
    });
}

void LeasesWindow::buildObjects()
{
    data::DataLayer& layer = context().data();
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
                         if (const Record* g = ground.of(o))
                             return g->value(EIE::GAB_NR);
                         const Record* p = property.of(o);
                         return p ? p->value(EIE::GAB_NR) : QVariant();
                     }),
                 ui::shown(L_B::DEL, QStringLiteral("Del")),
                 ui::shown(L_B::DEL_BETEGNELSE, QStringLiteral("Objekt\nBetegnelse"), QStringLiteral("@s30"))
                     .computed([text](const Record& o) { return QVariant(text(o).objekt); })
                     .withLower([text](const Record& o) { return QVariant(text(o).betegnelse); },
                                QStringLiteral("@s50")),
                 building.column(BYG::EIERFORHOLD, QStringLiteral("Eierforhold"))
                     .withLower(property.field(EIE::EIERFORHOLD)),
                 ui::shown(L_B::LEIET_AREAL, QStringLiteral("Leid areal"), pictures::area),
                 ui::shown(L_B::KAPITALKOSTNAD, QStringLiteral("Kap.kostnad"), pictures::amount),
                 ui::shown(L_B::EIERS_FDV_KOSTNADER, QStringLiteral("Eiers FDV"), pictures::amount),
                 ui::shown(L_B::LEIETAKERS_FDV_KOSTNADER, QStringLiteral("Leiet. FDV"), pictures::amount)};
    s.alternateRows = kLeaseListRows;
    s.primeRow = [this](Record& o) {
        if (const Record* a = lease()) {
            o.set(L_B::AAR, a->value(L_A::AAR));
            o.set(L_B::AVTALE_NR, a->value(L_A::AVTALE_NR));
        }
    };
    ui::SheetPage* p = sheet()->addTab(QStringLiteral("Leieobjekter"), std::move(s), byLease);
    objects_ = p->list();
    ui::BrowseWindow* list = objects_;
    p->addPictures(shell::buildingPictureFields(), QSize(200, 160), L_B::BYGNING_NR,
                   ui::boundNumber<bool>(glo().Vis_bilder),
                   QStringLiteral("Om bilder skal vises, påvirker hurtigheten til tabellen"));
    p->addBesideNote(QStringLiteral("Dra og slipp bygninger fra Tabell bygninger"), 200);
    p->addTotals({{QStringLiteral("Sum:"), 0, 0, false, pictures::areaTotal}},
                 [list](ui::TotalsPanel& panel) {
                     LeaseObjectTotals t;
                     if (!list->forEachRow([&](const Record& o) { t.add(o, false); }))
                         return; // rows refused (told): the sums stay as they were shown
                     panel.showValue(QStringLiteral("Sum:"), t.leased);
                 });
    list->addFormButton(QStringLiteral("Bygning"), QStringLiteral("Endre bygningen"),
                        property::ids::FormBygning, building, reloadWhenCompleted());
    QPushButton* print =
        list->addButton(QString(), QStringLiteral("Skriver ut rapport for valgt leieobjekt"), u"Print");
    print->setEnabled(ui::isRegistered(reports::ids::SelectRapport));
    connect(print, &QPushButton::clicked, this, [this, list] {
        const Record* o = list->currentRecord();
        const Record* a = lease();
        if (o && a)
            printLeaseReport(this, {o->text(L_B::AAR), qint32(o->number(L_B::AVTALE_NR)),
                                    o->text(L_B::BYGNING_NR), a->text(L_A::LEIETAKER_NR)});
    });
    connect(list, &ui::BrowseWindow::rowChanged, this, [list] {
        if (const Record* o = list->currentRecord())
            glo().Bygning_nr = o->text(L_B::BYGNING_NR);
    });
    new ui::DragSource(list, QStringLiteral("TabAvtByg"),
                       [list] { return list->currentRecord()->text(L_B::BYGNING_NR); });
    new ui::DropTarget(list, ui::ownDrag({QStringLiteral("TabByg")}), [this](const QMimeData& data) {
        dropBuilding(ui::droppedText(data, {QStringLiteral("TabByg")}));
    });

    // The leased rooms of the highlighted lease object.
    const ui::RowJoin room(Tables::Rom, ROM::ROM_KEY1, {L_R::BYGNING_NR, L_R::ROM_NR});
    const auto gross = [this, room, &layer](const Record& r) {
        // Derived from the net area only where the building has both its areas.
        const Record* o = objects_->currentRecord();
        const auto b = o ? layer.file(Tables::Bygning).find(BYG::BYGNING_KEY1, {o->value(L_B::BYGNING_NR)})
                         : std::nullopt;
        const bool both = b && b->real(BYG::BRUTTOAREAL) != 0 && b->real(BYG::NETTOAREAL) != 0;
        return leasedRoomGross(room.of(r), both ? o->decimal(L_B::BRUTTO_NETTO) : platform::Decimal());
    };
    ui::BrowseSpec r = ui::tabList(Tables::Leieavtale_rom, L_R::LEIEAVTALE_ROM_KEY, roomForm());
    r.joins = {room};
    r.icons = kLeasedRoomIcons;
    r.columns = {ui::shown(L_R::ROM_NR, QStringLiteral("Rom nr"), QStringLiteral("@s10")),
                 room.column(ROM::ROMNAVN, QStringLiteral("Romnavn"), QStringLiteral("@s30")),
                 ui::shown(L_R::LEIET_AREAL, QStringLiteral("Brutto areal"), pictures::area)
                     .computed([gross](const Record& x) { return QVariant(gross(x).area.toDouble()); })
                     .withIcon([gross](const Record& x) {
                         return gross(x).source == LeasedRoomGross::Computed ? 5 : 0;
                     })
                     .withLook([gross](const Record& x, int role) -> QVariant {
                         if (role == Qt::ForegroundRole && gross(x).source == LeasedRoomGross::Computed)
                             return QColor(Qt::blue);
                         return {};
                     }),
                 ui::shown(L_R::LEIETAKERS_ANDEL, QStringLiteral("Andel i %"), QStringLiteral("@n7.2B")),
                 ui::shown(L_R::LEIET_AREAL, QStringLiteral("Leiet areal"), pictures::area),
                 ui::iconOnly(L_R::ROM_NR, [room](const Record& x) {
                     const Record* rm = room.of(x);
                     return rm && rm->number(ROM::FELLESROM) != 0 ? 1 : 0;
                 })};
    r.alternateRows = kLeaseListRows;
    r.primeRow = [this](Record& x) {
        if (const Record* o = objects_->currentRecord()) {
            x.set(L_R::AAR, o->value(L_B::AAR));
            x.set(L_R::AVTALE_NR, o->value(L_B::AVTALE_NR));
            x.set(L_R::BYGNING_NR, o->value(L_B::BYGNING_NR));
            x.set(L_R::DEL, o->value(L_B::DEL));
        }
    };
    ui::FilterBar* common = p->addFilterBar(false);
    common->addLabel(QStringLiteral("Leieavtaler på rom"));
    common->addCheck(QStringLiteral("Kalkuler fellesareal automatisk"),
                     ui::boundNumber<bool>(glo().Kalkuler_fellesareal),
                     {.tip = QStringLiteral("Skal fellesareal kalkuleres automatisk"), .refreshes = false});
    common->addStretch();
    rooms_ = p->addFollowing(QStringLiteral("Leieavtaler på rom"), std::move(r), [](const Record& o) {
        return QVariantList{o.value(L_B::AAR), o.value(L_B::AVTALE_NR), o.value(L_B::BYGNING_NR),
                            o.value(L_B::DEL)};
    });
    p->addBelow(new QLabel(QStringLiteral("Dra og slipp rom fra Tabell rom i Tabell bygninger"), p));
    auto* roomSum = new QLabel(p);
    roomSum->setObjectName(QStringLiteral("Sum leid areal:"));
    p->addBelow(roomSum);
    connect(rooms_, &ui::BrowseWindow::refreshed, this, [this, roomSum] {
        double leased = 0;
        if (!rooms_->forEachRow([&](const Record& x) { leased += x.real(L_R::LEIET_AREAL); }))
            return; // rows refused (told): the sums stay as they were shown
        roomSum->setText(QStringLiteral("Sum leid areal: ") +
                         ui::Picture(pictures::areaTotal).format(leased).trimmed());
    });
    rooms_->addFormButton(QStringLiteral("Rom"), QStringLiteral("Endre romdata"), property::ids::FormRom,
                          room, reloadWhenCompleted());
    new ui::DropTarget(rooms_, ui::ownDrag({QStringLiteral("RomList")}),
                       [this](const QMimeData& data) { dropRoom(data); });
}

void LeasesWindow::dropBuilding(const QString& bygningNr)
{
    const Record* a = lease();
    if (!a || mode() == ui::View || bygningNr.trimmed().isEmpty())
        return;
    data::DataLayer& layer = context().data();
    Record o = layer.record(Tables::Leieavtale_bygning);
    o.clear();
    o.set(L_B::AAR, a->value(L_A::AAR));
    o.set(L_B::AVTALE_NR, a->value(L_A::AVTALE_NR));
    primeDroppedBuilding(o, bygningNr, layer.file(Tables::Bygning).find(BYG::BYGNING_KEY1, {bygningNr}),
                         data::DataLayer::currentDataset().real(DAT::KAPITALISERINGSRENTE));
    ui::callFrom(this, objectForm(), ui::Insert, {o}, reloadWhenCompleted());
}

void LeasesWindow::dropRoom(const QMimeData& data)
{
    const Record* o = objects_->currentRecord();
    if (!o || mode() == ui::View)
        return;
    // The room's own building decides, not whichever building was last highlighted elsewhere.
    const QString from = ui::droppedValue(&data, ui::kRoomBuildingDrag).value_or(QString());
    if (const auto refused = droppedRoomRefusal(from, o->text(L_B::BYGNING_NR))) {
        platform::messages().ask(*refused, QStringLiteral("Advarsel!"), platform::MessageIcon::Exclamation);
        return;
    }
    Record r = context().data().record(Tables::Leieavtale_rom);
    r.clear();
    r.set(L_R::AAR, o->value(L_B::AAR));
    r.set(L_R::AVTALE_NR, o->value(L_B::AVTALE_NR));
    r.set(L_R::BYGNING_NR, o->value(L_B::BYGNING_NR));
    r.set(L_R::DEL, o->value(L_B::DEL));
    r.set(L_R::ROM_NR, ui::droppedText(data, {QStringLiteral("RomList")}));
    ui::callFrom(this, roomForm(), ui::Insert, {r}, reloadWhenCompleted());
}

ui::FilterBar* LeasesWindow::addBuildingTab(const QString& caption, ui::BrowseSpec s, data::FieldRef aar,
                                            data::FieldRef bygningNr, const QString& totalLabel,
                                            data::FieldRef cost)
{
    s.deleteText = QStringLiteral("&Slett");
    s.alternateRows = kLeaseListRows;
    // A new row is of this year, in the building shown.
    s.primeRow = [aar, bygningNr](Record& r) {
        r.clear();
        r.set(aar, thisYear());
        r.set(bygningNr, glo().Bygning_nr.text());
    };
    ui::SheetPage* p =
        sheet()->addTab(caption, std::move(s), [this](const Record&) { return objectBuilding(); });
    ui::BrowseWindow* list = p->list();
    followObject(list);
    ui::FilterBar* bar = p->addFilterBar();
    addBuildingCaption(bar);
    p->addTotals({{totalLabel, 0, 0, false, pictures::amountTotal}},
                 [list, totalLabel, cost](ui::TotalsPanel& panel) {
                     fdv::CostTotal sum;
                     if (!list->forEachRow([&](const Record& r) { sum.add(r, cost); }))
                         return; // rows refused (told): the sums stay as they were shown
                     panel.showValue(totalLabel, sum.whole());
                 });
    return bar;
}

void LeasesWindow::buildConditions()
{
    ui::BrowseSpec s = ui::tabList(Tables::Tilstand, TIS::TILSTAND_KEY3, fdv::ids::FormTilstand);
    s.icons = fdv::kConditionIcons;
    s.changeText = QStringLiteral("&Endrre");
    s.columns = {
        ui::iconOnly(TIS::AAR, [](const Record& r) { return fdv::conditionStateIcon(r); }),
        ui::shown(TIS::AAR, QStringLiteral("År\nRom nr")).withLower(TIS::ROM_NR),
        ui::shown(TIS::KORT_BESKRIVELSE, QStringLiteral("Beskrivelse\nForslag tiltak"),
                  QStringLiteral("@s40"))
            .withLower([](const Record& r) { return QVariant(r.text(TIS::FORSLAG_TILTAK).left(255)); },
                       QStringLiteral("@s60")),
        ui::shown(TIS::TILSTAND_INNMELDT_DATO, QStringLiteral("Meldt dato"), pictures::date),
        ui::shown(TIS::OVERSLAG_KOSTNADER, QStringLiteral("Kostnadsoverslag"), QStringLiteral("@n11B"))};
    s.rule = [this](const Record& r) {
        return conditionsResponsible_.trimmed().isEmpty() ||
               r.text(TIS::FORSLAG_ANSVAR).trimmed() == conditionsResponsible_.trimmed();
    };
    ui::FilterBar* bar = addBuildingTab(QStringLiteral("Tilstander"), std::move(s), TIS::AAR, TIS::BYGNING_NR,
                                        QStringLiteral("Sum kostnadsoverslag:"), TIS::OVERSLAG_KOSTNADER);
    bar->addChoice(
        QStringLiteral("Forslag ansvar:"),
        {QString(), QStringLiteral("Eiers FDV"), QStringLiteral("Leietakers FDV"),
         QStringLiteral("Investering")},
        {[this] { return conditionsResponsible_; }, [this](const QString& v) { conditionsResponsible_ = v; }},
        {});
    bar->addStretch();
}

void LeasesWindow::buildMeasures()
{
    ui::BrowseSpec s = ui::tabList(Tables::Tiltak, TIT::TILTAK_KEY3, fdv::ids::FormTiltak);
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
    addBuildingTab(QStringLiteral("Tiltak"), std::move(s), TIT::AAR, TIT::BYGNING_NR,
                   QStringLiteral("Sum kostnadsoverslag tiltak:"), TIT::OVERSLAG_KOSTNADER)
        ->addStretch();
}

void LeasesWindow::buildRent()
{
    const auto editable = [](data::FieldRef f, const char* header, QString picture) {
        ui::Column c;
        c.field = f;
        c.header = QString::fromUtf8(header);
        c.picture = std::move(picture);
        return c;
    };
    ui::BrowseSpec s = ui::tabList(Tables::Husleie, H_L::HUSLEIE_KEY, {});
    s.inPlace = true;
    s.rightsName = QStringLiteral("Husleie");
    s.deleteText = QStringLiteral("&Slett");
    s.columns = {editable(H_L::BETALINGSDATO, "Bet.dato", pictures::date),
                 editable(H_L::INDEKS, "Indeks", pictures::index),
                 editable(H_L::INDEKS_DATO, "Indeks dato", pictures::date),
                 editable(H_L::KAPITALKOSTNAD, "Kapitalkostnad", pictures::amount),
                 editable(H_L::EIERS_FDV_KOSTNADER, "Eiers FDV", pictures::amount),
                 editable(H_L::LEIETAKERS_FDV_KOSTNADER, "Leietaker FDV", pictures::amount),
                 ui::shown(H_L::KAPITALKOSTNAD, QStringLiteral("Husleie i alt"), pictures::amount)
                     .computed([](const Record& h) { return QVariant(instalmentTotal(h)); }),
                 editable(H_L::BETALT_DATO, "Betalt dato", pictures::date),
                 editable(H_L::FAKTURAAAR, "Faktura år", QStringLiteral("@s4")),
                 editable(H_L::FAKTURANR, "Fakturanr", QStringLiteral("@s15")),
                 editable(H_L::PERIODE, "Periode", QStringLiteral("@s30"))};
    s.rule = [](const Record& h) {
        if (!inPaymentRange(h, glo().Fra_dato, glo().Til_dato))
            return false;
        const QString year = glo().Aar.text().trimmed();
        return year.isEmpty() || h.text(H_L::BETALINGSAAR).trimmed() == year;
    };
    s.alternateRows = kLeaseListRows;
    s.primeRow = [this](Record& h) {
        if (const Record* a = lease()) {
            h.set(H_L::AAR, a->value(L_A::AAR));
            h.set(H_L::AVTALE_NR, a->value(L_A::AVTALE_NR));
            h.set(H_L::LEIETAKER_NR, a->value(L_A::LEIETAKER_NR));
        }
        h.set(H_L::BETALINGSAAR, glo().Aar.text().trimmed().isEmpty() ? thisYear() : glo().Aar.text());
    };
    ui::SheetPage* p = sheet()->addTab(QStringLiteral("Husleie"), std::move(s), byLease);
    rent_ = p->list();
    ui::BrowseWindow* list = rent_;

    ui::FilterBar* bar = p->addFilterBar();
    // A new year shows the whole of it.
    bar->addText(QStringLiteral("År:"),
                 {[] { return QString(glo().Aar.text()); },
                  [](const QString& y) {
                      glo().Aar = y;
                      bool ok = false;
                      const int year = y.trimmed().toInt(&ok);
                      if (ok && year > 0) {
                          glo().Fra_dato = platform::dayNumber(QDate(year, 1, 1));
                          glo().Til_dato = platform::dayNumber(QDate(year, 12, 31));
                      }
                  }},
                 {.maxLength = 4,
                  .widthChars = 6,
                  .name = QStringLiteral("husleieAar"),
                  .pattern = QStringLiteral("[0-9]{0,4}")});
    bar->addDate(QStringLiteral("Fra dato:"), ui::boundNumber<qint32>(glo().Fra_dato), {});
    bar->addDate(QStringLiteral("Til dato:"), ui::boundNumber<qint32>(glo().Til_dato), {});
    bar->addStretch();

    p->addTotals({{QStringLiteral("Sum kapitalkostnad:"), 0, 0, false, pictures::amountTotal},
                  {QStringLiteral("Sum eiers FDV:"), 0, 2, false, pictures::amountTotal},
                  {QStringLiteral("Sum leietakers FDV:"), 0, 4, false, pictures::amountTotal},
                  {QStringLiteral("Sum husleie:"), 0, 6, false, pictures::amountTotal}},
                 [list](ui::TotalsPanel& panel) {
                     qint64 capital = 0, owners = 0, tenants = 0;
                     if (!list->forEachRow([&](const Record& h) {
                             capital += h.number(H_L::KAPITALKOSTNAD);
                             owners += h.number(H_L::EIERS_FDV_KOSTNADER);
                             tenants += h.number(H_L::LEIETAKERS_FDV_KOSTNADER);
                         }))
                         return; // rows refused (told): the sums stay as they were shown
                     panel.showValue(QStringLiteral("Sum kapitalkostnad:"), capital);
                     panel.showValue(QStringLiteral("Sum eiers FDV:"), owners);
                     panel.showValue(QStringLiteral("Sum leietakers FDV:"), tenants);
                     panel.showValue(QStringLiteral("Sum husleie:"), capital + owners + tenants);
                 });

    auto* group = new QGroupBox(QStringLiteral("Husleieberegning"), p);
    auto* form = new QFormLayout(group);
    period_ = new QLabel(group);
    form->addRow(QStringLiteral("Beregner husleie for perioden:"), period_);
    auto* common = new ui::PictureEntry(pictures::amount,
                                        {[] { return QVariant(glo().Felleskostnader); },
                                         [](const QVariant& v) { glo().Felleskostnader = v.toInt(); }},
                                        group);
    common->setToolTip(QStringLiteral("Gjeldende felleskostnader for datasettet"));
    form->addRow(QStringLiteral("Gjeldende beløp for felleskostnader:"), common);
    auto* indexRow = new QHBoxLayout;
    auto* indexDate = new ui::PictureEntry(pictures::longDate,
                                           {[this] { return QVariant(indexDate_); },
                                            [this](const QVariant& v) {
                                                indexDate_ = v.toInt();
                                                reload();
                                            }},
                                           group);
    indexDate->setToolTip(QStringLiteral("Indeksdato"));
    indexDate->setObjectName(QStringLiteral("indeksdato"));
    indexRow->addWidget(indexDate);
    auto* pickIndex = new QToolButton(group);
    pickIndex->setText(QStringLiteral("..."));
    pickIndex->setToolTip(QStringLiteral("Velg indeksdato"));
    pickIndex->setEnabled(ui::isRegistered(ids::BrowIndeks));
    indexRow->addWidget(pickIndex);
    indexValue_ = new QLabel(group);
    indexValue_->setObjectName(QStringLiteral("indeks"));
    indexRow->addWidget(indexValue_);
    indexRow->addStretch();
    form->addRow(QStringLiteral("Indeks dato:"), indexRow);
    form->addRow(commonCostsOnAccountCheck(group));
    auto* typeRow = new QHBoxLayout;
    invoiceText_ = new QLabel(group);
    invoiceText_->setToolTip(QStringLiteral("Type tekst"));
    auto* pickType = new QToolButton(group);
    pickType->setText(QStringLiteral("..."));
    pickType->setToolTip(QStringLiteral("Tabell fakturatyper"));
    pickType->setEnabled(ui::isRegistered(ids::BrowFaktura_tekster));
    typeRow->addWidget(invoiceText_);
    typeRow->addWidget(pickType);
    typeRow->addStretch();
    form->addRow(QStringLiteral("Fakturatype:"), typeRow);
    form->addRow(specifyCapitalShareCheck(group));
    auto* commands = new QHBoxLayout;
    calculate_ = new QPushButton(QStringLiteral("Beregn husleie"), group);
    calculate_->setToolTip(QStringLiteral("Generer husleie"));
    produce_ = new QPushButton(QStringLiteral("Produser faktura"), group);
    exportButton_ = new QPushButton(QStringLiteral("Eksporter faktura"), group);
    exportButton_->setToolTip(QStringLiteral("Produserer en eksportfile i Ascii-format"));
    commands->addWidget(calculate_);
    commands->addWidget(produce_);
    commands->addWidget(exportButton_);
    commands->addStretch();
    form->addRow(commands);
    p->addBelow(group);

    // The values the group shows, each time the lease's instalments are read.
    connect(list, &ui::BrowseWindow::refreshed, this, [this, indexDate, common] {
        const Record* a = lease();
        data::DataLayer& layer = context().data();
        index_ = a ? indexValueAt(layer, a->text(L_A::INDEKS_TYPE), indexDate_).value_or(0.0) : 0.0;
        indexValue_->setText(ui::Picture(QStringLiteral("@n7.1")).format(index_).trimmed());
        indexDate->showValue();
        common->showValue();
        const auto text =
            layer.file(Tables::Faktura_tekster).find(FAT::FAKTURA_TEKST_KEY, {glo().Type.text(), glo().Nr});
        invoiceText_->setText(QString(glo().Type.text()).trimmed() + QStringLiteral(" ") +
                              QString::number(glo().Nr) + QStringLiteral("  ") +
                              (text ? text->text(FAT::TEKST).trimmed() : QString()));
        const auto period = a ? regulationPeriod(*a, glo().Aar.text()) : std::nullopt;
        const ui::Picture date(pictures::longDate);
        period_->setText(period ? date.format(period->from).trimmed() + QStringLiteral(" - ") +
                                      date.format(period->to).trimmed()
                                : QString());
        const bool writes = mode() != ui::View;
        calculate_->setEnabled(writes && a);
        // Invoices and their export are for leases let out only.
        const bool letOut = a && a->text(L_A::AVTALETYPE).trimmed() == u"Utleie";
        produce_->setEnabled(writes && letOut);
        exportButton_->setEnabled(letOut);
        produce_->setToolTip(letOut ? QString() : QStringLiteral("Kun for utleieavtaler"));
    });
    connect(calculate_, &QPushButton::clicked, this, [this] {
        const Record* a = lease();
        if (!a)
            return;
        if (glo().Aar.text().trimmed().isEmpty() || index_ == 0) {
            platform::messages().ask(QStringLiteral("Årstall og indeks må angis!"));
            return;
        }
        if (calculateLeaseRent(*this, *a, {glo().Aar.text(), indexDate_, index_}))
            rent_->refresh();
    });
    connect(produce_, &QPushButton::clicked, this, [this] {
        const Record* a = lease();
        if (!a)
            return;
        const std::optional<Record> row =
            rent_->currentRecord() ? std::optional<Record>(*rent_->currentRecord()) : std::nullopt;
        const QString aar = row ? row->text(H_L::AAR) : a->text(L_A::AAR);
        const qint64 nr = row ? row->number(H_L::AVTALE_NR) : a->number(L_A::AVTALE_NR);
        produceRentInvoices(this, context().data(), aar, nr, row ? &*row : nullptr, mode() == ui::View);
        rent_->refresh();
    });
    connect(exportButton_, &QPushButton::clicked, this, [this] {
        const Record* a = lease();
        if (!a)
            return;
        exportRentText(this, context().data(), a->text(L_A::AAR), a->number(L_A::AVTALE_NR), QString());
        rent_->refresh();
    });
    connect(pickIndex, &QToolButton::clicked, this, [this] {
        const Record* a = lease();
        if (!a)
            return;
        glo().Indeks_type = a->text(L_A::INDEKS_TYPE);
        Record prime = context().data().record(Tables::Indeks);
        prime.clear();
        prime.set(IND::INDEKS_TYPE, a->value(L_A::INDEKS_TYPE));
        prime.set(IND::DATO, indexDate_);
        chooseThen(this, ids::BrowIndeks, prime, [](LeasesWindow& w, const Record& chosen) {
            w.indexDate_ = qint32(chosen.number(IND::DATO));
        });
    });
    connect(pickType, &QToolButton::clicked, this, [this] {
        Record prime = context().data().record(Tables::Faktura_tekster);
        prime.clear();
        prime.set(FAT::TYPE, glo().Type.text());
        prime.set(FAT::NR, glo().Nr);
        chooseThen(this, ids::BrowFaktura_tekster, prime, [](LeasesWindow&, const Record& chosen) {
            glo().Type = chosen.text(FAT::TYPE);
            glo().Nr = qint16(chosen.number(FAT::NR));
        });
    });
}

QCoro::Task<> LeasesWindow::chooseThen(QPointer<LeasesWindow> self, ui::ProcedureId id, Record primed,
                                       std::function<void(LeasesWindow&, const Record&)> take)
{
    auto keep = self->contextPointer();
    const ui::Callee list(id);
    const std::optional<Record> chosen = co_await ui::choose(keep, list, std::move(primed));
    if (self && chosen) {
        take(*self, *chosen);
        self->reload();
    }
}

void LeasesWindow::buildDocuments()
{
    ui::BrowseSpec s = shell::documentsList(DOK::DOKUMENT_KEY4, {.picture = QStringLiteral("@s60")});
    s.deleteText = QStringLiteral("&Slett");
    s.alternateRows = kLeaseListRows;
    const auto prime = [this](Record& d) {
        d.clear();
        d.set(DOK::AAR, thisYear());
        if (const Record* a = lease()) {
            d.set(DOK::REL_AAR, a->value(L_A::AAR));
            d.set(DOK::AVTALE_NR_LEIEAVTALE, a->value(L_A::AVTALE_NR));
        }
    };
    s.primeRow = prime;
    ui::SheetPage* p = sheet()->addTab(QStringLiteral("Dokumenter"), std::move(s), byLease);
    ui::BrowseWindow* list = p->list();
    auto* comment = new QLabel(p);
    comment->setObjectName(QStringLiteral("Kommentar:"));
    comment->setToolTip(QStringLiteral("Eventuell kommentar"));
    comment->setWordWrap(true);
    p->addBelow(comment);
    connect(list, &ui::BrowseWindow::rowChanged, this, [list, comment] {
        const Record* d = list->currentRecord();
        comment->setText(QStringLiteral("Kommentar: ") + (d ? d->text(DOK::KOMMENTAR).trimmed() : QString()));
    });
    list->addOpenButton(DOK::FILNAVN, QStringLiteral("Åpne dokument"), u"DOK.ICO")
        ->setText(QStringLiteral("Åpne"));
    list->addFolderButton(DAT::DOKUMENTFILER, QStringLiteral("Start Windows utforsker i dokumentkatalog"));
    ui::takeDroppedFiles(this, list,
                         {.storedIn = DOK::FILNAVN,
                          .prime =
                              [this, prime](Record& d, const QString& file) {
                                  if (!lease())
                                      return false;
                                  prime(d);
                                  d.set(DOK::FILNAVN, file);
                                  d.set(DOK::BESKRIVELSE, property::droppedFileTitle(file));
                                  return true;
                              },
                          .formMissing = QStringLiteral("Dokumentskjemaet er ikke tilgjengelig."),
                          .then = reloadAfter()});
}

} // namespace

QCoro::Task<> BrowLeieavtaler(std::shared_ptr<ui::Context> context)
{
    auto* window = new LeasesWindow(context);
    co_await window->runModal();
}

} // namespace eira::lease
