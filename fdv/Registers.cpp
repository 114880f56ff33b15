#include "fdv/Registers.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "fdv/core/Conditions.h"
#include "fdv/core/FdvProcedureIds.h"
#include "fdv/core/Measures.h"
#include "lease/core/LeaseProcedureIds.h"
#include "lease/core/Leases.h"
#include "platform/core/DayNumber.h"
#include "shell/BuildingLookup.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "shell/SharedFilters.h"
#include "shell/SharedValues.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/DragIds.h"
#include "ui/FilterBar.h"
#include "ui/Icons.h"
#include "ui/ListDrops.h"
#include "ui/NamedPictures.h"
#include "ui/Picture.h"
#include "ui/ProcedureId.h"
#include "ui/RowJoin.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

#include <optional>

namespace eira::fdv {

namespace {

using data::Record;
using shell::glo;
namespace pictures = ui::pictures;

// The drag identifier of a condition: its MIME type is the program's own (kConditionMime).
const QString kConditionDrag = QStringLiteral("Tilstand");

// What a register window keeps besides the shared values: its tab, its own check box, the order and the row
// filter of its last refresh, and a dropped condition waiting for its new measure.
struct RegisterState {
    QTabBar* tabs = nullptr;
    bool notDone = false;
    RegisterOrder order;
    RegisterRead read;
    std::optional<std::pair<QString, qint32>> dropped;
};

RegisterFilters sharedFilters(const RegisterState& s, const QString& aar, const QString& konto)
{
    RegisterFilters f;
    f.year = aar;
    f.buildingNumber = glo().Bygning_nr.text();
    f.fromTenant = glo().Fra_leietaker.text();
    f.ident = glo().Ident.text();
    f.filter = glo().Filter.text();
    f.ownership = glo().Eierforhold.text();
    f.account = konto;
    f.responsibility = glo().Ansvar.text();
    f.priority = glo().Prioritet;
    f.notDone = s.notDone;
    return f;
}

// The rows a register reads, of what a join gives: shown as they come to view, a row at a time, since a
// register of a hundred thousand rows is never read whole.
struct RegisterJoins {
    ui::RowJoin tenant, order, object, room, building, property;
    RegisterJoins(data::FieldRef leietaker, data::FieldRef paalegg, data::FieldRef bygning,
                  data::FieldRef rom, data::FieldRef serienummer, data::FieldRef gab)
        : tenant(ui::RowJoin::eachRow(Tables::Leietakere, L_T::LEIETAKER_KEY, {leietaker})),
          order(ui::RowJoin::eachRow(Tables::Paalegg, P_L::PAALEGG_KEY1, {paalegg})),
          object(ui::RowJoin::eachRow(Tables::Bygning_FDV_objekt, B_F::FDV_OBJEKT_KEY1,
                                      {bygning, rom, serienummer})),
          room(ui::RowJoin::eachRow(Tables::Rom, ROM::ROM_KEY1, {bygning, rom})),
          building(ui::RowJoin::eachRow(Tables::Bygning, BYG::BYGNING_KEY1, {bygning})),
          property(ui::RowJoin::eachRow(Tables::Eiendom, EIE::EIENDOM_KEY, {gab})), leietaker_(leietaker),
          bygning_(bygning), rom_(rom), serienummer_(serienummer), gab_(gab)
    {}
    std::vector<ui::RowJoin> all() const { return {tenant, order, object, room, building, property}; }
    // "Leietaker": the tenant's name, else the property's.
    bool hasTenantName(const Record& r) const
    {
        const Record* t = tenant.of(r);
        return t && !Record::clipText(t->text(L_T::NAVN)).isEmpty();
    }
    QVariant tenantOrProperty(const Record& r) const
    {
        if (hasTenantName(r))
            return tenant.of(r)->value(L_T::NAVN);
        const Record* p = property.of(r);
        return p ? p->value(EIE::EIENDOMMENS_NAVN) : QVariant();
    }
    qint32 orderDate(const Record& r, data::FieldRef field) const
    {
        const Record* o = order.of(r);
        return o ? qint32(o->number(field)) : 0;
    }
    // Where the row stands: its GAB number, building, room and FDV object, one under the other.
    ui::Column placeColumn() const
    {
        return ui::shown(gab_, QStringLiteral("GAB nr\nBygning nr\nRom nr\nFDV-objekt ID"),
                         QStringLiteral("@s20"))
            .withLine(bygning_, QStringLiteral("@s11"))
            .withLine(rom_, QStringLiteral("@s20"))
            .withLine(serienummer_, QStringLiteral("@s50"));
    }
    // Whose it is and the names of where it stands: the tenant's (else the property's) name, the building's,
    // the room's and the FDV object's.
    ui::Column nameColumn() const
    {
        return ui::shown(leietaker_, QStringLiteral("Leietaker\nByggnavn\nRomnavn\nBetegnelse FDV-objekt"),
                         QStringLiteral("@s50"))
            .computed([j = *this](const Record& r) { return j.tenantOrProperty(r); })
            .withLine(building.field(BYG::BYGGNAVN), QStringLiteral("@s50"))
            .withLine(room.field(ROM::ROMNAVN), QStringLiteral("@s50"))
            .withLine(object.field(B_F::BETEGNELSE), QStringLiteral("@s50"));
    }

private:
    data::FieldRef leietaker_, bygning_, rom_, serienummer_, gab_;
};

// The text of the one-digit priority filter; blank for every priority.
ui::Binding<QString> priorityBinding()
{
    return {[] { return glo().Prioritet == 0 ? QString() : QString::number(glo().Prioritet); },
            [](const QString& t) { glo().Prioritet = quint8(t.trimmed().toInt()); }};
}

// The sum of the register's estimates over every row it shows, in one pass of the storage.
qint64 estimateSum(ui::BrowseWindow* list, data::FieldRef field)
{
    return registerSum(list->context().data().file(list->desc().table), list->rowsRead(), field);
}

// The heading of the name column follows the highlighted row: the tenant's name, or else the property's.
void followNameHeading(ui::BrowseWindow* list, const RegisterJoins& j, int column)
{
    QPointer<ui::BrowseWindow> self(list);
    QObject::connect(list, &ui::BrowseWindow::rowChanged, list, [self, j, column] {
        const Record* r = self->currentRecord();
        QString heading = self->desc().columns[size_t(column)].header;
        heading = heading.section(QLatin1Char('\n'), 1);
        const QString first =
            !r || j.hasTenantName(*r) ? QStringLiteral("Leietaker") : QStringLiteral("Eiendomsnavn");
        self->setColumnHeader(column, first + QLatin1Char('\n') + heading);
    });
}

// The prompt of a drag beside the list, with the information icon.
void addDragPrompt(ui::BrowseWindow* list, const QString& text)
{
    auto* prompt = new ui::FilterBar(list->contextPointer(), list);
    auto* icon = new QLabel(prompt);
    icon->setPixmap(ui::Icons::get(u"Info").pixmap(16, 16));
    prompt->addWidget(icon);
    prompt->addLabel(text);
    prompt->addStretch();
    list->addBelow(prompt);
}

// The tabs of the orders, above the list: a change of tab reads the list in its order.
QTabBar* addOrderTabs(ui::BrowseWindow* list, const QStringList& captions)
{
    auto* tabs = new QTabBar(list);
    for (const QString& c : captions)
        tabs->addTab(c);
    tabs->setObjectName(QStringLiteral("sortering"));
    list->addAbove(tabs);
    return tabs;
}

// A row of filters above the list: a value accepted there resets the window, and the list reads again.
ui::FilterBar* addResettingBar(ui::BrowseWindow* list, const std::function<void()>& reset)
{
    auto* bar = new ui::FilterBar(list->contextPointer(), list);
    list->addAbove(bar);
    QPointer<ui::BrowseWindow> self(list);
    QObject::connect(bar, &ui::FilterBar::changed, list, [self, reset] {
        reset();
        self->refresh();
    });
    return bar;
}

// "Filter:", the free text every list shares, in a row of filters.
void addFreeText(ui::FilterBar* bar)
{
    bar->addText(QStringLiteral("Filter:"), shell::sharedFilter(),
                 {.maxLength = 100, .widthChars = 30, .name = QStringLiteral("filter")});
}

// The filter bars of a register window, for its reset: the building's and the tenant's take turns.
struct RegisterBars {
    std::vector<ui::FilterBar*> all;
    ui::FilterBar* building = nullptr;
    ui::FilterBar* tenant = nullptr;

    ui::FilterBar* add(ui::FilterBar* bar)
    {
        all.push_back(bar);
        return bar;
    }
    void reset(bool tenantTab)
    {
        building->setVisible(!tenantTab);
        tenant->setVisible(tenantTab);
        for (ui::FilterBar* bar : all)
            bar->showValues();
    }
};

} // namespace

// The building's entry and the tenant's, in a row of filters: they take turns with the tab.
void addPlaceBars(ui::BrowseWindow* list, RegisterBars& bars, ui::FilterBar* row,
                  const std::function<void()>& reset, const QString& buildingLabel, const QString& tenantsTip)
{
    QPointer<ui::BrowseWindow> self(list);
    bars.building = bars.add(new ui::FilterBar(list->contextPointer(), list));
    // A building or tenant typed that does not exist is chosen from its list, not taken to show nothing.
    ui::FilterBar::LookupOptions building = shell::buildingNumberLookup(12, QStringLiteral("bygning"));
    building.unknownOpensList = true;
    bars.building->addLookup(shell::settings::Bygning_nr.shared<QString>().labelled(buildingLabel), building);
    row->addWidget(bars.building, 1);
    bars.tenant = bars.add(new ui::FilterBar(list->contextPointer(), list));
    shell::addTenantFilter(*bars.tenant, lease::ids::SelectLeietakere, tenantsTip,
                           QStringLiteral("Leietaker nr"), 12, true);
    row->addWidget(bars.tenant, 1);
    for (ui::FilterBar* inner : {bars.building, bars.tenant})
        QObject::connect(inner, &ui::FilterBar::changed, list, [self, reset] {
            reset();
            self->refresh();
        });
}

// "Prioritet:", the window's own check box of the rows not carried out, and "Vis farger".
void addPriorityBar(ui::BrowseWindow* list, RegisterBars& bars, RegisterState& state,
                    const std::function<void()>& reset, const QString& notDone, const QString& notDoneTip)
{
    ui::FilterBar* bar = bars.add(addResettingBar(list, reset));
    bar->addText(QStringLiteral("Prioritet:"), priorityBinding(),
                 {.maxLength = 1,
                  .widthChars = 2,
                  .tip = QStringLiteral("Prioritet"),
                  .name = QStringLiteral("prioritet"),
                  .pattern = QStringLiteral("[0-9]?")});
    bar->addCheck(notDone,
                  {[&state] { return state.notDone; }, [&state](const bool& on) { state.notDone = on; }},
                  {.tip = notDoneTip});
    bar->addCheck(shell::settings::Vis_farger.shared<bool>(),
                  {.tip = QStringLiteral("Vis farger på prioriteringer")});
    bar->addStretch();
}

// What both registers' descriptions hold: their orders chosen by rule at each refresh, with the row filter
// worked out once for the read, the shared free text, and the priority colours on alternating rows.
ui::BrowseSpec
registerSpec(const std::shared_ptr<RegisterState>& state, std::function<RegisterFilters()> filters,
             RegisterOrder (*orderOf)(int, const RegisterFilters&),
             RegisterRead (*readOf)(data::DataLayer&, const RegisterOrder&, const RegisterFilters&),
             const std::vector<data::KeyRef>& keys, data::FieldRef prioritet)
{
    ui::BrowseSpec desc;
    for (const data::KeyRef key : keys)
        desc.orders.push_back({QString(), key});
    desc.orderRule = [state, filters, orderOf, readOf](ui::Context& c) {
        const RegisterFilters f = filters();
        state->order = orderOf(state->tabs ? state->tabs->currentIndex() : 0, f);
        state->read = readOf(c.data(), state->order, f);
        return state->order.rule - 1;
    };
    desc.range = [state](ui::Context&) { return state->order.range; };
    // The free text is the register's own rule (its record, its building's, its tenants'), not the kit's
    // test of the row's texts: the entry is the window's (addFreeText).
    desc.narrow = [state](ui::Context&) {
        data::RowSet rows;
        rows.where = state->read.where;
        rows.holding = state->read.holding;
        return rows;
    };
    desc.filterEntry = false;
    desc.alternateRows = QColor(225, 255, 225);
    desc.rowColour = [prioritet](const Record& r) {
        return registerColour(int(r.number(prioritet)), glo().Vis_farger);
    };
    desc.loadOnOpen = false;
    return desc;
}

// A line of a column group that shows an icon alone.
QVariant noText(const Record&)
{
    return QVariant(QString());
}

// --- BrowTilstand ---

ui::BrowseWindow* conditionRegister(std::shared_ptr<ui::Context> context)
{
    if (Record::clipText(glo().Aar.text()).isEmpty())
        glo().Aar = QString::number(QDate::currentDate().year());
    auto state = std::make_shared<RegisterState>();
    const auto filters = [state] { return sharedFilters(*state, glo().Aar.text(), glo().Konto.text()); };
    const RegisterJoins j(TIS::LEIETAKER_NR, TIS::PAALEGG_NR, TIS::BYGNING_NR, TIS::ROM_NR, TIS::SERIENUMMER,
                          TIS::GAB_NR);

    // One order for each rule; the tab and the filters choose among them at each refresh.
    ui::BrowseSpec desc =
        registerSpec(state, filters, conditionOrder, conditionRead,
                     {TIS::TILSTAND_KEY1, TIS::TILSTAND_KEY3, TIS::TILSTAND_KEY3, TIS::TILSTAND_KEY9,
                      TIS::TILSTAND_KEY9, TIS::TILSTAND_KEY6, TIS::TILSTAND_KEY6, TIS::TILSTAND_KEY7,
                      TIS::TILSTAND_KEY7, TIS::TILSTAND_KEY8, TIS::TILSTAND_KEY1},
                     TIS::PRIORITET);
    desc.procedure = fdv::ids::BrowTilstand;
    desc.title = QStringLiteral("Tilstander");
    desc.table = Tables::Tilstand;
    desc.joins = j.all();
    desc.icons = kConditionRegisterIcons;
    desc.form = ids::FormTilstand;
    desc.primeRow = [state, filters](Record& r) { primeNewCondition(r, filters(), state->order); };
    // A new condition belongs to a year: "&Ny" waits for one, and does nothing should the year have gone
    // blank elsewhere since the list last looked.
    desc.insertWhen = [](const Record*) { return !Record::clipText(glo().Aar.text()).isEmpty(); };
    desc.insertWaits = QStringLiteral("Velg år først");
    desc.insertAction = [](ui::BrowseWindow& list) {
        if (!Record::clipText(glo().Aar.text()).isEmpty())
            list.insertRecord();
    };
    const qint32 today = platform::todayDayNumber();
    desc.columns = {
        ui::shown(TIS::NUMMER, QStringLiteral("Nummer\nFrist dato\nVurderes av\nPrioritet"),
                  QStringLiteral("@n7B"))
            .withIcon([](const Record& r) {
                return conditionRegisterStateIcon(
                    {qint32(r.number(TIS::UTFORT_DATO)), qint32(r.number(TIS::TILTAK_BESTILT_DATO)),
                     qint32(r.number(TIS::TILTAK_VURDERT_DATO)), qint32(r.number(TIS::AVSLUTTET_DATO))});
            })
            .withLine(noText)
            .withLineIcon([j, today](const Record& r) {
                const Record* b = j.building.of(r);
                return conditionDeadlineIcon(
                    {j.orderDate(r, P_L::FRIST_DATO), j.orderDate(r, P_L::UTBEDRET_DATO),
                     qint32(r.number(TIS::VURDERES_FRIST)), qint32(r.number(TIS::TILTAK_VURDERT_DATO)),
                     b ? b->text(BYG::EIERFORHOLD) : QString()},
                    today, lease::warningDays());
            })
            .withLine(TIS::VURDERES_AV_IDENT, QStringLiteral("@s10"))
            .withLine(TIS::PRIORITET, QStringLiteral("@n1")),
        j.placeColumn(),
        j.nameColumn(),
        ui::shown(TIS::TILSTAND_INNMELDT_DATO,
                  QStringLiteral("Innmeldt dato\nTilbud dato\nBestilt dato\nUtført dato"), pictures::date)
            .withLine(TIS::TILBUD_DATO, pictures::date)
            .withLine(TIS::TILTAK_BESTILT_DATO, pictures::date)
            .withLine(TIS::UTFORT_DATO, pictures::date),
        ui::shown(TIS::KORT_BESKRIVELSE,
                  QStringLiteral("Kort beskrivelse\nReferanse til log/forskrift\nForslag ansvar"),
                  QStringLiteral("@s50"))
            .withLine(TIS::LOV_FORSKRIFT, QStringLiteral("@s50"))
            .withLine(TIS::FORSLAG_ANSVAR, QStringLiteral("@s20")),
        ui::shown(TIS::OVERSLAG_KOSTNADER, QStringLiteral("Kostnadsoverslag\nHusleiekonsekvens"),
                  pictures::amount)
            .withLine(TIS::KONSEKVENS_HUSLEIE, pictures::amount),
    };

    ui::BrowseWindow* list = ui::listWindow(context, std::move(desc));
    QPointer<ui::BrowseWindow> self(list);

    // The reset: the building controls give way to the tenant's on the tenant tab, and every control shows
    // its value again.
    auto bars = std::make_shared<RegisterBars>();
    const std::function<void()> reset = [state, bars] {
        bars->reset(state->tabs->currentIndex() == kConditionTenantTab);
    };

    ui::FilterBar* first = bars->add(addResettingBar(list, reset));
    first->addYear(shell::settings::Aar.shared<QString>(),
                   {.widthChars = 5, .tip = QStringLiteral("År"), .name = QStringLiteral("aar")});
    addPlaceBars(list, *bars, first, reset, QStringLiteral("Bygning nr:"),
                 QStringLiteral("Tabell over leietakere"));
    ui::FilterBar* second = bars->add(addResettingBar(list, reset));
    // A combination box: the responsibility is chosen or typed, and blank filters nothing.
    second->addChoice(shell::values::Ansvar.shared<QString>(), kResponsibilities,
                      {.typedLength = 20, .name = QStringLiteral("ansvar")});
    second->addLookup(shell::values::Konto.shared<QString>(), {.maxLength = 4,
                                                               .widthChars = 5,
                                                               .tip = QStringLiteral("NS 3454 konto"),
                                                               .entryName = QStringLiteral("konto"),
                                                               .nameName = QStringLiteral("kontotekst"),
                                                               .list = ids::BrowNS3454,
                                                               .listTip = QStringLiteral("Tabell NS3454"),
                                                               .table = Tables::NS3454,
                                                               .key = N54::NS3454_KEY,
                                                               .code = N54::KONTO,
                                                               .name = N54::KONTOTEKST,
                                                               .unknownOpensList = true,
                                                               // an account's first digits filter
                                                               .partialBelow = 4});
    second->addChoice(shell::settings::Eierforhold.shared<QString>().labelled(QStringLiteral("Eierforhold")),
                      shell::choiceLists().ownershipKinds,
                      {.allFirst = true, .tip = QStringLiteral("Eierforhold")});
    addFreeText(second);
    addPriorityBar(list, *bars, *state, reset, QStringLiteral("Vis kun ikke utfort"),
                   QStringLiteral("Ikke utførte"));

    state->tabs = addOrderTabs(list, kConditionTabs);
    addDragPrompt(list, QStringLiteral("Dra og slipp tilstander til Tabell tiltak"));
    followNameHeading(list, j, 2);
    auto* sum = new QLabel(list);
    sum->setObjectName(QStringLiteral("sumKostnadsoverslag"));
    list->addBelow(sum);

    QObject::connect(state->tabs, &QTabBar::currentChanged, list, [self, reset] {
        reset();
        self->refresh();
    });
    QObject::connect(list, &ui::BrowseWindow::refreshed, list, [self, sum] {
        sum->setText(QStringLiteral("Sum kostnadsoverslag: ") +
                     self->sumText(TIS::OVERSLAG_KOSTNADER, estimateSum(self, TIS::OVERSLAG_KOSTNADER)));
    });

    // A condition dragged onto the measures: its year and number, under the program's own type.
    new ui::DragSource(list, kConditionDrag, [self]() -> QString {
        const Record* r = self ? self->currentRecord() : nullptr;
        if (!r)
            return {};
        glo().Tilstand_aar = r->text(TIS::AAR);
        glo().Tilstand_nummer = qint32(r->number(TIS::NUMMER));
        return QString::fromUtf8(conditionDragData(r->text(TIS::AAR), qint32(r->number(TIS::NUMMER))));
    });

    reset();
    list->refresh();
    return list;
}

// --- BrowTiltak ---

ui::BrowseWindow* measureRegister(std::shared_ptr<ui::Context> context)
{
    glo().Aar2 = measureRegisterYear(glo().Aar2.text(), glo().Aar.text(), QDate::currentDate().year());
    auto state = std::make_shared<RegisterState>();
    const auto filters = [state] {
        return sharedFilters(*state, glo().Aar2.text(), glo().Budsjettkonto.text());
    };
    const RegisterJoins j(TIT::LEIETAKER_NR, TIT::PAALEGG_NR, TIT::BYGNING_NR, TIT::ROM_NR, TIT::SERIENUMMER,
                          TIT::GAB_NR);
    context->caller = ui::procedureName(fdv::ids::BrowTiltak);

    ui::BrowseSpec desc =
        registerSpec(state, filters, measureOrder, measureRead,
                     {TIT::TILTAK_KEY1, TIT::TILTAK_KEY3, TIT::TILTAK_KEY3, TIT::TILTAK_KEY10,
                      TIT::TILTAK_KEY10, TIT::TILTAK_KEY8, TIT::TILTAK_KEY1},
                     TIT::PRIORITET);
    desc.procedure = fdv::ids::BrowTiltak;
    desc.title = QStringLiteral("Tiltak");
    desc.table = Tables::Tiltak;
    desc.joins = j.all();
    desc.icons = kMeasureRegisterIcons;
    desc.form = ids::FormTiltak;
    // A new measure belongs to a year: "&Ny" waits for one. Its click gives up a drop still waiting.
    desc.insertWhen = [](const Record*) { return !Record::clipText(glo().Aar2.text()).isEmpty(); };
    desc.insertWaits = QStringLiteral("Velg år først");
    desc.insertAction = [state](ui::BrowseWindow& list) {
        state->dropped.reset();
        if (!Record::clipText(glo().Aar2.text()).isEmpty())
            list.insertRecord();
    };
    // The condition of a drop, taken from the drop itself, is used once: by the new measure it started.
    desc.primeRow = [state, filters](Record& r) {
        primeNewMeasure(r, filters(), state->order, state->dropped);
        state->dropped.reset();
    };
    const qint32 today = platform::todayDayNumber();
    desc.columns = {
        ui::shown(TIT::KONTO, QStringLiteral("Konto\nNummer\nFrist\nPrioritet"), QStringLiteral("@s20"))
            .withLine(TIT::NUMMER, QStringLiteral("@n7B"))
            .withLineIcon([](const Record& r) {
                return measureRegisterStateIcon({qint32(r.number(TIT::UTFORT_DATO)),
                                                 qint32(r.number(TIT::TILTAK_BESTILT_DATO)),
                                                 qint32(r.number(TIT::TILTAK_VURDERT_DATO)), 0});
            })
            .withLine([j](const Record& r) { return QVariant(j.orderDate(r, P_L::FRIST_DATO)); },
                      pictures::date)
            .withLineIcon([j, today](const Record& r) {
                return measureWarningIcon(
                    {qint32(r.number(TIT::UTFORT_DATO)), j.orderDate(r, P_L::FRIST_DATO),
                     j.orderDate(r, P_L::UTBEDRET_DATO), qint32(r.number(TIT::VURDERES_FRIST)),
                     qint32(r.number(TIT::TILTAK_VURDERT_DATO)),
                     Record::clipText(r.text(TIT::KONTO)).isEmpty()},
                    today, lease::warningDays());
            })
            .withLine(TIT::PRIORITET, QStringLiteral("@n1B")),
        j.placeColumn(),
        j.nameColumn(),
        ui::shown(TIT::TILSTAND_INNMELDT_DATO,
                  QStringLiteral("Innmeldt dato\nKons.grad\nTiltak bestilt dato\nUtført dato"),
                  pictures::date)
            .withLine(TIT::GRAD_KONSEKVENS, QStringLiteral("@s1"))
            .withLine(TIT::TILTAK_BESTILT_DATO, pictures::date)
            .withLine(TIT::UTFORT_DATO, pictures::date),
        ui::shown(TIT::KORT_BESKRIVELSE,
                  QStringLiteral("Kort beskrivelse\nReferanse til log/forskrift\nForslag ansvar\nVurdert av"),
                  QStringLiteral("@s50"))
            .withLine(TIT::LOV_FORSKRIFT, QStringLiteral("@s50"))
            .withLine(TIT::FORSLAG_ANSVAR, QStringLiteral("@s20"))
            .withLine(TIT::TILTAK_VURDERT_AV_IDENT, QStringLiteral("@s10")),
        ui::shown(TIT::OVERSLAG_KOSTNADER, QStringLiteral("Beløp\nHusleiekonsekvens\nOppdrag nr"),
                  pictures::amount)
            .withLine(TIT::KONSEKVENS_HUSLEIE, pictures::amount)
            .withLine(TIT::OPPDRAG_NR, QStringLiteral("@s8")),
    };

    ui::BrowseWindow* list = ui::listWindow(context, std::move(desc));
    QPointer<ui::BrowseWindow> self(list);

    // The reset: the account of another year is dropped; the building controls give way to the tenant's on
    // the tenant tab.
    auto bars = std::make_shared<RegisterBars>();
    auto* godkjent = new QLabel(list);
    godkjent->setObjectName(QStringLiteral("godkjent"));
    const std::function<void()> reset = [self, state, bars, godkjent] {
        const std::optional<Record> account =
            self->context()
                .data()
                .file(Tables::Budsjett_aar)
                .find(BUA::BUDSJETT_AAR_KEY, {glo().Aar2.text(), glo().Budsjettkonto.text()});
        if (!account)
            glo().Budsjettkonto = QString();
        godkjent->setText(account ? QStringLiteral("Godkjent: ") +
                                        self->sumText(TIT::OVERSLAG_KOSTNADER, account->number(BUA::BELOP))
                                  : QStringLiteral("Godkjent:"));
        bars->reset(state->tabs->currentIndex() == kMeasureTenantTab);
    };

    ui::FilterBar* first = bars->add(addResettingBar(list, reset));
    first->addYear(shell::settings::Aar2.shared<QString>(),
                   {.widthChars = 5, .tip = QStringLiteral("År"), .name = QStringLiteral("aar")});
    // The accounts of the list's year: one typed that the year lacks is chosen from its budget.
    first->addLookup(shell::settings::Budsjettkonto.shared<QString>(),
                     {.maxLength = 20,
                      .widthChars = 12,
                      .tip = QStringLiteral("Budsjettkonto"),
                      .entryName = QStringLiteral("konto"),
                      .nameName = QStringLiteral("kontotekst"),
                      .list = ids::BrowBudsjett,
                      .listTip = QStringLiteral("Tabell budsjett"),
                      .table = Tables::Budsjett_aar,
                      .key = BUA::BUDSJETT_AAR_KEY,
                      .code = BUA::KONTO,
                      .name = BUA::TEKST,
                      .unknownOpensList = true,
                      .within = [] { return QVariantList{glo().Aar2.text()}; }});
    first->addWidget(godkjent);
    first->addStretch();
    ui::FilterBar* second = bars->add(addResettingBar(list, reset));
    addPlaceBars(list, *bars, second, reset, QStringLiteral("Bygning:"), QStringLiteral("Tabell leietakere"));
    second->addChoice(shell::values::Ansvar.shared<QString>(), QStringList{QString()} + kResponsibilities,
                      {.tip = QStringLiteral("Forelått ansvar")});
    addFreeText(second);
    addPriorityBar(list, *bars, *state, reset, QStringLiteral("Vis kun ikke utført"), QString());

    state->tabs = addOrderTabs(list, kMeasureTabs);
    addDragPrompt(list, QStringLiteral("Dra og slipp tilstander fra Tabell tilstander"));
    followNameHeading(list, j, 2);
    auto* totals = new ui::FilterBar(context, list);
    QLabel* sum = totals->addLabel(QString());
    sum->setObjectName(QStringLiteral("sumKostnadsoverslag"));
    QLabel* available = totals->addLabel(QString());
    available->setObjectName(QStringLiteral("disponibelt"));
    auto* warning = new QLabel(totals);
    warning->setObjectName(QStringLiteral("fare"));
    warning->setPixmap(ui::Icons::get(u"FARE").pixmap(16, 16));
    totals->addWidget(warning);
    totals->addStretch();
    list->addBelow(totals);

    QObject::connect(state->tabs, &QTabBar::currentChanged, list, [self, reset] {
        reset();
        self->refresh();
    });
    QObject::connect(list, &ui::BrowseWindow::refreshed, list, [self, sum, available, warning] {
        const qint64 total = [&] {
            const ui::WaitCursor wait;
            return estimateSum(self, TIT::OVERSLAG_KOSTNADER);
        }();
        const std::optional<Record> account =
            self->context()
                .data()
                .file(Tables::Budsjett_aar)
                .find(BUA::BUDSJETT_AAR_KEY, {glo().Aar2.text(), glo().Budsjettkonto.text()});
        const Disponibelt d = disponibelt(account ? account->number(BUA::BELOP) : 0, total);
        sum->setText(QStringLiteral("Sum kostnadsoverslag: ") +
                     self->sumText(TIT::OVERSLAG_KOSTNADER, total));
        available->setText(QStringLiteral("Disponibelt: ") + self->sumText(TIT::OVERSLAG_KOSTNADER, d.value));
        available->setStyleSheet(d.look == Disponibelt::Look::Red    ? QStringLiteral("color: red;")
                                 : d.look == Disponibelt::Look::Blue ? QStringLiteral("color: blue;")
                                                                     : QString());
        warning->setVisible(d.warning);
    });

    new ui::DropTarget(list, ui::ownDrag({kConditionDrag}), [self, state](const QMimeData& data) {
        const std::optional<QString> value = ui::droppedValue(&data, kConditionDrag);
        const auto condition = value ? conditionOfDrag(value->toUtf8()) : std::nullopt;
        if (!self || !condition || Record::clipText(glo().Aar2.text()).isEmpty() || self->mode() == ui::View)
            return;
        state->dropped = condition;
        self->insertRecord();
    });
    QObject::connect(list, &ui::ProcedureWindow::finished, list, [self] {
        if (self)
            self->context().caller.clear();
    });

    reset();
    list->refresh();
    return list;
}

QCoro::Task<> BrowTilstand(std::shared_ptr<ui::Context> context)
{
    ui::BrowseWindow* list = conditionRegister(std::move(context));
    co_await list->runModal();
}

QCoro::Task<> BrowTiltak(std::shared_ptr<ui::Context> context)
{
    ui::BrowseWindow* list = measureRegister(std::move(context));
    co_await list->runModal();
}

} // namespace eira::fdv
