#include "property/Rooms.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/core/MessageBox.h"
#include "property/FormParts.h"
#include "property/core/PropertyProcedureIds.h"
#include "property/core/Rooms.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "shell/SharedLists.h"
#include "shell/ShellOpen.h"
#include "ui/BoundControls.h"
#include "ui/BrowseWindow.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/Layout.h"
#include "ui/NamedPictures.h"
#include "ui/ProcedureId.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace eira::property {

namespace {

using data::Record;

// What the caller handed over with its call: the room it put in the buffer
// (for an insert, the building number it primed) and the building the room
// belongs to.
struct RoomHandover {
    Record room;
    Record building;
};

// The stored record of the room's building, read without touching the
// context's buffer of `Bygning`: a building form that calls the room form
// keeps what its user has typed.
const ui::Lookup kBuildingOfRoom{Tables::Bygning, BYG::BYGNING_KEY1, BYG::BYGNING_NR, {}, BYG::BYGGNAVN};

// The building a new room takes its flags from: the one the caller holds in
// its buffer when that is the room's building (a building form's values as
// its user sees them), else the stored one.
Record buildingOf(ui::Context& context, const Record& room)
{
    const Record& held = context.record(Tables::Bygning);
    if (!held.text(BYG::BYGNING_NR).isEmpty() && held.text(BYG::BYGNING_NR) == room.text(ROM::BYGNING_NR))
        return held;
    if (std::optional<Record> stored = kBuildingOfRoom.find(context.data(), room.value(ROM::BYGNING_NR)))
        return *stored;
    Record none = held;
    none.clear();
    return none;
}

// Called at the save and at "Fellesareal": a room that is not let stays
// outside the net area, and the user is told why the box was ticked again.
bool notRentableRefused(ui::FormWindow& form, QCheckBox* netBox)
{
    if (!putNotRentableOutsideNetArea(form.record()))
        return false;
    platform::messages().ask(notRentableInNetAreaText());
    form.refreshControls();
    if (netBox)
        form.focusOn(netBox);
    return true;
}

// Every lease of the room, joined with its lease and tenant.
struct LeaseOfRoom {
    std::optional<Record> lease;
    std::optional<Record> tenant;
};

LeaseOfRoom leaseOf(data::DataLayer& layer, const Record& leaseRoom)
{
    LeaseOfRoom l;
    l.lease = layer.file(Tables::Leieavtale)
                  .find(L_A::LEIEAVTALE_KEY, {leaseRoom.value(L_R::AAR), leaseRoom.value(L_R::AVTALE_NR)});
    if (l.lease)
        l.tenant =
            layer.file(Tables::Leietakere).find(L_T::LEIETAKER_KEY, {l.lease->value(L_A::LEIETAKER_NR)});
    return l;
}

void buildRoomDocuments(ui::FormWindow& form, QWidget* page)
{
    ui::BrowseSpec desc = shell::documentsList(DOK::DOKUMENT_KEY7, {.kindIcons = false});
    ui::BrowseWindow* list = form.addChildList(page, std::move(desc), [](const Record& room) {
        return QVariantList{room.value(ROM::BYGNING_NR), room.value(ROM::ROM_NR)};
    });
    list->setObjectName(QStringLiteral("dokumenter"));
    QPushButton* open = list->addButton(QString(), QStringLiteral("Åpne valgt dokument"));
    open->setIcon(ui::Icons::get(u"DOK"));
    const auto follow = [list, open] { open->setEnabled(list->currentRecord() != nullptr); };
    QObject::connect(list, &ui::BrowseWindow::rowChanged, open, follow);
    follow();
    QObject::connect(open, &QPushButton::clicked, list, [list] {
        if (const Record* row = list->currentRecord())
            shell::Aapne_fil_verb(QStringLiteral("Open"), row->text(DOK::FILNAVN));
    });
}

// "Leietaker", "Leieavtale rom" and "Leieavtale": the highlighted lease room with its lease and tenant in the
// buffers, the window called for a change; a completed answer reads the list afresh.
QCoro::Task<> openFromLease(std::shared_ptr<ui::Context> context, QPointer<ui::BrowseWindow> list,
                            ui::ProcedureId id)
{
    const Record* row = list ? list->currentRecord() : nullptr;
    if (!row)
        co_return;
    data::DataLayer& layer = context->data();
    layer.record(Tables::Leieavtale_rom) = *row;
    const LeaseOfRoom l = leaseOf(layer, *row);
    if (l.lease)
        layer.record(Tables::Leieavtale) = *l.lease;
    if (l.tenant)
        layer.record(Tables::Leietakere) = *l.tenant;
    const ui::Callee callee = id;
    const quint8 answer = co_await ui::call(context, callee, ui::Change);
    if (answer == ui::Completed && list)
        list->refresh();
}

void buildLeases(ui::FormWindow& form, QWidget* page)
{
    QPointer<ui::FormWindow> self(&form);
    auto* hide = new ui::BoundCheck(shell::settings::Skjul_avsluttet.shared<bool>(), &form);
    hide->setObjectName(QStringLiteral("skjulAvsluttet"));
    form.addRow(hide, page);

    const auto lease = [self](const Record& r) { return leaseOf(self->context().data(), r); };
    ui::BrowseSpec desc;
    desc.table = Tables::Leieavtale_rom;
    desc.orders = {{QString(), L_R::LEIEAVTALE_ROM_KEY1}};
    desc.filterEntry = false;
    desc.icons = {QStringLiteral("~Innleie.ico"), QStringLiteral("~Utleie.ico"),
                  QStringLiteral("~Utleie_intern.ico")};
    ui::Column year = ui::shown(L_R::AAR, QStringLiteral("År"), QStringLiteral("@s4"));
    year.icon = [lease](const Record& r) {
        const LeaseOfRoom l = lease(r);
        const QString type = l.lease ? l.lease->text(L_A::AVTALETYPE) : QString();
        if (type == QLatin1String("Innleie"))
            return 1;
        return type == QLatin1String("Utleie Internt") ? 3 : 2;
    };
    ui::Column name = ui::shown(L_R::AVTALE_NR, QStringLiteral("Navn"), QStringLiteral("@s30"));
    name.compute = [lease](const Record& r) {
        const LeaseOfRoom l = lease(r);
        return QVariant(l.tenant ? l.tenant->text(L_T::NAVN) : QString());
    };
    ui::Column status = ui::shown(L_R::AVTALE_NR, QStringLiteral("Avtale status"), QStringLiteral("@s20"));
    status.compute = [lease](const Record& r) {
        const LeaseOfRoom l = lease(r);
        return QVariant(l.lease ? l.lease->text(L_A::AVTALE_STATUS) : QString());
    };
    desc.columns = {year, ui::shown(L_R::AVTALE_NR, QStringLiteral("Avtale nr"), QStringLiteral("@n7B")),
                    name, status,
                    ui::shown(L_R::LEIETAKERS_ANDEL, QStringLiteral("Andel %"), ui::pictures::index)};
    // Every column shows whole: the form grows to the list rather than cutting the status.
    desc.wideAsColumns = true;
    // Offers and finished leases are left out while the process-wide option says so.
    desc.rule = [lease](const Record& r) {
        if (shell::glo().Skjul_avsluttet == 0)
            return true;
        const LeaseOfRoom l = lease(r);
        const QString s = l.lease ? l.lease->text(L_A::AVTALE_STATUS) : QString();
        return s != QLatin1String("Tilbud") && s != QLatin1String("Avsluttet");
    };
    ui::BrowseWindow* list = form.addChildList(
        page, std::move(desc),
        [](const Record& room) {
            return QVariantList{room.value(ROM::BYGNING_NR), room.value(ROM::ROM_NR)};
        },
        false);
    list->setObjectName(QStringLiteral("leieavtaler"));
    QObject::connect(hide, &ui::BoundCheck::accepted, list, [list] { list->refresh(); });

    // The tenant's and the lease room's buttons wait for a row; the lease's is always offered, and with no
    // row it opens nothing.
    struct Opens {
        const char* text;
        ui::ProcedureId id;
        bool needsRow;
    };
    const Opens opens[] = {{"Leietaker", lease::ids::FormLeietakere, true},
                           {"Leieavtale rom", lease::ids::FormLeieavtale_rom, true},
                           {"Leieavtale", lease::ids::FormLeieavtale, false}};
    std::vector<QPushButton*> buttons;
    for (const Opens& o : opens) {
        QPushButton* b = list->addButton(QString::fromUtf8(o.text));
        buttons.push_back(b);
        const ui::ProcedureId id = o.id;
        QObject::connect(b, &QPushButton::clicked, list, [self, list, id] {
            if (self)
                openFromLease(self->contextPointer(), list, id);
        });
    }
    const auto follow = [list, buttons, opens] {
        const bool rows = list->hasRows();
        for (size_t i = 0; i < buttons.size(); ++i)
            buttons[i]->setEnabled((rows || !opens[i].needsRow) && ui::Callee(opens[i].id).available());
    };
    QObject::connect(list, &ui::BrowseWindow::rowChanged, list, follow);
    follow();
}

void buildRoomForm(ui::FormWindow& form)
{
    QPointer<ui::FormWindow> self(&form);
    QWidget* general = form.addPage(QStringLiteral("Generelt"));
    addBuildingNumberEntry(form, QStringLiteral("Bygning:"), ROM::BYGNING_NR, general);

    form.addEntry(QStringLiteral("Rom nr:"), ROM::ROM_NR, {}, general);
    form.addEntry(QStringLiteral("Romnavn:"), ROM::ROMNAVN, {}, general);
    QCheckBox* notRentable =
        form.addCheck(QStringLiteral("Rommet er ikke utleibart!"), ROM::IKKE_UTLEIBART, general);
    notRentable->setToolTip(QStringLiteral("Rommet inngår ikke i nettoarealandel"));
    QCheckBox* common = form.addCheck(QStringLiteral("Fellesareal"), ROM::IKKE_NETTO_AREAL, general);
    common->setToolTip(QStringLiteral("Rommet inngår i fellesareal"));
    QObject::connect(notRentable, &QCheckBox::toggled, &form, [self] {
        applyNotRentable(self->record());
        self->refreshControls();
    });
    QObject::connect(common, &QCheckBox::toggled, &form,
                     [self, common] { notRentableRefused(*self, common); });

    const std::pair<const char*, data::FieldRef> areas[] = {
        {"Brutto areal:", ROM::BRUTTO_AREAL},       {"Netto areal:", ROM::NETTO_AREAL},
        {"Himling areal:", ROM::HIMLING_AREAL},     {"Innervegg areal:", ROM::INNERVEGG_AREAL},
        {"Yttervegg areal:", ROM::YTTERVEGG_AREAL}, {"Renholdt areal:", ROM::RENHOLDT_AREAL},
    };
    for (const auto& [prompt, field] : areas)
        form.addEntry(QString::fromUtf8(prompt), field, ui::pictures::area, general);
    form.addEntry(QStringLiteral("Antall dører:"), ROM::ANTALL_DORER, ui::pictures::smallCount, general);
    form.addEntry(QStringLiteral("Antall vinduer:"), ROM::ANTALL_VINDUER, ui::pictures::smallCount, general);
    QCheckBox* heated = form.addCheck(QStringLiteral("Oppvarmet areal"), ROM::OPPVARMET_AREAL, general);
    QLineEdit* method =
        form.addEntry(QStringLiteral("Oppvarmings måte:"), ROM::OPPVARMINGS_MAATE, {}, general);
    method->setObjectName(QStringLiteral("oppvarmingsMaate"));
    // A method of heating belongs to a heated room only: one left from before the box was cleared goes as
    // the room opens, not only when the box is toggled.
    applyHeating(form.record());
    QObject::connect(heated, &QCheckBox::toggled, &form, [self] {
        applyHeating(self->record());
        self->refreshControls();
    });
    QObject::connect(&form, &ui::FormWindow::refreshed, method, [self, general, method] {
        const bool on = self->record().number(ROM::OPPVARMET_AREAL) != 0 && !self->readOnly();
        method->setEnabled(on);
        if (QWidget* label = self->promptOf(method))
            label->setEnabled(on);
    });
    form.addEntry(QStringLiteral("Brukstid:"), ROM::BRUKSTID, QStringLiteral("@n4.1B"), general);
    form.addEntry(QStringLiteral("Brukstid enhet:"), ROM::BRUKSTID_ENHET, {}, general);
    form.addCheck(QStringLiteral("Brannvarsling"), ROM::BRANN_VARSLING, general);
    form.addCheck(QStringLiteral("Kjøling"), ROM::KJOLING, general);
    form.addCheck(QStringLiteral("Ventilasjon"), ROM::VENTILASJON, general);
    auto* calculate = new ui::BoundCheck(
        shell::settings::Kalkuler_rom.shared<bool>().labelled(QStringLiteral("Kalkuler rom til bygning")),
        &form, QStringLiteral("Summerer rom til bygningspost"));
    calculate->setObjectName(QStringLiteral("kalkulerRom"));
    calculate->setStatusTip(QStringLiteral("Summerer rom til bygningspost når rom er endret"));
    form.addRow(calculate, general);

    QWidget* comment = form.addPage(QStringLiteral("Kommentar"));
    form.addMemo(QStringLiteral("Kommentar:"), ROM::KOMMENTAR, comment);
    QWidget* documents = form.addPage(QStringLiteral("Dokumenter"));
    buildRoomDocuments(form, documents);
    QWidget* leases = form.addPage(QStringLiteral("Leieavtaler"));
    buildLeases(form, leases);
    // What hangs on the room hangs on its number as stored.
    form.enableAfterFirstSave(documents);
    form.enableAfterFirstSave(leases);

    form.addRegistration();
    if (QPushButton* save = form.saveButton())
        save->setIcon(ui::Icons::get(u"SAVE"));
}

} // namespace

QCoro::Task<> FormRom(std::shared_ptr<ui::Context> context)
{
    auto handover = std::make_shared<RoomHandover>();
    ui::FormSpec desc;
    desc.procedure = property::ids::FormRom;
    desc.title = QStringLiteral("Rom");
    desc.table = Tables::Rom;
    desc.rightsName = QStringLiteral("Rom");
    desc.historyKey = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H);
    desc.mayOpen = [handover](ui::Context& c) {
        handover->room = c.record(Tables::Rom);
        handover->building = buildingOf(c, handover->room);
        if (c.request() != ui::Delete)
            return true;
        return platform::messages().ask(
                   QStringLiteral("Dersom du sletter et rom, vil alle data knyttet til rommet bli "
                                  "slettet!|Vil du fortsette?"),
                   QStringLiteral("Advarsel"), platform::MessageIcon::Exclamation, platform::Buttons::YesNo,
                   2) == 1;
    };
    // The new room belongs where the caller primed it, and starts with its building's technical flags.
    desc.insertDefaults = [handover](Record& room) {
        room.set(ROM::BYGNING_NR, handover->room.value(ROM::BYGNING_NR));
        room.set(ROM::ROM_NR, handover->room.value(ROM::ROM_NR));
        primeRoom(room, handover->building);
    };
    desc.validate = [](ui::FormWindow& form) {
        QCheckBox* netBox = nullptr;
        for (QCheckBox* b : form.findChildren<QCheckBox*>())
            if (b->text() == QLatin1String("Fellesareal"))
                netBox = b;
        if (notRentableRefused(form, netBox))
            return false;
        // Documents, leases and log entries find their room by building and number: a second room of the
        // same number would share them, and deleting one would delete what hangs on the other.
        if (roomNumberTaken(form.context().data(), form.record(), form.storedRecord())) {
            platform::messages().ask(QStringLiteral("Bygningen har allerede et rom med dette nummeret!"));
            return false;
        }
        return true;
    };
    desc.build = buildRoomForm;
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

QCoro::Task<> BrowRom(std::shared_ptr<ui::Context> context)
{
    const Record room = context->record(Tables::Rom);
    const QVariant buildingNr = room.value(ROM::BYGNING_NR);
    ui::BrowseSpec desc;
    desc.procedure = property::ids::BrowRom;
    desc.title = QStringLiteral("Rom");
    desc.table = Tables::Rom;
    desc.orders = {{QString(), ROM::ROM_KEY1}};
    desc.columns = {ui::shown(ROM::ROM_NR, QStringLiteral("Rom nr"), QStringLiteral("@s20")),
                    ui::shown(ROM::ROMNAVN, QStringLiteral("Romnavn"), QStringLiteral("@s50")),
                    ui::shown(ROM::NETTO_AREAL, QStringLiteral("Netto areal"), ui::pictures::area)};
    desc.filterEntry = false;
    desc.form = FormRom;
    desc.range = [buildingNr](ui::Context&) { return QVariantList{buildingNr}; };
    desc.above = [room, buildingNr](ui::BrowseWindow& list) {
        auto* heading = new QLabel(&list);
        heading->setObjectName(QStringLiteral("bygning"));
        heading->setText(QStringLiteral("Bygning nr: ") + room.text(ROM::BYGNING_NR).trimmed() +
                         QStringLiteral("  ") + kBuildingOfRoom.nameFor(list.context().data(), buildingNr));
        return ui::row({heading});
    };
    ui::BrowseWindow* list = ui::listWindow(context, std::move(desc));
    if (!room.text(ROM::ROM_NR).isEmpty())
        list->locate(room.text(ROM::ROM_NR));
    co_await list->runModal();
}

} // namespace eira::property
