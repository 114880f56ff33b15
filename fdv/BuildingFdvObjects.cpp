/*
 * Shows the objects installed in buildings as a list with tabs for documents and log, and edits
 * one object in a tabbed form. The list keeps its filters (building, object ID, building part) in
 * shared values, which its range and row rule read again at each load. The form keeps what is not
 * part of the record in one ObjectForm, shared by the callbacks of its controls. The jobs that
 * create or delete maintenance measures take over the current entry, check state and rights, run
 * under a progress window, report the result and then refresh the form's list of measures. Objects
 * can also be copied to and from the common register.
 */
#include "fdv/BuildingFdvObjects.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "fdv/DocumentsTab.h"
#include "fdv/Lists.h"
#include "fdv/ObjectParts.h"
#include "fdv/core/FdvObjects.h"
#include "fdv/core/FdvProcedureIds.h"
#include "fdv/core/GeneratedMeasures.h"
#include "fdv/core/Grades.h"
#include "lease/core/LeaseProcedureIds.h"
#include "lease/core/Leases.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "property/core/LogRows.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/BuildingLookup.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "shell/SharedValues.h"
#include "shell/ShellOpen.h"
#include "ui/Choose.h"
#include "ui/Entries.h"
#include "ui/FilterBar.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/Layout.h"
#include "ui/NamedPictures.h"
#include "ui/RunProgress.h"
#include "ui/Sheet.h"
#include "ui/SheetWindow.h"
#include "ui/TypedValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace eira::fdv {

namespace {

using data::Record;
using shell::glo;

// A document is tied to an object by building, room and serial number together. The values are
// matched to the key by position, so their order must stay that of DOKUMENT_KEY10.
const DocumentLinks kObjectDocuments{
    DOK::DOKUMENT_KEY10, [](const Record& o) {
        return QVariantList{o.value(B_F::BYGNING_NR), o.value(B_F::ROM_NR), o.value(B_F::SERIENUMMER)};
    }};

// The link from an object to its measures, used by the form's list of measures with TILTAK_KEY5.
// The order of the values is again that of the key.
QVariantList objectLinks(const Record& o)
{
    return {o.value(B_F::BYGNING_NR), o.value(B_F::ROM_NR), o.value(B_F::SERIENUMMER)};
}

// ---------------------------------------------------------------------------------------------- the list

ui::BrowseSpec logSpec(data::DataLayer& layer)
{
    // Describes the log tab of the list window. The icon of the date column keeps a reference to
    // `layer`, so the data layer has to outlive the list built from this description.
    ui::BrowseSpec s;
    s.table = Tables::Log;
    s.orders = {{QString(), LOG::LOG_KEY10}};
    s.filterEntry = false;
    s.deleteText = QStringLiteral("&Slett");
    s.form = property::ids::FormLog;
    s.icons = property::kLogIcons;
    s.columns = {
        ui::shown(LOG::AAR, QStringLiteral("År")),
        ui::shown(LOG::DATO, QStringLiteral("Dato"), ui::pictures::date).withIcon([&layer](const Record& r) {
            // Documents are counted per log entry by its year and number. The count is capped at 2
            // before it is narrowed to int: 7 documents give 2, one gives 1, and none gives 0.
            const auto n = layer.file(Tables::Dokumenter)
                               .count(DOK::DOKUMENT_KEY12, {r.value(LOG::AAR), r.value(LOG::LOG_NR)});
            // A count refused (told) shows no attachment icon rather than a wrong one.
            return property::logAttachmentIcon(n ? int(std::min<qint64>(*n, 2)) : 0);
        }),
        ui::shown(LOG::FRIST_HANDLING, QStringLiteral("Frist"), ui::pictures::date)
            .withIcon([](const Record& r) {
                return property::logDeadlineIcon(qint32(r.number(LOG::FRIST_HANDLING)),
                                                 qint32(r.number(LOG::BEHANDLET_DATO)));
            }),
        ui::shown(LOG::HENDELSE, QStringLiteral("Hendelse")),
        ui::shown(LOG::IDENT, QStringLiteral("Ident")),
        ui::shown(LOG::BEHANDLET_DATO, QStringLiteral("Behandlet"), ui::pictures::date)};
    // The cells are not edited in place; an entry is changed through the form named above.
    for (ui::Column& c : s.columns)
        c.editable = false;
    s.rowColour = [](const Record& r) {
        // Today's day number and the warning period are read on each call and not captured, so a
        // window left open past midnight colours its rows by the new day.
        return property::logRowLook(r, 0, platform::todayDayNumber(), lease::warningDays()).colour;
    };
    s.primeRow = [](Record& r) { r.set(LOG::AAR, QString::number(QDate::currentDate().year())); };
    return s;
}

// The filter values are not members of the window but shared values, so they outlive it and other
// windows can read or change them. Code here that changes one has to bring the display up to date
// itself.
class BuildingObjectsWindow : public ui::SheetWindow {
public:
    explicit BuildingObjectsWindow(std::shared_ptr<ui::Context> ctx)
        : SheetWindow(ctx, fdv::ids::BrowFDV_ObjektBygning, QStringLiteral("FDV-objekter"))
    {
        openOnFirstEntry();
        // The caption function below keeps this reference for as long as the sheet lives, and
        // reads the building through it for the highlighted object.
        data::DataLayer& layer = context().data();
        // The object's building and the object itself, each after its prompt.
        sheet()->setMasterCaption(QStringLiteral("Bygning:"), [&layer](const Record& o) {
            // The name alone: each row highlighted asks, and a building has a hundred fields.
            const std::optional<Record> b =
                layer.file(Tables::Bygning)
                    .find(BYG::BYGNING_KEY1, {o.value(B_F::BYGNING_NR)}, {BYG::BYGGNAVN});
            // Building 12 named Skole with object P-1, Pumpe, gives "12  Skole   FDV objekt: P-1
            // Pumpe". When the building is not found its name is left blank and the rest still
            // shows.
            return o.text(B_F::BYGNING_NR).trimmed() + QStringLiteral("  ") +
                   (b ? Record::clipText(b->text(BYG::BYGGNAVN)) : QString()) +
                   QStringLiteral("   FDV objekt: ") + Record::clipText(o.text(B_F::SERIENUMMER)) +
                   QStringLiteral("  ") + Record::clipText(o.text(B_F::BETEGNELSE));
        });

        ui::BrowseSpec desc;
        desc.procedure = fdv::ids::BrowFDV_ObjektBygning;
        desc.title = QStringLiteral("FDV-objekter");
        desc.table = Tables::Bygning_FDV_objekt;
        // The position of an order is the number of its tab: 0 for building, 1 for object ID.
        // currentOrder() and the rowChanged handler test these numbers, so reordering the entries
        // means changing both.
        desc.orders = {{QStringLiteral("Sortert på bygning"), B_F::FDV_OBJEKT_KEY1},
                       {QStringLiteral("Sortert på objekt ID"), B_F::FDV_OBJEKT_KEY2}};
        desc.filterText = shell::sharedFilter();
        desc.filterWidth = 100;
        desc.columns = {
            ui::shown(B_F::BYGNING_NR, QStringLiteral("Bygning nr\nRom nr")).withLower(B_F::ROM_NR),
            ui::shown(B_F::SERIENUMMER, QStringLiteral("Objekt ID\nBetegnelse"), QStringLiteral("@s30"))
                .withLower(B_F::BETEGNELSE, QStringLiteral("@s40")),
            ui::shown(B_F::NS3453, QStringLiteral("NS3453")),
            ui::shown(B_F::INSTALLERT_DATO, QStringLiteral("Installert dato\nLevetid"),
                      ui::pictures::longDate)
                .withLower(B_F::LEVETID, ui::pictures::smallCount)};
        for (ui::Column& c : desc.columns)
            c.editable = false;
        // The range follows the tab the user is on and the filter value that belongs to it, both
        // read when the list loads.
        desc.range = [this](ui::Context&) { return currentOrder().range; };
        // The building part does not enter the range, so each object read is tested against the
        // part typed in the filter bar.
        desc.rule = [](const Record& o) {
            return buildingPartPasses(glo().Konto.text(), o.text(B_F::NS3453));
        };
        desc.form = ids::FormBygning_FDV_objekt;
        // A new object gets the building of the filter. The form shows its building number as
        // read-only, so the number is not typed there.
        desc.primeRow = [](Record& o) { o.set(B_F::BYGNING_NR, glo().Bygning_nr.text()); };
        desc.deleteText = QStringLiteral("&Slette");
        ui::SheetPage* master = setMaster(QStringLiteral("FDV-objekter"), std::move(desc));
        ui::BrowseWindow* list = master->list();
        list->setObjectName(QStringLiteral("objekter"));
        ui::FilterBar* bar = master->addFilterBar();
        // A building typed that does not exist is chosen from the buildings, not taken to show nothing.
        ui::FilterBar::LookupOptions building = shell::buildingNumberLookup(12, QStringLiteral("bygningNr"));
        building.unknownOpensList = true;
        bar->addLookup(shell::settings::Bygning_nr.shared<QString>(), building);
        bar->addText(shell::values::Serienummer.shared<QString>(), {.maxLength = 50,
                                                                    .widthChars = 16,
                                                                    .tip = QStringLiteral("Objekt ID"),
                                                                    .name = QStringLiteral("serienummer")});
        QLineEdit* part =
            bar->addText(shell::values::Konto.shared<QString>().labelled(QStringLiteral("Bd (NS3453):")),
                         {.maxLength = 4,
                          .widthChars = 5,
                          .tip = QStringLiteral("Bygningsdel, del av kontonummer"),
                          .name = QStringLiteral("bygningsdel")});
        auto* pick = new QToolButton(bar);
        pick->setText(QStringLiteral("..."));
        pick->setToolTip(QStringLiteral("Tabell NS3453 (bygningsdeler)"));
        // Decided once, while the window is built: the button stays off when the list of building
        // parts cannot be opened.
        pick->setEnabled(ui::Callee(ids::BrowNS3453).available());
        // No stretch after the part's "...": what room the bar has left goes to the building's name.
        bar->addWidget(pick);
        // `this` as the context object ends the connection with the window, and choosePart() takes
        // the entry as a QPointer because the choice may finish after the entry is gone.
        connect(pick, &QToolButton::clicked, this, [this, part] { choosePart(part); });
        // On the building tab the object the user is at becomes the object of the ID tab.
        connect(list, &ui::BrowseWindow::rowChanged, this, [this, list, bar] {
            // Null when no row is highlighted, for instance in an empty list; the object ID then
            // stays as it was.
            const Record* o = list->currentRecord();
            // On tab 1 the object ID is itself what the range is made from. Writing the
            // highlighted row's ID back there would move the range while the user scrolls, so only
            // the building tab does it.
            if (o && list->currentTab() == 0) {
                glo().Serienummer = o->text(B_F::SERIENUMMER);
                // The shared value was changed by code and not through the bar, so the bar is told
                // to show it.
                bar->showValues();
            }
        });
        addDocumentsTab(*sheet(), kObjectDocuments);
        sheet()->addTab(QStringLiteral("Log"), logSpec(layer), [](const Record& o) {
            // The serial number comes first here, then building and room: the order of LOG_KEY10,
            // unlike the links for documents and measures.
            return QVariantList{o.value(B_F::SERIENUMMER), o.value(B_F::BYGNING_NR), o.value(B_F::ROM_NR)};
        });
        sheet()->list(QStringLiteral("Log"))->setObjectName(QStringLiteral("log"));
        // The first load comes last, when the range, the rule, the filter bar and the tabs are all
        // in place.
        reload();
        // Wide enough for the filter bar with a building's name of a usual length beside its number.
        resize(QSize(1040, 600));
    }

private:
    ObjectOrder currentOrder() const
    {
        // Before the master list exists there is no current tab, and the building order is taken.
        ui::BrowseWindow* list = sheet()->master();
        const bool byId = list && list->currentTab() == 1;
        return byId ? objectsById(glo().Serienummer.text()) : objectsByBuilding(glo().Bygning_nr.text());
    }

    void choosePart(QPointer<QLineEdit> entry)
    {
        // The lookup is handed a record that carries the part now in the filter, as the place to
        // start from.
        Record start(context().data().file(Tables::NS3453).table());
        start.set(N53::KONTO, glo().Konto.text());
        const ui::Callee list(ids::BrowNS3453);
        // The task is not awaited. A QCoro task starts at once, so the lookup opens here and this
        // call returns when the coroutine first suspends.
        choose(context().data(), list, start, entry);
    }

    // Taken apart so that the awaited call holds no temporaries.
    QCoro::Task<> choose(data::DataLayer&, ui::Callee list, Record start, QPointer<QLineEdit> entry)
    {
        // The window may be closed while the lookup is open. After the co_await, `self` is tested
        // before a member is touched; the parameters are held by value in the coroutine and stay
        // valid.
        QPointer<BuildingObjectsWindow> self(this);
        const std::optional<Record> chosen = co_await ui::choose(contextPointer(), list, start);
        if (!self || !chosen)
            co_return;
        // The shared value is set first, since the entry's text is read back from it and the
        // reload filters by it. The entry has a check of its own because it can be gone on its
        // own.
        glo().Konto = chosen->text(N53::KONTO);
        if (entry)
            entry->setText(glo().Konto.text());
        sheet()->reload();
    }
};

// ---------------------------------------------------------------------------------------------- the form

// What the form keeps beside its record: the values of its own ("Loc:") and the lists it refreshes.
struct ObjectForm {
    // Null until the build step of the form sets it; the jobs dereference it without a test. Their
    // connections have the form as context object, so they end when the form is destroyed.
    ui::FormWindow* form = nullptr;
    bool adjustPrices = false; // Loc:Prisendring, set once as the form opens
    // The index and its date are typed on the cost tab and handed to the generation. They belong
    // to no field of the record, so they start at zero each time the form opens.
    double todaysIndex = 0;    // Loc:Indeks
    qint32 indexDate = 0;      // Loc:Indeksdato
    bool onlyOpen = false;     // Loc:Kun_ikke_utfort
    // Filled when the tab of measures is built, which is after the cost tab with its job buttons.
    // Users of the pointer test it first.
    ui::BrowseWindow* measures = nullptr;
};

// Whether a generation or a deletion may run: a stored object, a form that writes, and the rights on the
// measures. Tells the user why not.
bool mayRunJob(ui::FormWindow& form, int rightsNeeded)
{
    // A form that is read-only or only viewing is refused silently; the two refusals below are
    // told to the user.
    if (form.readOnly() || form.request() == ui::View)
        return false;
    if (!form.storedRecord()) {
        platform::messages().ask(QStringLiteral("FDV-objektet må lagres først."));
        return false;
    }
    // The rights are those on the measures, not on the object. Generation asks for 2 and deletion
    // for 3, and the level also picks the message: 3 or more speaks of deleting, anything lower of
    // writing.
    if (ui::formEnvironment().rights(QStringLiteral("Tiltak")) < rightsNeeded) {
        platform::messages().ask(rightsNeeded >= 3 ? QStringLiteral("Du har ikke slettetilgang til tiltak!")
                                                   : QStringLiteral("Du har ikke skrivetilgang til tiltak!"));
        return false;
    }
    return true;
}

// A run of a job under a progress window: the window shows after a moment and its "Avbryt" cancels.
MeasureRun underProgress(ui::FormWindow& form, const QString& title,
                         const std::function<MeasureRun(const MeasureProgress&)>& job)
{
    // The progress window lives on this stack frame and the job's callback refers to it, so the
    // job has to finish before it returns and must not keep the callback. What tell() returns goes
    // back to the job, which is how a cancel reaches it.
    ui::RunProgress progress(&form, QStringLiteral("FDV-objekt, bygning"), title);
    return job([&progress](qint64 done, qint64 total) { return progress.tell(done, total); });
}

void tellRun(const MeasureRun& run, const QString& done, const QString& what)
{
    // Cancellation is tested before ok(), so a run the user stopped is reported as stopped and not
    // as a failure. `what` completes the texts for nothing done, for example "Ingen tiltak er
    // slettet.", while `done` serves the run that went through.
    if (run.cancelled)
        platform::messages().ask(QStringLiteral("Kjøringen ble avbrutt. Ingen tiltak er %1.").arg(what));
    else if (!run.ok())
        platform::messages().ask(run.failure + QStringLiteral("|Ingen tiltak er %1.").arg(what));
    else
        platform::messages().ask(measureCountMessage(run.count, done));
}

void generate(ObjectForm& parts)
{
    ui::FormWindow& form = *parts.form;
    // The entry still being typed is taken over first, so that the checks and the copy of the
    // record below see it. If that fails, nothing is run.
    if (!form.takeOverEntry() || !mayRunJob(form, 2))
        return;
    data::DataLayer& layer = form.context().data();
    // A copy, so the whole run works from one state of the object. It is taken from the form's
    // record and so includes changes that have not been saved; removeGenerated() uses the stored
    // record instead.
    const Record object = form.record();
    GenerationSetup setup;
    setup.today = platform::todayDayNumber();
    setup.ident = ui::formEnvironment().ident();
    // The yearly rise is read from the dataset at each run, while whether it is applied comes from
    // the tick on the cost tab.
    setup.prices.yearlyRise = data::DataLayer::currentDataset().real(DAT::PRISSTIGNING);
    setup.prices.adjust = parts.adjustPrices;
    setup.prices.todaysIndex = parts.todaysIndex;
    setup.prices.indexDate = parts.indexDate;
    setup.prices.installed = qint32(object.number(B_F::INSTALLERT_DATO));
    // When the building is not found the run still goes on, with the building index the setup
    // started with.
    if (const std::optional<Record> b =
            layer.file(Tables::Bygning).find(BYG::BYGNING_KEY1, {object.value(B_F::BYGNING_NR)}))
        setup.prices.buildingIndex = b->real(BYG::INDEKS);
    const MeasureRun run =
        underProgress(form, QStringLiteral("Oppretter vedlikeholdstiltak …"),
                      [&](const MeasureProgress& p) { return generateMeasures(layer, object, setup, p); });
    tellRun(run, QStringLiteral(" Tiltak opprettet!"), QStringLiteral("opprettet"));
    // Refreshed whatever the outcome was, so the list shows what is really stored after a
    // cancelled or failed run as well.
    if (parts.measures)
        parts.measures->refresh();
}

void removeGenerated(ObjectForm& parts)
{
    ui::FormWindow& form = *parts.form;
    if (!form.takeOverEntry() || !mayRunJob(form, 3))
        return;
    data::DataLayer& layer = form.context().data();
    // The measures to delete are found by the object as it is stored. A room or object ID changed
    // on the form but not yet saved does not steer the deletion to other measures.
    const Record object = *form.storedRecord();
    const MeasureRun run =
        underProgress(form, QStringLiteral("Sletter genererte vedlikeholdstiltak …"),
                      [&](const MeasureProgress& p) { return deleteGeneratedMeasures(layer, object, p); });
    tellRun(run, QStringLiteral(" Tiltak slettet!"), QStringLiteral("slettet"));
    if (parts.measures)
        parts.measures->refresh();
}

void transfer(ui::FormWindow& form)
{
    // As with the jobs, a form that only views or is read-only does nothing here and says nothing.
    if (!form.takeOverEntry() || form.readOnly() || form.request() == ui::View)
        return;
    if (!form.storedRecord()) {
        platform::messages().ask(QStringLiteral("FDV-objektet må lagres først."));
        return;
    }
    // The target is the common register, so its own rights count here, and not those on measures
    // that mayRunJob() checks.
    if (ui::formEnvironment().rights(QStringLiteral("FDV_objekt")) < 2) {
        platform::messages().ask(
            QStringLiteral("Du har ikke skrivetilgang til fellesregisteret for FDV-objekter!"));
        return;
    }
    // The register is looked up by the serial number alone, so an object without one would have no
    // key of its own there.
    if (Record::clipText(form.record().text(B_F::SERIENUMMER)).isEmpty()) {
        platform::messages().ask(QStringLiteral("Objekt ID må være angitt."));
        return;
    }
    // The question is passed in as a callback, for the transfer to put when the register already
    // holds the object ID. Only the answer 1 agrees to the replacement.
    const Transfer t = transferToRegister(form.context().data(), form.record(), [] {
        return platform::messages().ask(QStringLiteral("FDV-objekt finnes fra før, skal det erstattes?"),
                                        QStringLiteral("Advarsel"), platform::MessageIcon::Exclamation,
                                        platform::Buttons::YesNo, 2) == 1;
    });
    // Other outcomes than these two get no message here.
    if (t == Transfer::Added)
        platform::messages().ask(QStringLiteral("Nytt FDV-objekt er lagret!"));
    else if (t == Transfer::Replaced)
        platform::messages().ask(QStringLiteral("FDV-objekt er oppdatert!"));
}

// The counterpart of transfer(): fills the object on the form from the common register. It changes
// the form's record and its display but stores nothing itself.
QCoro::Task<> pickFromRegister(QPointer<ui::FormWindow> form)
{
    if (!form || !form->takeOverEntry())
        co_return;
    // The coroutine holds its own share of the context, so the data layer can still be reached
    // after the wait. The form is watched through the QPointer and tested again once the choice is
    // made.
    auto context = form->contextPointer();
    Record start(context->data().file(Tables::FDV_objekt).table());
    start.set(FDV::SERIENUMMER, form->record().value(B_F::SERIENUMMER));
    const ui::Callee list(ids::BrowFDV_Objekt);
    const std::optional<Record> chosen = co_await ui::choose(context, list, start);
    if (!form || !chosen)
        co_return;
    // The chosen row serves only for its key. The register entry is read again by it, and if it
    // cannot be found the form is left untouched.
    const std::optional<Record> registered =
        context->data()
            .file(Tables::FDV_objekt)
            .find(FDV::FDV_OBJEKT_KEY1, {chosen->value(FDV::SERIENUMMER)});
    if (!registered)
        co_return;
    form->record().set(B_F::SERIENUMMER, registered->value(FDV::SERIENUMMER));
    fillFromRegister(form->record(), *registered);
    // The fields were set in the record behind the controls' backs, so the controls have to be
    // shown afresh.
    form->refreshControls();
}

void buildHeader(ui::FormWindow& form)
{
    // Handed to the button callbacks, which may start work that lasts longer than the form.
    QPointer<ui::FormWindow> self(&form);
    data::DataLayer& layer = form.context().data();
    QLineEdit* building = form.addEntry(QStringLiteral("Bygning nr:"), B_F::BYGNING_NR);
    // The building is the caller's, or the room's chosen with "..." beside "Rom nr:".
    ui::showAsReadOnly(building);
    form.addShown(building,
                  [](ui::FormWindow& f) {
                      // Looked up again whenever the text is shown, so the name follows a building
                      // number that came with a chosen room.
                      const auto b = f.context()
                                         .data()
                                         .file(Tables::Bygning)
                                         .find(BYG::BYGNING_KEY1, {f.record().value(B_F::BYGNING_NR)});
                      return b ? Record::clipText(b->text(BYG::BYGGNAVN)) : QString();
                  })
        ->setObjectName(QStringLiteral("byggnavn"));
    QLineEdit* room = form.addEntry(QStringLiteral("Rom nr:"), B_F::ROM_NR);
    // A room is identified by building and room number together. `together` pairs the building of
    // the record with that of the room, so the same room number in another building is not
    // mistaken for it.
    form.addLookup(room, B_F::ROM_NR,
                   {.table = Tables::Rom,
                    .key = ROM::ROM_KEY1,
                    .keyField = ROM::ROM_NR,
                    .list = property::ids::BrowRom,
                    .tip = QStringLiteral("Tabell over rom"),
                    .together = {{B_F::BYGNING_NR, ROM::BYGNING_NR}}});
    form.addShown(room,
                  [](ui::FormWindow& f) {
                      // Without a room number there is nothing to look up, and the read is spared.
                      if (Record::clipText(f.record().text(B_F::ROM_NR)).isEmpty())
                          return QString();
                      const auto r = f.context()
                                         .data()
                                         .file(Tables::Rom)
                                         .find(ROM::ROM_KEY1, {f.record().value(B_F::BYGNING_NR),
                                                               f.record().value(B_F::ROM_NR)});
                      return r ? Record::clipText(r->text(ROM::ROMNAVN)) : QString();
                  })
        ->setObjectName(QStringLiteral("romnavn"));
    QLineEdit* serial = form.addEntry(QStringLiteral("Objekt ID:"), B_F::SERIENUMMER, QStringLiteral("@s50"));
    QAbstractButton* pick = form.addButton(serial,
                                           {.text = QStringLiteral("..."),
                                            .tip = QStringLiteral("Tabell over snadard FDV-objekter"),
                                            .name = QStringLiteral("velgFdvObjekt")},
                                           [self] { pickFromRegister(self); });
    // Set once while the header is built, since neither condition is expected to change. The
    // transfer button below depends on the stored record and is therefore tested again through
    // enableWhile().
    pick->setEnabled(!form.readOnly() && ui::Callee(ids::BrowFDV_Objekt).available());
    QAbstractButton* send =
        form.addButton(serial,
                       {.icon = QStringLiteral("Sendto"),
                        .tip = QStringLiteral("Overfør til fellesregister for FDV-objekter"),
                        .name = QStringLiteral("overfor")},
                       [self] { transfer(*self); });
    form.enableWhile(send, [](ui::FormWindow& f) { return f.storedRecord() != nullptr; });
    form.addEntry(QStringLiteral("Betegnelse:"), B_F::BETEGNELSE, QStringLiteral("@s50"));
    QLineEdit* account = form.addEntry(QStringLiteral("Konto:"), B_F::KONTO);
    // The account is checked by the account alone, in whichever year it is budgeted.
    form.addLookup(account, B_F::KONTO,
                   {.table = Tables::Budsjett_aar,
                    .key = BUA::BUDSJETT_AAR_KEY2,
                    .keyField = BUA::KONTO,
                    .list = ids::BrowBudsjett,
                    .nameField = BUA::TEKST,
                    .tip = QStringLiteral("Tabell budsjett")});
    (void)layer;
}

void buildGeneral(ui::FormWindow& form, QWidget* page)
{
    data::DataLayer& layer = form.context().data();
    addCodeEntry(form, ObjectCode::BuildingPart, B_F::NS3453, page);
    addCodeEntry(form, ObjectCode::CostAccount, B_F::NS3454_KONTO, page);
    // The grades of condition in key order, each offered with what it means, which stands beside the list.
    std::vector<ui::Choice> grades{{QString(), QString()}};
    // Grade to description. Both texts beside the lists capture it by value, and a grade that is
    // blank or not in the table gives an empty string.
    QMap<QString, QString> meaning;
    for (const Grade& g : conditionGrades(layer)) {
        // The first part is the text offered, the second the value that goes into the record. The
        // meaning is therefore looked up by the bare grade and not by the text in the list.
        grades.push_back({gradeChoiceText(g.grade, g.description), g.grade});
        meaning.insert(g.grade, g.description);
    }
    for (const auto& [prompt, field] : {std::pair{"Funksjonell tilstand:", B_F::TILSTANDSGRAD_FUNKSJON},
                                        std::pair{"Teknisk tilstand:", B_F::TILSTANDSGRAD_TEKNISK}}) {
        // A plain copy of the structured binding, for the lambda to capture by value; the lambda
        // runs long after the loop has ended.
        const data::FieldRef grade = field;
        QComboBox* list = form.addChoiceList(QString::fromUtf8(prompt), grade, grades, page);
        ui::narrowWithWholeEntries(list, 12);
        form.addShown(list,
                      [meaning, grade](ui::FormWindow& f) { return meaning.value(f.record().text(grade)); });
    }
    form.addMemo(QStringLiteral("Beskrivelse:"), B_F::BESKRIVELSE, page);
    addCodeEntry(form, ObjectCode::Supplier, B_F::LEVER_NR, page);
    QLineEdit* url = form.addEntry(QStringLiteral("URL:"), B_F::URL, {.page = page});
    form.addWebButton(url, B_F::URL, QStringLiteral("Start web-leser med URL-adresse"));
    form.addEntry(QStringLiteral("Installert dato:"), B_F::INSTALLERT_DATO,
                  {.picture = ui::pictures::longDate, .page = page});
    QLineEdit* life = form.addEntry(QStringLiteral("Levetid:"), B_F::LEVETID, {.page = page});
    form.addBeside(life, new QLabel(QStringLiteral("År"), page));
}

void buildCosts(ui::FormWindow& form, QWidget* page, std::shared_ptr<ObjectForm> parts)
{
    // The refresh handlers below use this guarded pointer instead of the reference, which says
    // nothing about whether the form still exists.
    QPointer<ui::FormWindow> self(&form);
    form.addEntry(QStringLiteral("Anskaffelseskostnad:"), B_F::ANSKAFFELSESKOSTNAD, {.page = page});
    form.addEntry(QStringLiteral("Vedlikeholdskostnad pr år:"), B_F::VEDLIKEHOLDSKOSTNAD, {.page = page});
    form.addEntry(QStringLiteral("Driftskostnad pr år:"), B_F::DRIFTSKOSTNAD, {.page = page});
    form.addEntry(QStringLiteral("Utskiftingskostnad:"), B_F::UTSKIFTINGSKOSTNAD, {.page = page});
    QLineEdit* index = form.addEntry(QStringLiteral("Indeks:"), B_F::INDEKS,
                                     {.picture = QStringLiteral("@n9.2B"), .page = page});
    QLineEdit* type = form.addEntryBeside(index, QStringLiteral("Indekstype:"), B_F::INDEKS_TYPE);
    form.addLookup(type, B_F::INDEKS_TYPE, indexTypeLookup());
    form.addEntryBeside(type, QStringLiteral("Dato:"), B_F::DATO, {.picture = ui::pictures::longDate});

    std::vector<ui::FormLine> rows;
    auto* adjust = new QCheckBox(QStringLiteral("Prisene justres for prisendring"), page);
    adjust->setObjectName(QStringLiteral("prisendring"));
    adjust->setChecked(parts->adjustPrices);
    // The tick is kept in the shared ObjectForm and not in a field; generate() reads it there.
    // Since the lambda holds `parts` by value, the state lives as long as the control.
    QObject::connect(adjust, &QCheckBox::toggled, page, [parts](bool on) { parts->adjustPrices = on; });
    rows.emplace_back(adjust);
    // Read once for the label. A generation reads the dataset's rise again when it runs.
    const double rise = data::DataLayer::currentDataset().real(DAT::PRISSTIGNING);
    auto* riseText =
        new QLabel(ui::Picture(QStringLiteral("@n5.2")).format(rise).trimmed() + QStringLiteral(" %"), page);
    riseText->setObjectName(QStringLiteral("prisstigning"));
    auto* ssb = new QPushButton(QStringLiteral("&SSB"), page);
    ssb->setToolTip(QStringLiteral("Web-side SSB-konsumprisindeks"));
    QObject::connect(ssb, &QPushButton::clicked, page, [] {
        shell::Aapne_fil(Record::clipText(data::DataLayer::currentDataset().text(DAT::SSB_KONSUMPRIS_WEB)));
    });
    rows.emplace_back(QStringLiteral("Prisendring beregnes ut fra:"),
                      ui::holder(ui::row({riseText, ssb, ui::stretch()}), page));
    // These two entries are bound to a getter and a setter on the ObjectForm and not to a field,
    // so what is typed here reaches generate() without touching the record.
    auto* todays = new ui::PictureEntry(QStringLiteral("@n9.2B"),
                                        {[parts] { return QVariant(parts->todaysIndex); },
                                         [parts](const QVariant& v) { parts->todaysIndex = v.toDouble(); }},
                                        page);
    todays->setObjectName(QStringLiteral("dagensIndeks"));
    auto* date =
        new ui::PictureEntry(ui::pictures::longDate,
                             {[parts] { return QVariant(qint64(parts->indexDate)); },
                              [parts](const QVariant& v) { parts->indexDate = qint32(v.toLongLong()); }},
                             page);
    date->setObjectName(QStringLiteral("indeksdato"));
    rows.emplace_back(
        QStringLiteral("Dagens gjeldende indeks:"),
        ui::holder(ui::row({todays, new QLabel(QStringLiteral("Dato:"), page), date, ui::stretch()}), page));
    auto* generateButton = new QPushButton(QStringLiteral("Generer vedlikeholdstiltak"), page);
    generateButton->setObjectName(QStringLiteral("generer"));
    generateButton->setToolTip(QStringLiteral(
        "Opprett vedlikeholdstiltak i hht Innstalert dato, \nvedlikeholdsintervall og enhet."));
    auto* removeButton = new QPushButton(QStringLiteral("Slett genererte vedlikeholdstiltak"), page);
    removeButton->setObjectName(QStringLiteral("slettGenererte"));
    removeButton->setToolTip(QStringLiteral("Slett tiltak som ikke er utført"));
    auto* correct = new QPushButton(QStringLiteral("Korriger prisene"), page);
    correct->setToolTip(
        QStringLiteral("Korriger prisene for prisendring i forhold til dagens gjeldende indeks"));
    // It has no action of its own yet.
    correct->setEnabled(false);
    rows.emplace_back(ui::holder(ui::row({generateButton, removeButton, correct, ui::stretch()}), page));
    form.addRow(ui::group(QStringLiteral("Vedlikeholdstiltak"), ui::form(std::move(rows)), page), page);
    // Generation needs a stored object, an installation date, a lifetime, an interval and its
    // unit. With a date, a lifetime of 30 and an interval of 2 but a blank unit, the button stays
    // off.
    form.enableWhile(generateButton, [](ui::FormWindow& f) {
        const Record& r = f.record();
        return f.storedRecord() && r.number(B_F::INSTALLERT_DATO) != 0 && r.number(B_F::LEVETID) != 0 &&
               r.number(B_F::VEDLIKEHOLDSINTERVALL) != 0 &&
               !Record::clipText(r.text(B_F::ENHET_VEDLIKEHOLDSINTERVALL)).isEmpty();
    });
    // Depends only on the object being stored. Rights and view mode are checked by mayRunJob()
    // when the button is pressed.
    form.enableWhile(removeButton, [](ui::FormWindow& f) { return f.storedRecord() != nullptr; });
    QObject::connect(generateButton, &QPushButton::clicked, &form, [parts] { generate(*parts); });
    QObject::connect(removeButton, &QPushButton::clicked, &form, [parts] { removeGenerated(*parts); });
    // The values the button depends on: leaving any of their entries shows the form afresh.
    for (data::FieldRef f : {B_F::INSTALLERT_DATO, B_F::LEVETID, B_F::VEDLIKEHOLDSINTERVALL})
        if (auto* entry = form.control<QLineEdit>(f))
            QObject::connect(entry, &QLineEdit::editingFinished, &form, [self] {
                if (self)
                    self->refreshControls();
            });
    // The unit list and the interval entry stand on the instruction page. If that page were built
    // after this one, control() would find neither and the button would no longer follow their
    // changes.
    if (auto* unit = form.control<QComboBox>(B_F::ENHET_VEDLIKEHOLDSINTERVALL))
        QObject::connect(unit, &QComboBox::currentTextChanged, &form, [self] {
            // The refresh is queued, so it runs from the event loop after the list has finished
            // handling its own change, and not in the middle of it. The form may close in between,
            // hence the second test.
            if (self)
                QMetaObject::invokeMethod(
                    self,
                    [self] {
                        if (self)
                            self->refreshControls();
                    },
                    Qt::QueuedConnection);
        });
}

void buildMeasures(ui::FormWindow& form, QWidget* page, std::shared_ptr<ObjectForm> parts)
{
    ui::BrowseSpec s;
    s.table = Tables::Tiltak;
    s.orders = {{QString(), TIT::TILTAK_KEY5}};
    s.filterEntry = false;
    s.form = ids::FormTiltak;
    s.deleteText = QStringLiteral("&Slett");
    s.columns = {ui::shown(TIT::AAR, QStringLiteral("År")),
                 ui::shown(TIT::NUMMER, QStringLiteral("Nummer"), ui::pictures::number),
                 ui::shown(TIT::PRIORITET, QStringLiteral("Prioritet"), ui::pictures::smallCount),
                 ui::shown(TIT::KORT_BESKRIVELSE, QStringLiteral("Kort beskrivelse"), QStringLiteral("@s28")),
                 ui::shown(TIT::TILSTAND_INNMELDT_DATO, QStringLiteral("Innmeldt"), ui::pictures::date),
                 ui::shown(TIT::TILBUD_DATO, QStringLiteral("Tilbud"), ui::pictures::date),
                 ui::shown(TIT::TILTAK_BESTILT_DATO, QStringLiteral("Bestilt"), ui::pictures::date),
                 ui::shown(TIT::UTFORT_DATO, QStringLiteral("Utført dato"), ui::pictures::date)};
    for (ui::Column& c : s.columns)
        c.editable = false;
    // Asked for each measure with the flag as it then stands. With the box unticked all measures
    // pass; ticked, a measure with completion date 0 passes and one with a date is hidden.
    s.rule = [parts](const Record& m) { return !parts->onlyOpen || m.number(TIT::UTFORT_DATO) == 0; };
    s.primeRow = [](Record& m) { m.set(TIT::AAR, QString::number(QDate::currentDate().year())); };
    // The list shows the measures that match the object's building, room and serial number. The
    // pointer is kept so that the jobs and the checkbox can refresh it.
    parts->measures = form.addChildList(page, std::move(s), objectLinks);
    parts->measures->setObjectName(QStringLiteral("tiltak"));
    auto* only = new QCheckBox(QStringLiteral("Vis kun ikke utført"), page);
    only->setObjectName(QStringLiteral("kunIkkeUtfort"));
    form.addRow(only, page);
    QObject::connect(only, &QCheckBox::toggled, page, [parts](bool on) {
        // The flag is set before the refresh because the list's rule reads it while the rows are
        // loaded.
        parts->onlyOpen = on;
        if (parts->measures)
            parts->measures->refresh();
    });
}

// The delete of an object takes its log entries, documents, measures, orders and conditions with it: the
// user is told how many before the form opens.
bool mayDeleteObject(ui::Context& context)
{
    // Only a delete is held up by the count; other requests open the form straight away.
    if (context.request() != ui::Delete)
        return true;
    const ObjectDependents d = countDependents(context.data(), context.record(Tables::Bygning_FDV_objekt));
    // If the dependents could not be counted, the user cannot be told what would be lost, so the
    // form does not open.
    if (d.unread)
        return false;
    // Nothing depends on the object, so no question is asked here.
    if (!d.any())
        return true;
    return platform::messages().ask(deleteQuestion(d), QStringLiteral("Slette FDV-objekt"),
                                    platform::MessageIcon::Question, platform::Buttons::YesNo, 2) == 1;
}

} // namespace

ui::ProcedureWindow* newBuildingObjectsWindow(std::shared_ptr<ui::Context> context)
{
    // Only constructs the window, which loads its list at once; running it is left to the caller.
    // The procedure below constructs its own and waits for it as a modal window.
    return new BuildingObjectsWindow(std::move(context));
}

QCoro::Task<> BrowFDV_ObjektBygning(std::shared_ptr<ui::Context> context)
{
    auto* window = new BuildingObjectsWindow(context);
    co_await window->runModal();
}

QCoro::Task<> FormBygning_FDV_objekt(std::shared_ptr<ui::Context> context)
{
    // Shared by the build step and the callbacks of the controls, so it lasts until the last of
    // them is gone.
    auto parts = std::make_shared<ObjectForm>();
    // Set once as the form opens: an untick holds until the form closes.
    parts->adjustPrices = data::DataLayer::currentDataset().real(DAT::PRISSTIGNING) != 0;
    ui::FormSpec desc;
    desc.procedure = fdv::ids::FormBygning_FDV_objekt;
    desc.title = QStringLiteral("FDV-objekt, bygning");
    desc.table = Tables::Bygning_FDV_objekt;
    desc.rightsName = QStringLiteral("Bygning_FDV_objekt");
    // Runs before the form is built, so a refused delete never shows the form.
    desc.mayOpen = mayDeleteObject;
    desc.build = [parts](ui::FormWindow& form) {
        // Set before the pages are built, as the job buttons reach the form through it.
        parts->form = &form;
        buildHeader(form);
        buildGeneral(form, form.addPage(QStringLiteral("Generelt")));
        QWidget* instruction = form.addPage(QStringLiteral("Vedlikehodsinstruks"));
        form.addMemo(QStringLiteral("Vedlikeholdsinstruks:"), B_F::VEDLIKEHOLDSINSTRUKS, instruction);
        QLineEdit* interval = form.addEntry(QStringLiteral("Vedlikeholdsintervall:"),
                                            B_F::VEDLIKEHOLDSINTERVALL, {.page = instruction});
        // A negative interval would run the dates backwards.
        form.setEntryRange(interval, 0, 32767);
        form.addDropList(QStringLiteral("Enhet:"), B_F::ENHET_VEDLIKEHOLDSINTERVALL, intervalUnits(),
                         instruction);
        // Comes after the instruction page on purpose: the cost page looks up that page's interval
        // and unit controls to connect them.
        buildCosts(form, form.addPage(QStringLiteral("Kostnader/Tiltak")), parts);
        form.addMemo(QStringLiteral("Kommentar:"), B_F::KOMMENTAR, form.addPage(QStringLiteral("Kommentar")));
        addPicturePage(form, form.addPage(QStringLiteral("Bilde")), B_F::BILDE, B_F::BILLEDTEKST);
        QWidget* documents = form.addPage(QStringLiteral("Dokumenter"));
        addDocumentsTab(form, documents, kObjectDocuments);
        form.enableAfterFirstSave(documents);
        QWidget* measures = form.addPage(QStringLiteral("Tiltak"));
        buildMeasures(form, measures, parts);
        // Like the documents, the measures are linked by the object's own key values, so the tab
        // opens only after the object has been stored.
        form.enableAfterFirstSave(measures);
        form.addRegistration();
        // The save button can be missing, so it is tested before its tip is set.
        if (form.saveButton())
            form.saveButton()->setToolTip(QStringLiteral("Save Record and Close"));
    };
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

} // namespace eira::fdv
