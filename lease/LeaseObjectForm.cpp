#include "lease/LeaseObjects.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/KeyText.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/EnteredValue.h"
#include "lease/core/LeaseObjects.h"
#include "lease/core/LeaseProcedureIds.h"
#include "lease/core/LeaseRooms.h"
#include "lease/core/LeaseTotals.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "shell/ShellOpen.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/DragIds.h"
#include "ui/Entries.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/ListDrops.h"
#include "ui/NamedPictures.h"
#include "ui/ProcedureId.h"
#include "ui/ProcedureRegistry.h"
#include "ui/RowAction.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace eira::lease {

namespace {

using data::Record;
using platform::Decimal;
using shell::glo;
namespace pictures = ui::pictures;

const QString kObjectTitle = QStringLiteral("Leieobjekt");

// What the lease object form reads beside its record, afresh at each refresh, and what it remembers.
struct ObjectState {
    std::optional<Record> lease, tenant, building, part, property;
    std::optional<Record> snapshot; // the record as opened or last saved; none for a new one
    Decimal rememberedFactor;       // the rent factor of that moment
    QString openedAar;              // the lease the object belonged to when the form opened
    qint64 openedAvtaleNr = 0;
    bool stored = false; // a save of any kind went through

    bool liable() const { return tenant && tenant->number(L_T::MVAPLIKTIG) != 0; }
    RateSources sources() const
    {
        return {lease ? &*lease : nullptr, building ? &*building : nullptr, part ? &*part : nullptr,
                glo().Sats_MVA};
    }
    void read(data::DataLayer& layer, const Record& o)
    {
        lease = layer.file(Tables::Leieavtale)
                    .find(L_A::LEIEAVTALE_KEY, {o.value(L_B::AAR), o.value(L_B::AVTALE_NR)});
        tenant =
            lease ? layer.file(Tables::Leietakere).find(L_T::LEIETAKER_KEY, {lease->value(L_A::LEIETAKER_NR)})
                  : std::nullopt;
        const QString bygningNr = o.text(L_B::BYGNING_NR);
        building = bygningNr.trimmed().isEmpty()
                       ? std::nullopt
                       : layer.file(Tables::Bygning).find(BYG::BYGNING_KEY1, {bygningNr});
        part =
            o.text(L_B::DEL).trimmed().isEmpty()
                ? std::nullopt
                : layer.file(Tables::Bygning_del).find(B_D::BYGNING_DEL_KEY, {bygningNr, o.value(L_B::DEL)});
        property = o.text(L_B::GAB_NR).trimmed().isEmpty()
                       ? std::nullopt
                       : layer.file(Tables::Eiendom).find(EIE::EIENDOM_KEY, {o.value(L_B::GAB_NR)});
    }
    // Whether the record's key is the one its rooms are stored under.
    bool keyAsStored(const Record& o) const
    {
        if (!snapshot)
            return false;
        const auto same = [](const QString& a, const QString& b) {
            return data::compareNorwegian(a, b, true) == 0;
        };
        return same(o.text(L_B::AAR), snapshot->text(L_B::AAR)) &&
               o.number(L_B::AVTALE_NR) == snapshot->number(L_B::AVTALE_NR) &&
               same(o.text(L_B::BYGNING_NR), snapshot->text(L_B::BYGNING_NR)) &&
               same(o.text(L_B::DEL), snapshot->text(L_B::DEL)) &&
               same(o.text(L_B::GAB_NR), snapshot->text(L_B::GAB_NR));
    }
};

WriteGate gateOf(const ui::FormWindow& form)
{
    return {form.readOnly(), ui::formEnvironment().rights};
}

void tell(const QStringList& refused)
{
    if (!refused.isEmpty())
        platform::messages().ask(refused.join(QLatin1Char('|')), kObjectTitle,
                                 platform::MessageIcon::Exclamation);
}

// What follows from the record before it is shown: the VAT flags of a tenant liable for VAT, no part
// without a building, the yearly costs of the rates.
void renew(ui::FormWindow& form, ObjectState& s)
{
    Record& o = form.record();
    s.read(form.context().data(), o);
    if (!form.readOnly()) {
        clearVatFlagsForLiableTenant(o, s.liable());
        if (o.text(L_B::BYGNING_NR).trimmed().isEmpty()) {
            o.set(L_B::DEL, QString());
            o.set(L_B::DEL_BETEGNELSE, QString());
            s.part.reset();
        }
        tell(computeYearlyCosts(o).refused);
    }
    form.refreshControls();
}

// Takes the rates again that the trigger names.
void takeRates(ui::FormWindow& form, ObjectState& s, RateTrigger trigger, std::optional<CostRate> own = {})
{
    s.read(form.context().data(), form.record());
    QStringList refused;
    for (CostRate rate : kCostRates)
        if (rateTakenOn(trigger, rate, own))
            if (const auto message = takeCostRate(rate, form.record(), s.sources()))
                refused << *message;
    tell(refused);
    renew(form, s);
}

// The leased rooms follow a new rent factor; the object's area becomes theirs.
void updateRooms(ui::FormWindow& form, ObjectState& s, ui::BrowseWindow* rooms)
{
    const RoomUpdate u = updateLeasedRooms(form.context().data(), form.record(), gateOf(form));
    if (!u.outcome.ok())
        return;
    s.rememberedFactor = form.record().decimal(L_B::BRUTTO_NETTO);
    if (rooms)
        rooms->refresh();
    renew(form, s);
}

void askRentFactor(ui::FormWindow& form, ObjectState& s, ui::BrowseWindow* rooms)
{
    if (form.readOnly() || form.record().decimal(L_B::BRUTTO_NETTO) == s.rememberedFactor)
        return;
    if (platform::messages().ask(
            QStringLiteral("Leiefaktor er endret!|Skal leieareal for rom og leieavtalen oppdateres?"),
            QStringLiteral("Advarsel!"), platform::MessageIcon::Exclamation, QStringLiteral("Ja|Nei"),
            1) == 1)
        updateRooms(form, s, rooms);
}

// The building number in two right-aligned entries: its main number of nine and its sub-number of two.
QWidget* addBuildingNumber(ui::FormWindow& form, std::shared_ptr<ObjectState> s)
{
    QPointer<ui::FormWindow> self(&form);
    auto* main = new QLineEdit(&form);
    auto* sub = new QLineEdit(&form);
    main->setObjectName(QStringLiteral("bygningNr"));
    sub->setObjectName(QStringLiteral("bygningDel"));
    main->setToolTip(QStringLiteral("Bygningsnummer"));
    sub->setToolTip(QStringLiteral("Undernummer"));
    main->setMaxLength(9);
    sub->setMaxLength(2);
    for (QLineEdit* e : {main, sub}) {
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setReadOnly(form.readOnly());
    }
    ui::fitToCharacters(main, 9);
    ui::fitToCharacters(sub, 2);
    auto* row = new QWidget(&form);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(main);
    h->addWidget(sub);
    row->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    form.addRow(QStringLiteral("Bygning nr:"), row);
    const auto take = [self, main, sub, s](bool first) {
        const QString before = self->record().text(L_B::BYGNING_NR);
        const QString m = main->text().trimmed();
        const QString d = sub->text().trimmed();
        const QString number = m.isEmpty() && d.isEmpty()
                                   ? QString()
                                   : m.rightJustified(9) + (d.isEmpty() ? QString() : d.rightJustified(2));
        if (number == before)
            return;
        self->record().set(L_B::BYGNING_NR, number);
        if (first)
            takeRates(*self, *s, RateTrigger::BuildingNumberTyped);
        else
            renew(*self, *s);
    };
    QObject::connect(main, &QLineEdit::editingFinished, &form, [take] { take(true); });
    QObject::connect(sub, &QLineEdit::editingFinished, &form, [take] { take(false); });
    QObject::connect(&form, &ui::FormWindow::refreshed, main, [self, main, sub] {
        const QString number = self->record().text(L_B::BYGNING_NR).leftJustified(11);
        main->setText(number.left(9).trimmed());
        sub->setText(number.mid(9, 2).trimmed());
    });
    return row;
}

// The parts of the object's building to choose from.
QComboBox* addPartChoice(ui::FormWindow& form, QWidget* beside, std::shared_ptr<ObjectState> s)
{
    QPointer<ui::FormWindow> self(&form);
    auto* parts = new QComboBox(&form);
    parts->setObjectName(QStringLiteral("delValg"));
    parts->setToolTip(QStringLiteral("Del av bygning"));
    auto* model = new QStandardItemModel(0, 3, parts);
    auto* view = new QTableView(parts);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    parts->setModel(model);
    parts->setView(view);
    const int ch = view->fontMetrics().averageCharWidth();
    parts->setMaximumWidth(4 * ch + 24);
    auto chosen = std::make_shared<std::vector<Record>>();
    const auto fill = [self, model, view, parts, chosen, ch] {
        model->clear();
        model->setHorizontalHeaderLabels(
            {QStringLiteral("Del"), QStringLiteral("Betegnelse"), QStringLiteral("Utleibart areal brutto")});
        chosen->clear();
        const QString bygningNr = self->record().text(L_B::BYGNING_NR);
        if (!bygningNr.trimmed().isEmpty()) {
            data::KeyRead read;
            read.key = B_D::BYGNING_DEL_KEY;
            read.range = {bygningNr};
            read.limit = 1000;
            const ui::Picture area(pictures::area);
            const auto parts = self->context().data().file(Tables::Bygning_del).read(read);
            // Parts that cannot be read (told) leave nothing to choose.
            for (const Record& p : parts ? *parts : std::vector<Record>{}) {
                auto* a = new QStandardItem(area.format(p.value(B_D::UTLEIBART_AREAL_BRUTTO)).trimmed());
                a->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                model->appendRow(
                    {new QStandardItem(p.text(B_D::DEL)), new QStandardItem(p.text(B_D::DEL_BETEGNELSE)), a});
                chosen->push_back(p);
            }
        }
        int width = 0;
        for (const auto& [column, chars] : {std::pair{0, 10}, std::pair{1, 30}, std::pair{2, 20}}) {
            view->setColumnWidth(column, chars * ch);
            width += chars * ch;
        }
        view->setMinimumWidth(width + view->verticalScrollBar()->sizeHint().width() + 4);
        parts->setCurrentIndex(-1);
    };
    fill();
    form.addBeside(beside, parts);
    QObject::connect(&form, &ui::FormWindow::refreshed, parts, [self, parts, fill, model] {
        static_cast<void>(model);
        if (parts->property("leaseBuilding").toString() != self->record().text(L_B::BYGNING_NR)) {
            parts->setProperty("leaseBuilding", self->record().text(L_B::BYGNING_NR));
            fill();
        }
    });
    QObject::connect(parts, &QComboBox::activated, &form, [self, chosen, s](int index) {
        if (!self || index < 0 || size_t(index) >= chosen->size() || self->readOnly())
            return;
        takeBuildingPart(self->record(), (*chosen)[size_t(index)]);
        takeRates(*self, *s, RateTrigger::PartChosen);
    });
    return parts;
}

QLabel* warning(QWidget* parent, const QString& text, const char* name)
{
    auto* box = new QLabel(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setText(text);
    box->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    return box;
}

QLabel* warningIcon(QWidget* parent)
{
    auto* icon = new QLabel(parent);
    icon->setPixmap(ui::Icons::get(u"Utropstegn").pixmap(16, 16));
    return icon;
}

// The lease's index, with the warning while it has none.
void addLeaseIndex(ui::FormWindow& form, std::shared_ptr<ObjectState> s, QWidget* page)
{
    auto* group = new QGroupBox(QStringLiteral("Indeks i avtale"), &form);
    auto* h = new QHBoxLayout(group);
    auto* index = new QLabel(group);
    index->setObjectName(QStringLiteral("avtaleIndeks"));
    auto* icon = warningIcon(group);
    QLabel* missing =
        warning(group, QStringLiteral("Obs! Indeks er ikke angitt i leieavtalen!"), "indeksMangler");
    h->addWidget(new QLabel(QStringLiteral("Indeks:"), group));
    h->addWidget(index);
    h->addWidget(icon);
    h->addWidget(missing);
    h->addStretch(1);
    form.addRow(group, page);
    QObject::connect(&form, &ui::FormWindow::refreshed, group, [s, index, icon, missing] {
        const double value = s->lease ? s->lease->real(L_A::INDEKS) : 0.0;
        const qint32 date = s->lease ? qint32(s->lease->number(L_A::INDEKS_DATO)) : 0;
        index->setText(ui::Picture(QStringLiteral("@n7.1B")).format(value).trimmed() + QStringLiteral("   ") +
                       ui::Picture(pictures::longDate).format(date).trimmed());
        icon->setVisible(value == 0);
        missing->setVisible(value == 0);
    });
}

// One cost rate: its rate with "Fra bygning", its yearly cost, and its VAT box (in the VAT group).
struct RateRow {
    const char* ratePrompt;
    const char* yearlyPrompt;
    const char* tip;
    const char* vatText;
    CostRate rate;
};

void addRates(ui::FormWindow& form, std::shared_ptr<ObjectState> s, QWidget* page)
{
    QPointer<ui::FormWindow> self(&form);
    const RateRow rows[] = {
        {"Kapitalkostnad m2:", "Kapitalkostnad per år:",
         "Hent kapitalkostnad fra bygning. Reguleres fra bygningens indeks til avtalens indeks",
         "Kapitalkostnad reguleres for mva", CostRate::Capital},
        {"Eiers FDV kostnader per m2:", "Eiers FDV kostnader per år:",
         "Hent FDV-kostnader, som angitt for bygning. Reguleres fra bygningens indeks til avtalens indeks",
         "Eiers FDV-kostnader reguleres for mva", CostRate::OwnersFdv},
        {"Leietaker FDV kostnader per m2:", "Leietakers FDV kostnad per år:",
         "Hent FDV-kostnader, som angitt for bygning, for leietaker. Reguleres fra bygningens indeks til "
         "avtalens indeks",
         "Leietakers FDV-kostnader reguleres for mva", CostRate::TenantsFdv},
    };
    auto* vatGroup = new QGroupBox(QStringLiteral("Ikke mva-pliktig leietaker!"), &form);
    vatGroup->setObjectName(QStringLiteral("ikkeMvaPliktig"));
    // The form puts its rows into a page's form layout: the group is such a page for its boxes.
    new QFormLayout(vatGroup);
    for (const RateRow& r : rows) {
        QLineEdit* rate = form.addEntry(QString::fromUtf8(r.ratePrompt), rateField(r.rate),
                                        {.picture = pictures::perSquareMetre, .page = page});
        const CostRate which = r.rate;
        // The button's own step does nothing: the rate is taken with the form's sources, after it.
        QAbstractButton* fromBuilding = form.addCompute(
            rate, {.text = QStringLiteral("Fra bygning"), .tip = QString::fromUtf8(r.tip), .push = true},
            [](Record&) {});
        QObject::connect(fromBuilding, &QAbstractButton::clicked, &form,
                         [self, s, which] { takeRates(*self, *s, RateTrigger::FromBuilding, which); });
        QLineEdit* yearly = form.addEntryBeside(rate, QString::fromUtf8(r.yearlyPrompt),
                                                yearlyCostField(r.rate), {.picture = pictures::amount});
        form.enableWhile(yearly, [which](ui::FormWindow& f) {
            return f.record().number(rateField(which)) == 0 || f.record().real(L_B::LEIET_AREAL) == 0;
        });
        onEntered(form, rate, rateField(r.rate), [self, s] { renew(*self, *s); });
        onEntered(form, yearly, yearlyCostField(r.rate), [self, s] { renew(*self, *s); });
        QCheckBox* vat = form.addCheck(QString::fromUtf8(r.vatText), vatFlagField(r.rate), vatGroup);
        QObject::connect(vat, &QCheckBox::clicked, &form,
                         [self, s, which] { takeRates(*self, *s, RateTrigger::VatFlagChanged, which); });
    }
    form.addRow(vatGroup, page);
    QLabel* liable = warning(&form, QStringLiteral("Mva-pliktig leietaker!"), "mvaPliktig");
    liable->setStyleSheet(QStringLiteral("color: #006000; font-weight: bold;"));
    form.addRow(liable, page);
    QObject::connect(&form, &ui::FormWindow::refreshed, vatGroup, [s, vatGroup, liable] {
        vatGroup->setVisible(!s->liable());
        liable->setVisible(s->liable());
    });
    const ui::Picture money(pictures::amount);
    form.addShownRow(
            QStringLiteral("Husleie:"),
            [money](ui::FormWindow& f) { return money.format(leaseObjectRent(f.record())).trimmed(); }, page)
        ->setObjectName(QStringLiteral("husleie"));
    form.addShownRow(
            QStringLiteral("Sum ialt:"),
            [money](ui::FormWindow& f) { return money.format(leaseObjectTotal(f.record())).trimmed(); }, page)
        ->setObjectName(QStringLiteral("sumIalt"));
}

// The leased-room form called by the rooms tab, answering what it answered.
QCoro::Task<> callLeasedRoomForm(std::shared_ptr<ui::Context> context, quint8 request)
{
    const ui::Callee inner(ids::FormLeieavtale_rom);
    const quint8 answer = co_await ui::call(context, inner, request);
    context->answer(answer);
}

QString roomArea(const QVariant& v)
{
    // A sum shows 0 as 0, not blank.
    return ui::Picture(QStringLiteral("@n13.1")).format(v).trimmed();
}

// The leased rooms of the lease object as stored.
ui::BrowseWindow* addRoomsTab(ui::FormWindow& form, std::shared_ptr<ObjectState> s, QWidget* page)
{
    QPointer<ui::FormWindow> self(&form);
    const ui::RowJoin room(Tables::Rom, ROM::ROM_KEY1, {L_R::BYGNING_NR, L_R::ROM_NR});
    ui::BrowseSpec desc;
    desc.procedure = lease::ids::FormLeieObjekt;
    desc.table = Tables::Leieavtale_rom;
    desc.orders = {{QString(), L_R::LEIEAVTALE_ROM_KEY}};
    desc.joins = {room};
    desc.icons = kLeasedRoomIcons;
    desc.filterEntry = false;
    const auto factor = [self] { return self ? self->record().decimal(L_B::BRUTTO_NETTO) : Decimal(); };
    const auto gross = [room, factor](const Record& r) { return leasedRoomGross(room.of(r), factor()); };
    desc.columns = {
        ui::shown(L_R::ROM_NR, QStringLiteral("Rom nr"), QStringLiteral("@s10")),
        room.column(ROM::ROMNAVN, QStringLiteral("Romnavn"), QStringLiteral("@s20")),
        ui::shown(L_R::LEIET_AREAL, QStringLiteral("Bruttoareal"), pictures::area)
            .computed([gross](const Record& r) { return QVariant(gross(r).area.toDouble()); })
            .withIcon(
                [gross](const Record& r) { return gross(r).source == LeasedRoomGross::Computed ? 5 : 0; })
            .withLook([gross](const Record& r, int role) -> QVariant {
                if (role == Qt::ForegroundRole && gross(r).source == LeasedRoomGross::Computed)
                    return QColor(Qt::blue);
                if (role == Qt::ToolTipRole && gross(r).source == LeasedRoomGross::Computed)
                    return QStringLiteral("Bruttoarealet er kalkulert");
                return {};
            }),
        room.column(ROM::NETTO_AREAL, QStringLiteral("Nettoareal"), pictures::area),
        ui::shown(L_R::LEIETAKERS_ANDEL, QStringLiteral("Andel %"), QStringLiteral("@n7.2B")),
        ui::shown(L_R::LEIET_AREAL, QStringLiteral("Leid areal"), pictures::area),
        ui::iconOnly(L_R::ROM_NR, [room](const Record& r) { return leasedRoomLook(room.of(r)).icon(0); }),
        ui::iconOnly(L_R::ROM_NR, [room](const Record& r) { return leasedRoomLook(room.of(r)).icon(1); }),
        ui::iconOnly(L_R::ROM_NR, [room](const Record& r) { return leasedRoomLook(room.of(r)).icon(2); }),
    };
    // After every return from the leased-room form the object takes its rooms' area.
    const ui::Callee inner(ids::FormLeieavtale_rom);
    desc.form = inner.available() ? ui::Callee(ui::Context::Procedure([self](std::shared_ptr<ui::Context> c) {
        if (self)
            self->setProperty("leaseRoomsChanged", true);
        return callLeasedRoomForm(c, c->Foresporsel());
    }))
                                  : inner;
    ui::BrowseWindow* list = form.addChildList(page, std::move(desc), [](const Record& o) {
        return QVariantList{o.value(L_B::AAR), o.value(L_B::AVTALE_NR), o.value(L_B::BYGNING_NR),
                            o.value(L_B::DEL)};
    });
    list->setObjectName(QStringLiteral("rom"));
    // Every column shows whole: the form grows to the list rather than hiding the icons.
    int columns = 0;
    for (int c = 0; c < list->model().columnCount(); ++c)
        columns += list->table()->columnWidth(c);
    list->table()->setMinimumWidth(columns + 2 * list->table()->frameWidth() +
                                   list->table()->verticalScrollBar()->sizeHint().width());
    auto* sums = new QLabel(page);
    sums->setObjectName(QStringLiteral("romSum"));
    list->addBelow(sums);
    // Nothing when the rooms cannot be read (told): the object's area is then left as it is.
    const auto total = [list, room, factor]() -> std::optional<LeasedRoomTotals> {
        LeasedRoomTotals t;
        if (!list->forEachRow([&](const Record& r) { t.add(r, room.of(r), factor()); }))
            return std::nullopt;
        return t;
    };
    const auto showSums = [sums, total] {
        const std::optional<LeasedRoomTotals> read = total();
        if (!read)
            return;
        const LeasedRoomTotals& t = *read;
        sums->setText(QStringLiteral("Sum:  nettoareal %1   bruttoareal %2   leid areal %3")
                          .arg(roomArea(t.net.toDouble()), roomArea(t.gross.toDouble()),
                               roomArea(t.leased.toDouble())));
    };
    QObject::connect(list, &ui::BrowseWindow::refreshed, sums, showSums);
    QTimer::singleShot(0, sums, showSums);
    QObject::connect(list, &ui::BrowseWindow::refreshed, &form, [self, s, total] {
        // Only after the leased-room form: the first reading shows the object as stored.
        if (!self || !self->property("leaseRoomsChanged").toBool())
            return;
        const std::optional<LeasedRoomTotals> t = total();
        if (!t)
            return;
        self->setProperty("leaseRoomsChanged", false);
        leaseObjectFromRooms(self->record(), t->leased);
        renew(*self, *s);
    });

    QPushButton* show = list->addButton(QStringLiteral("Rommet"), QStringLiteral("Vis data om rommet"));
    show->setEnabled(ui::isRegistered(property::ids::FormRom));
    QObject::connect(show, &QPushButton::clicked, list, [self, list] {
        const Record* r = list->currentRecord();
        if (!r || !self)
            return;
        const auto found = self->context()
                               .data()
                               .file(Tables::Rom)
                               .find(ROM::ROM_KEY1, {r->value(L_R::BYGNING_NR), r->value(L_R::ROM_NR)});
        if (!found)
            return;
        ui::callFrom(self, property::ids::FormRom, ui::Change, {*found});
    });

    // A room dragged from the buildings list's rooms is leased here, when it is of this object's building.
    new ui::DropTarget(list, ui::ownDrag({QStringLiteral("RomList")}), [self, list](const QMimeData& data) {
        if (!self || self->readOnly() || !ui::mayWrite(*list, kLeasedRoomRights))
            return;
        const QString romNr = ui::droppedText(data, {QStringLiteral("RomList")});
        const QString from = ui::droppedValue(&data, ui::kRoomBuildingDrag).value_or(QString());
        const Record& o = self->record();
        if (const auto refused = droppedRoomRefusal(from, o.text(L_B::BYGNING_NR))) {
            platform::messages().ask(*refused, QStringLiteral("Advarsel!"),
                                     platform::MessageIcon::Exclamation);
            return;
        }
        Record r = self->context().record(Tables::Leieavtale_rom);
        r.clear();
        r.set(L_R::AAR, o.value(L_B::AAR));
        r.set(L_R::AVTALE_NR, o.value(L_B::AVTALE_NR));
        r.set(L_R::BYGNING_NR, o.value(L_B::BYGNING_NR));
        r.set(L_R::DEL, o.value(L_B::DEL));
        r.set(L_R::ROM_NR, romNr);
        self->setProperty("leaseRoomsChanged", true);
        QPointer<ui::BrowseWindow> l(list);
        ui::callFrom(self, ids::FormLeieavtale_rom, ui::Insert, {r}, [l](quint8 answer) {
            if (l && answer == ui::Completed)
                l->refresh();
        });
    });
    auto* hint = new QLabel(QStringLiteral("Dra og slipp rom fra Tabell rom i Tabell bygning"), page);
    list->addBelow(hint);
    return list;
}

// The drawings of the object's building, by category.
void addDrawingsTab(ui::FormWindow& form, QWidget* page)
{
    auto* top = new QHBoxLayout;
    auto* category = new QComboBox(page);
    category->setObjectName(QStringLiteral("tegningKategori"));
    category->addItem(QStringLiteral("Alle"));
    category->addItems(shell::choiceLists().drawingCategories);
    category->setCurrentText(glo().Tegning_kategori.text());
    top->addWidget(new QLabel(QStringLiteral("Tegningskategori:"), page));
    top->addWidget(category);
    top->addStretch(1);
    form.addRow(top, page);
    ui::BrowseSpec desc;
    desc.procedure = lease::ids::FormLeieObjekt;
    desc.table = Tables::Tegninger;
    desc.orders = {{QString(), TEG::TEGNING_KEY2}};
    desc.filterEntry = false;
    desc.columns = {
        ui::shown(TEG::TEGNINGENS_NR, QStringLiteral("Tegningens nr"), QStringLiteral("@s20")),
        ui::shown(TEG::TEGNING_BETEGNELSE, QStringLiteral("Tegning betegnelse"), QStringLiteral("@s40")),
        ui::shown(TEG::MAALESTOKK, QStringLiteral("Målestokk"), QStringLiteral("@s10")),
        ui::shown(TEG::FILNAVN, QStringLiteral("Filnavn"), QStringLiteral("@s40"))};
    desc.rule = [](const Record& r) {
        const QString c = glo().Tegning_kategori.text().trimmed();
        return c.isEmpty() || c.compare(QLatin1String("Alle"), Qt::CaseInsensitive) == 0 ||
               Record::clipText(r.text(TEG::TEGNING_KATEGORI)).trimmed().compare(c, Qt::CaseInsensitive) == 0;
    };
    desc.primeRow = [](Record& r) { r.set(TEG::TEGNING_KATEGORI, glo().Tegning_kategori.text()); };
    desc.form = property::ids::FormTegning;
    ui::BrowseWindow* list = form.addChildList(
        page, std::move(desc), [](const Record& o) { return QVariantList{o.value(L_B::BYGNING_NR)}; });
    list->setObjectName(QStringLiteral("tegninger"));
    QObject::connect(category, &QComboBox::currentTextChanged, list, [list](const QString& text) {
        glo().Tegning_kategori = text;
        list->refresh();
    });
    QPointer<ui::BrowseWindow> l(list);
    QPushButton* open = list->addButton(QStringLiteral("Åpne tegning"), QStringLiteral("Åpne tegningen"));
    QObject::connect(open, &QPushButton::clicked, list, [l] {
        if (const Record* r = l ? l->currentRecord() : nullptr)
            shell::Aapne_fil_verb(QStringLiteral("Open"), Record::clipText(r->text(TEG::FILNAVN)).trimmed());
    });
}

// The conditions of the lease's tenant on the building in the lease's year, each with its measures.
class ConditionTree : public QTreeWidget {
public:
    ConditionTree(ui::FormWindow& form, std::shared_ptr<ObjectState> s, QWidget* parent)
        : QTreeWidget(parent), form_(&form), s_(std::move(s))
    {
        setObjectName(QStringLiteral("tilstander"));
        setHeaderHidden(true);
        setContextMenuPolicy(Qt::CustomContextMenu);
        connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
            QMenu menu(this);
            QAction* add = menu.addAction(QStringLiteral("&Ny"));
            QAction* change = menu.addAction(QStringLiteral("&Endre"));
            QAction* remove = menu.addAction(QStringLiteral("&Slett"));
            add->setEnabled(mayOpen(true));
            change->setEnabled(mayOpen(false));
            remove->setEnabled(mayOpen(false));
            QAction* chosen = menu.exec(viewport()->mapToGlobal(at));
            if (chosen == add)
                act(ui::Insert);
            else if (chosen == change)
                act(ui::Change);
            else if (chosen == remove)
                act(ui::Delete);
        });
        connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { act(ui::Change); });
        auto* expand = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Right), this);
        expand->setContext(Qt::WidgetShortcut);
        connect(expand, &QShortcut::activated, this, [this] {
            if (QTreeWidgetItem* i = currentItem())
                i->setExpanded(true);
        });
        auto* collapse = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Left), this);
        collapse->setContext(Qt::WidgetShortcut);
        connect(collapse, &QShortcut::activated, this, [this] {
            if (QTreeWidgetItem* i = currentItem())
                i->setExpanded(false);
        });
    }

    // Node kinds, in the item's user data.
    enum Kind { Root, Condition, Measure };

    void reload()
    {
        QSet<QString> expanded;
        for (int i = 0; topLevelItemCount() > 0 && i < topLevelItem(0)->childCount(); ++i)
            if (topLevelItem(0)->child(i)->isExpanded())
                expanded.insert(topLevelItem(0)->child(i)->data(0, Qt::UserRole + 1).toString());
        const QString current =
            currentItem() ? currentItem()->data(0, Qt::UserRole + 1).toString() : QString();
        clear();
        auto* root = new QTreeWidgetItem(this, {QStringLiteral("Tilstander")});
        root->setIcon(0, ui::Icons::get(u"Folder"));
        root->setData(0, Qt::UserRole, Root);
        root->setData(0, Qt::UserRole + 1, QStringLiteral("root"));
        root->setExpanded(true);
        setCurrentItem(root);
        if (!s_->lease || !form_)
            return;
        data::DataLayer& layer = form_->context().data();
        data::RowSet conditions;
        conditions.key = TIS::TILSTAND_KEY9;
        conditions.range = {s_->lease->value(L_A::LEIETAKER_NR), s_->lease->value(L_A::AAR)};
        conditions.where = {
            {TIS::BYGNING_NR, data::Condition::Equal, form_->record().value(L_B::BYGNING_NR)}};
        data::FileManager& tis = layer.file(Tables::Tilstand);
        // A failed read is reported by the data layer; the tree then shows what it has, and the window stays.
        const auto conditionRows =
            tis.rows(conditions, {TIS::AAR, TIS::NUMMER, TIS::KORT_BESKRIVELSE, TIS::UTFORT_DATO,
                                  TIS::TILTAK_BESTILT_DATO, TIS::TILTAK_VURDERT_DATO});
        if (!conditionRows)
            return;
        for (const QVariantList& c : *conditionRows) {
            auto* node = new QTreeWidgetItem(root, {QStringLiteral("Tilstand %1-%2 %3")
                                                        .arg(c[0].toString().trimmed(), c[1].toString(),
                                                             Record::clipText(c[2].toString()).trimmed())});
            node->setIcon(0, stateIcon(c[3].toInt(), c[4].toInt(), c[5].toInt()));
            node->setData(0, Qt::UserRole, Condition);
            const QString id = QStringLiteral("T:%1:%2").arg(c[0].toString(), c[1].toString());
            node->setData(0, Qt::UserRole + 1, id);
            node->setData(0, Qt::UserRole + 2, c[0]);
            node->setData(0, Qt::UserRole + 3, c[1]);
            data::RowSet measures;
            measures.key = TIT::TILTAK_KEY7;
            measures.range = {c[0], c[1]};
            const auto measureRows = layer.file(Tables::Tiltak)
                                         .rows(measures, {TIT::AAR, TIT::NUMMER, TIT::TILTAK_BESTILT_DATO,
                                                          TIT::UTFORT_DATO, TIT::TILTAK_VURDERT_DATO});
            if (!measureRows)
                return;
            for (const QVariantList& m : *measureRows) {
                auto* leaf =
                    new QTreeWidgetItem(node, {QStringLiteral("Tiltak: %1-%2 Bestilt: %3 Ferdig: %4")
                                                   .arg(m[0].toString().trimmed(), m[1].toString(),
                                                        shortDate(m[2].toInt()), shortDate(m[3].toInt()))});
                leaf->setIcon(0, stateIcon(m[3].toInt(), m[2].toInt(), m[4].toInt()));
                leaf->setData(0, Qt::UserRole, Measure);
                leaf->setData(0, Qt::UserRole + 1,
                              QStringLiteral("M:%1:%2").arg(m[0].toString(), m[1].toString()));
                leaf->setData(0, Qt::UserRole + 2, m[0]);
                leaf->setData(0, Qt::UserRole + 3, m[1]);
                leaf->setData(0, Qt::UserRole + 4, c[0]);
                leaf->setData(0, Qt::UserRole + 5, c[1]);
            }
            node->setExpanded(expanded.contains(id));
        }
        for (QTreeWidgetItemIterator it(this); *it; ++it)
            if ((*it)->data(0, Qt::UserRole + 1).toString() == current)
                setCurrentItem(*it);
    }

    bool mayOpen(bool adding) const
    {
        const QTreeWidgetItem* i = currentItem();
        if (!i || !form_ || form_->request() == ui::View || !s_->lease)
            return false;
        const int kind = i->data(0, Qt::UserRole).toInt();
        if (adding)
            return ui::isRegistered(kind == Root ? fdv::ids::FormTilstand : fdv::ids::FormTiltak);
        if (kind == Root)
            return false;
        return ui::isRegistered(kind == Condition ? fdv::ids::FormTilstand : fdv::ids::FormTiltak);
    }

    void act(quint8 request)
    {
        QTreeWidgetItem* i = currentItem();
        if (!mayOpen(request == ui::Insert) || !i)
            return;
        data::DataLayer& layer = form_->context().data();
        const int kind = i->data(0, Qt::UserRole).toInt();
        const QString thisYear = QString::number(QDate::currentDate().year());
        ui::ProcedureId id = fdv::ids::FormTiltak;
        Record primed;
        if (request == ui::Insert && kind == Root) {
            id = fdv::ids::FormTilstand;
            primed = layer.record(Tables::Tilstand);
            primed.clear();
            primed.set(TIS::AAR, thisYear);
            primed.set(TIS::BYGNING_NR, form_->record().value(L_B::BYGNING_NR));
            primed.set(TIS::LEIETAKER_NR, s_->lease->value(L_A::LEIETAKER_NR));
        } else if (request == ui::Insert) {
            const QVariant year = i->data(0, Qt::UserRole + (kind == Condition ? 2 : 4));
            const QVariant number = i->data(0, Qt::UserRole + (kind == Condition ? 3 : 5));
            primed = layer.record(Tables::Tiltak);
            primed.clear();
            primed.set(TIT::AAR_TILSTAND, year);
            primed.set(TIT::NUMMER_TILSTAND, number);
            primed.set(TIT::AAR, year.toString().trimmed().isEmpty() ? thisYear : year.toString());
            primed.set(TIT::NUMMER, 0);
        } else {
            const QVariant year = i->data(0, Qt::UserRole + 2);
            const QVariant number = i->data(0, Qt::UserRole + 3);
            std::optional<Record> found =
                kind == Condition ? layer.file(Tables::Tilstand).find(TIS::TILSTAND_KEY1, {year, number})
                                  : layer.file(Tables::Tiltak).find(TIT::TILTAK_KEY1, {year, number});
            if (!found)
                return;
            id = kind == Condition ? fdv::ids::FormTilstand : fdv::ids::FormTiltak;
            primed = *found;
        }
        QPointer<ConditionTree> self(this);
        ui::callFrom(form_, id, request, {primed}, [self](quint8 answer) {
            if (self && answer == ui::Completed)
                self->reload();
        });
    }

private:
    static QString shortDate(qint32 day)
    {
        return day == 0 ? QString() : platform::dateOfDayNumber(day).toString(QStringLiteral("dd.MM.yy"));
    }
    static QIcon stateIcon(qint32 done, qint32 ordered, qint32 assessed)
    {
        if (done != 0)
            return ui::Icons::get(u"PointGreen");
        if (ordered != 0)
            return ui::Icons::get(u"PointYellow");
        if (assessed != 0)
            return ui::Icons::get(u"PointBlue");
        return ui::Icons::get(u"PointRed");
    }

    QPointer<ui::FormWindow> form_;
    std::shared_ptr<ObjectState> s_;
};

void addConditionsTab(ui::FormWindow& form, std::shared_ptr<ObjectState> s, QWidget* page)
{
    auto* tree = new ConditionTree(form, s, page);
    tree->setMinimumHeight(200);
    form.addRow(tree, page);
    auto* buttons = new QHBoxLayout;
    const std::pair<const char*, quint8> actions[] = {
        {"&Ny", ui::Insert}, {"&Endre", ui::Change}, {"&Slett", ui::Delete}};
    std::vector<QPushButton*> made;
    for (const auto& [text, request] : actions) {
        auto* b = new QPushButton(QString::fromUtf8(text), page);
        const quint8 r = request;
        QObject::connect(b, &QPushButton::clicked, tree, [tree, r] { tree->act(r); });
        buttons->addWidget(b);
        made.push_back(b);
    }
    buttons->addStretch(1);
    form.addRow(buttons, page);
    const auto follow = [tree, made] {
        made[0]->setEnabled(tree->mayOpen(true));
        made[1]->setEnabled(tree->mayOpen(false));
        made[2]->setEnabled(tree->mayOpen(false));
    };
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, follow);
    tree->reload();
    follow();
}

void buildLeaseObjectForm(ui::FormWindow& form, std::shared_ptr<ObjectState> s)
{
    QPointer<ui::FormWindow> self(&form);
    data::DataLayer& layer = form.context().data();
    Record& o = form.record();
    s->read(layer, o);
    s->openedAar = o.text(L_B::AAR);
    s->openedAvtaleNr = o.number(L_B::AVTALE_NR);
    if (form.request() == ui::Insert) {
        // The building of the object's own number, never whatever building the caller last read.
        tell(primeLeaseObject(o, s->sources(), s->liable()));
    } else {
        s->snapshot = o;
    }
    s->rememberedFactor = o.decimal(L_B::BRUTTO_NETTO);

    // The lease, its tenant beside.
    QLineEdit* year = form.addEntry(QStringLiteral("År:"), L_B::AAR);
    QLineEdit* number = form.addEntryBeside(year, QStringLiteral("Avtale Nr:"), L_B::AVTALE_NR,
                                            {.picture = pictures::number});
    form.addPick(number, {.list = ids::SelectLeieavtaler,
                          .table = Tables::Leieavtale,
                          .tip = QStringLiteral("Tabell leieavtaler"),
                          .prime = {{L_B::AAR, L_A::AAR}, {L_B::AVTALE_NR, L_A::AVTALE_NR}},
                          .take = {{L_B::AAR, L_A::AAR}, {L_B::AVTALE_NR, L_A::AVTALE_NR}},
                          .takeWith =
                              [self, s](Record&, const Record&) {
                                  QTimer::singleShot(0, self, [self, s] {
                                      if (self)
                                          takeRates(*self, *s, RateTrigger::LeaseChanged);
                                  });
                              },
                          .check = L_A::LEIEAVTALE_KEY,
                          .blank = [](const Record& own) { return own.number(L_B::AVTALE_NR) == 0; }});
    form.addShown(number,
                  [s](ui::FormWindow&) {
                      return s->tenant ? Record::clipText(s->tenant->text(L_T::NAVN)) : QString();
                  })
        ->setObjectName(QStringLiteral("leietaker"));
    onEntered(form, year, L_B::AAR, [self, s] { takeRates(*self, *s, RateTrigger::LeaseChanged); });
    onEntered(form, number, L_B::AVTALE_NR, [self, s] { takeRates(*self, *s, RateTrigger::LeaseChanged); });

    // The building in two entries, its lookup, its name.
    QWidget* buildingRow = addBuildingNumber(form, s);
    QToolButton* pickBuilding = form.addPick(
        buildingRow, {.list = property::ids::SelectBygninger,
                      .table = Tables::Bygning,
                      .tip = QStringLiteral("Tabell bygninger"),
                      .prime = {{L_B::BYGNING_NR, BYG::BYGNING_NR}},
                      .take = {{L_B::BYGNING_NR, BYG::BYGNING_NR}},
                      .takeWith = [self, s](Record& own, const Record&) {
                          s->read(self->context().data(), own);
                          if (s->building) {
                              own.set(L_B::BRUTTO_NETTO, s->building->decimal(BYG::BRUTTO_NETTO_LEIE));
                              own.set(L_B::BRUTTO_AREAL, s->building->value(BYG::UTLEIBART_AREAL_BRUTTO));
                          }
                          leaseObjectAreaFromShare(own);
                          QTimer::singleShot(0, self, [self, s] {
                              if (self)
                                  takeRates(*self, *s, RateTrigger::BuildingChosen);
                          });
                      }});
    static_cast<void>(pickBuilding);
    form.addShown(buildingRow,
                  [s](ui::FormWindow&) {
                      return s->building ? Record::clipText(s->building->text(BYG::BYGGNAVN)) : QString();
                  })
        ->setObjectName(QStringLiteral("byggnavn"));

    QLineEdit* part = form.addEntry(QStringLiteral("Del:"), L_B::DEL);
    QComboBox* parts = addPartChoice(form, part, s);
    QLineEdit* partName =
        form.addEntryBeside(parts, QString(), L_B::DEL_BETEGNELSE, {.picture = QStringLiteral("@s30")});
    onEntered(form, part, L_B::DEL, [self, s] { renew(*self, *s); });
    const auto hasBuilding = [](ui::FormWindow& f) {
        return !f.record().text(L_B::BYGNING_NR).trimmed().isEmpty();
    };
    for (QWidget* w : std::initializer_list<QWidget*>{part, parts, partName})
        form.enableWhile(w, hasBuilding);

    QLineEdit* gab = form.addEntry(QStringLiteral("GAB-nr:"), L_B::GAB_NR);
    QToolButton* pickProperty = form.addPick(
        gab, {.list = property::ids::SelectEiendom,
              .table = Tables::Eiendom,
              .tip = QStringLiteral("Tabell eiendommer"),
              .prime = {{L_B::GAB_NR, EIE::GAB_NR}},
              .take = {{L_B::GAB_NR, EIE::GAB_NR}},
              .check = EIE::EIENDOM_KEY,
              .blank = [](const Record& own) { return own.text(L_B::GAB_NR).trimmed().isEmpty(); }});
    form.addShown(gab, [s](ui::FormWindow&) {
        return s->property ? Record::clipText(s->property->text(EIE::EIENDOMMENS_NAVN)) : QString();
    });
    onEntered(form, gab, L_B::GAB_NR, [self, s] { renew(*self, *s); });
    for (QWidget* w : std::initializer_list<QWidget*>{gab, pickProperty})
        form.enableWhile(w, [hasBuilding](ui::FormWindow& f) { return !hasBuilding(f); });

    QWidget* general = form.addPage(QStringLiteral("Leieobjekt"));
    addLeaseIndex(form, s, general);

    QLineEdit* factor = form.addEntry(QStringLiteral("Brutto/nettofaktor (leiefaktor):"), L_B::BRUTTO_NETTO,
                                      {.picture = pictures::factor, .page = general});
    QAbstractButton* factorFromBuilding =
        form.addCompute(factor,
                        {.icon = QStringLiteral("Kalkulator"),
                         .tip = QStringLiteral("Sett leiefaktor med verdier fra bygning")},
                        [s](Record& r) {
                            if (s->building)
                                r.set(L_B::BRUTTO_NETTO, s->building->decimal(BYG::BRUTTO_NETTO_LEIE));
                            leaseObjectAreaFromShare(r);
                        });
    auto* factorIcon = warningIcon(&form);
    QLabel* factorWarning =
        warning(&form, QStringLiteral("Obs! Leiefaktor er ikke lik leiefaktor for bygget"), "leiefaktorUlik");
    form.addBeside(factor, factorIcon);
    form.addBeside(factor, factorWarning);

    QLineEdit* gross = form.addEntry(QStringLiteral("Brutto utleibart areal:"), L_B::BRUTTO_AREAL,
                                     {.picture = pictures::wideArea, .page = general});
    QAbstractButton* grossFromBuilding = form.addCompute(
        gross,
        {.icon = QStringLiteral("Kalkulator"),
         .tip = QStringLiteral("Kalkuler brutto utleibart areal fra bygning")},
        [s](Record& r) {
            const double area = s->building ? s->building->real(BYG::UTLEIBART_AREAL_BRUTTO) : 0.0;
            if (area == 0) {
                platform::messages().ask(QStringLiteral("Utleibart bruttoareal ikke registrert!"),
                                         kObjectTitle, platform::MessageIcon::Exclamation);
                return;
            }
            r.set(L_B::BRUTTO_AREAL, area);
            leaseObjectAreaFromShare(r);
        });
    QLineEdit* share = form.addEntry(QStringLiteral("Leietakers andel av bygget i %:"), L_B::LEIETAKERS_ANDEL,
                                     {.picture = QStringLiteral("@n7.2"), .page = general});
    QLineEdit* leased = form.addEntry(QStringLiteral("Leieareal brutto:"), L_B::LEIET_AREAL,
                                      {.picture = pictures::wideArea, .page = general});
    QAbstractButton* fromRooms = form.addCompute(
        leased,
        {.text = QStringLiteral("Fra rom"),
         .tip = QStringLiteral("Kalkuler areal fra leieavtale rom"),
         .push = true},
        [self](Record& r) {
            Summer_leieobjekt(self->context().data(), r, r.text(L_B::AAR), r.number(L_B::AVTALE_NR),
                              r.text(L_B::BYGNING_NR), r.text(L_B::DEL));
            leaseObjectShareFromArea(r);
        });
    QPushButton* updateRoomsButton = new QPushButton(QStringLiteral("Oppdater leieareal for rom"), &form);
    updateRoomsButton->setObjectName(QStringLiteral("oppdaterRom"));
    form.addBeside(leased, updateRoomsButton);
    form.enableWhile(updateRoomsButton, [s](ui::FormWindow& f) { return s->keyAsStored(f.record()); });
    onEntered(form, gross, L_B::BRUTTO_AREAL, [self, s] {
        leaseObjectAreaFromShare(self->record());
        renew(*self, *s);
    });
    onEntered(form, share, L_B::LEIETAKERS_ANDEL, [self, s] {
        leaseObjectAreaFromShare(self->record());
        renew(*self, *s);
    });
    onEntered(form, leased, L_B::LEIET_AREAL, [self, s] {
        leaseObjectShareFromArea(self->record());
        renew(*self, *s);
    });
    form.addCheck(QStringLiteral("Felleskostnad"), L_B::FELLESKOSTNAD, general)
        ->setToolTip(QStringLiteral("Skal denne del belastes for felleskostnader?"));
    addRates(form, s, general);
    auto* send = new QPushButton(ui::Icons::get(u"Sendto"), QStringLiteral("Til bygning"), &form);
    send->setObjectName(QStringLiteral("tilBygning"));
    send->setToolTip(QStringLiteral(
        "Sett kapitalkostnad og FDV-kostnad per m2 for bygningen lik kostnadene i leieobjektet"));
    auto* sendRow = new QHBoxLayout;
    sendRow->addWidget(send);
    sendRow->addStretch(1);
    form.addRow(sendRow, general);
    form.enableWhile(send, hasBuilding);

    QWidget* roomsPage = form.addPage(QStringLiteral("Rom"));
    ui::BrowseWindow* rooms = addRoomsTab(form, s, roomsPage);
    QWidget* drawings = form.addPage(QStringLiteral("Tegninger"));
    addDrawingsTab(form, drawings);
    QWidget* conditions = form.addPage(QStringLiteral("Tilstander"));
    addConditionsTab(form, s, conditions);
    form.addRegistration();

    QPointer<ui::BrowseWindow> roomList(rooms);
    onEntered(form, factor, L_B::BRUTTO_NETTO, [self, s, roomList] {
        leaseObjectAreaFromShare(self->record());
        renew(*self, *s);
        askRentFactor(*self, *s, roomList);
    });
    QObject::connect(factorFromBuilding, &QAbstractButton::clicked, &form, [self, s, roomList] {
        renew(*self, *s);
        askRentFactor(*self, *s, roomList);
    });
    QObject::connect(updateRoomsButton, &QPushButton::clicked, &form, [self, s, roomList] {
        self->takeOverEntry();
        updateRooms(*self, *s, roomList);
    });
    QObject::connect(send, &QPushButton::clicked, &form, [self, s] {
        if (!self->takeOverEntry())
            return;
        sendRatesToBuilding(self->context().data(), self->record(), s->lease ? &*s->lease : nullptr,
                            {self->request() == ui::View, ui::formEnvironment().rights});
        renew(*self, *s);
    });
    // The compute buttons change the record; what follows from it follows.
    for (QAbstractButton* b : {grossFromBuilding, fromRooms})
        QObject::connect(b, &QAbstractButton::clicked, &form, [self, s] { renew(*self, *s); });

    QObject::connect(&form, &ui::FormWindow::refreshed, &form,
                     [self, s, factorIcon, factorWarning, roomsPage, conditions] {
                         const bool differs =
                             rentFactorDiffers(self->record(), s->building ? &*s->building : nullptr,
                                               s->part ? &*s->part : nullptr);
                         factorIcon->setVisible(differs);
                         factorWarning->setVisible(differs);
                         QTabWidget* tabs = self->tabs();
                         // The rooms belong to the stored key: not while it is changed.
                         tabs->setTabEnabled(tabs->indexOf(roomsPage), s->keyAsStored(self->record()));
                         static_cast<void>(conditions);
                     });
    QObject::connect(&form, &ui::FormWindow::saved, &form, [self, s, roomList] {
        s->stored = true;
        s->snapshot = self->record();
        s->rememberedFactor = self->record().decimal(L_B::BRUTTO_NETTO);
        if (roomList)
            roomList->refresh();
        self->refreshControls();
        // Saved without closing, the object goes on as a change.
        if (!self->saveCloses())
            self->actionMessage()->setText(QStringLiteral("Posten vil bli endret"));
    });
    renew(form, *s);
}

// Once the form is closed: the leases it changed are summed again from their stored lease objects.
void sumLeasesAfter(ui::Context& context, const ObjectState& s)
{
    if (!s.stored)
        return;
    data::DataLayer& layer = context.data();
    const Record& o = context.record(Tables::Leieavtale_bygning);
    std::vector<std::pair<QString, qint64>> leases{{o.text(L_B::AAR), o.number(L_B::AVTALE_NR)}};
    if (!s.openedAar.trimmed().isEmpty() &&
        (data::compareNorwegian(s.openedAar, leases[0].first, true) != 0 ||
         s.openedAvtaleNr != leases[0].second))
        leases.emplace_back(s.openedAar, s.openedAvtaleNr);
    const WriteGate gate{false, ui::formEnvironment().rights};
    for (const auto& [aar, nr] : leases) {
        if (aar.trimmed().isEmpty() || nr == 0)
            continue;
        std::optional<Record> lease = layer.file(Tables::Leieavtale).find(L_A::LEIEAVTALE_KEY, {aar, nr});
        if (lease &&
            Summer_leieavtale(layer, *lease, aar, nr, Store::Yes, gate).status == TotalsOutcome::Refused)
            break;
    }
}

} // namespace

QCoro::Task<> FormLeieObjekt(std::shared_ptr<ui::Context> context)
{
    auto state = std::make_shared<ObjectState>();
    ui::FormSpec desc;
    desc.procedure = lease::ids::FormLeieObjekt;
    desc.title = kObjectTitle;
    desc.table = Tables::Leieavtale_bygning;
    desc.rightsName = kLeaseObjectRights;
    desc.changeText = QStringLiteral("Posten vil bli lagret");
    desc.keepPriming = true; // the caller's range: the lease, or the building
    desc.build = [state](ui::FormWindow& form) { buildLeaseObjectForm(form, state); };
    const auto keep = context;
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
    sumLeasesAfter(*keep, *state);
}

} // namespace eira::lease
