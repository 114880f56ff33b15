/*
 * Fills the window's tabs for the building's log, maintenance objects, service agreements,
 * conditions, measures, orders and investments. The builders put a key, columns, colours and row
 * rules into a BrowseSpec and move it into a sheet tab whose rows follow the highlighted building.
 * The maintenance tabs go through addFdvTab(), which can add a sum below the rows and hands back
 * the page, so a builder can hang filters or buttons on it. Conditions and measures share the
 * global Skjul_avsluttet, which their row rules read. The investments tab also starts the
 * depreciation run and reloads the window when the run returns.
 */
#include "property/BuildingsWindow.h"
#include "property/BuildingsWindowParts.h"
#include "property/CaseLog.h"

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
#include "ui/BrowseWindow.h"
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

#include <QDate>
#include <QPointer>
#include <QPushButton>

#include <array>
#include <optional>

namespace eira::property {

using data::Record;
using shell::glo;
namespace pictures = ui::pictures;

using buildingswindow::byBuilding;
using lease::warningDays;
using platform::RowColour;

namespace {

// A memo as the grey second line of its row: its start, on one line.
std::function<QVariant(const Record&)> memoLine(data::FieldRef memo)
{
    // The field reference is captured by value because the returned function outlives this call.
    // The text is cut to 255 characters first and its white space collapsed afterwards, so a long
    // memo can end up shorter than 255. For example "Bytt vindu", two line breaks and "Nord"
    // become "Bytt vindu Nord".
    return [memo](const Record& r) { return QVariant(r.text(memo).left(255).simplified()); };
}

// Whether the conditions and measures done are left out: one setting for both tabs, each with its box.
void addHideDone(ui::SheetPage& page)
{
    ui::FilterBar* bar = page.addFilterBar();
    bar->addCheck(shell::settings::Skjul_avsluttet.shared<bool>().labelled(QStringLiteral("Skjul avsluttet")),
                  {});
    bar->addStretch();
}

} // namespace

void BuildingsWindow::buildLog()
{
    data::DataLayer& layer = context().data();
    ui::BrowseSpec s = ui::tabList(Tables::Log, LOG::LOG_KEY3, property::ids::FormLog);
    s.deleteText = QStringLiteral("&Slett");
    s.icons = kLogIcons;
    s.columns = {
        ui::shown(LOG::AAR, QStringLiteral("År")),
        logDateColumn(layer),
        ui::shown(LOG::FRIST_HANDLING, QStringLiteral("Frist"), pictures::date).withIcon([](const Record& r) {
            return logDeadlineIcon(qint32(r.number(LOG::FRIST_HANDLING)),
                                   qint32(r.number(LOG::BEHANDLET_DATO)));
        }),
        ui::shown(LOG::HENDELSE, QStringLiteral("Hendelse")),
        ui::shown(LOG::IDENT, QStringLiteral("Ident")),
        ui::shown(LOG::BEHANDLET_DATO, QStringLiteral("Behandlet"), pictures::date)};
    // The day number and the warning days are asked for inside the function, not captured, so a
    // window left open past midnight colours its rows by the new day the next time the function
    // runs.
    s.rowColour = [](const Record& r) {
        return logRowLook(r, 0, platform::todayDayNumber(), warningDays()).colour;
    };
    // The log is bounded by two values, where the maintenance tabs use the building number alone.
    // The year is read each time this function runs, so the rows follow the log year in force
    // then, not the one from when the tab was built. The values go with LOG_KEY3, so the building
    // must stay before the year.
    ui::SheetPage* p = sheet()->addTab(QStringLiteral("Log"), std::move(s), [](const Record& b) {
        return QVariantList{b.value(BYG::BYGNING_NR), currentLogYear()};
    });
    ui::FilterBar* bar = p->addFilterBar();
    bar->addYear(caseLogYear(), {.widthChars = 8});
    bar->addStretch();
}

// An FDV tab: its rows now, its form once it is registered; some with one sum of their rows.
ui::SheetPage* BuildingsWindow::addFdvTab(const QString& caption, ui::BrowseSpec s, const QString& totalLabel,
                                          std::optional<data::FieldRef> total, bool always)
{
    ui::SheetPage* p = sheet()->addTab(caption, std::move(s), byBuilding);
    ui::BrowseWindow* list = p->list();
    // Tabs called without a total get no panel at all. The feed function is kept and run later, so
    // it takes its own copies of the label and of the field inside the optional; a reference to
    // these parameters would dangle by then.
    if (total)
        p->addTotals(
            {{totalLabel, 0, 0, false, pictures::amountTotal}},
            [this, list, totalLabel, field = *total](ui::TotalsPanel& panel) {
                // The sum starts afresh on each run, so a repeated run doesn't add to the previous
                // figure. Without a highlighted building no rows are read and the empty sum is
                // shown, which differs from refused rows, where the old figure is kept.
                fdv::CostTotal sum;
                if (buildings()->currentRecord())
                    if (!list->forEachRow([&](const Record& r) { sum.add(r, field); }))
                        return; // rows refused (told): the sums stay as they were shown
                panel.showValue(totalLabel, sum.whole());
            },
            always);
    return p;
}

void BuildingsWindow::buildFdvObjects()
{
    ui::BrowseSpec o =
        ui::tabList(Tables::Bygning_FDV_objekt, B_F::FDV_OBJEKT_KEY1, fdv::ids::FormBygning_FDV_objekt);
    o.columns = {ui::shown(B_F::ROM_NR, QStringLiteral("Rom nr")),
                 ui::shown(B_F::SERIENUMMER, QStringLiteral("Objekt ID"), QStringLiteral("@s20")),
                 ui::shown(B_F::BETEGNELSE, QStringLiteral("Betegnelse")),
                 ui::shown(B_F::NS3453, QStringLiteral("NS 3453")),
                 ui::shown(B_F::NS3454_KONTO, QStringLiteral("NS 3454")),
                 ui::shown(B_F::INSTALLERT_DATO, QStringLiteral("Installert dato"), pictures::date),
                 ui::shown(B_F::LEVETID, QStringLiteral("Levetid"), pictures::smallCount),
                 ui::shown(B_F::DRIFTSKOSTNAD, QStringLiteral("Driftskostnad"), QStringLiteral("@n9B"))};
    // Neither a label nor a field is passed, so this tab has no sum although it shows an operating
    // cost.
    addFdvTab(QStringLiteral("FDV-objekt"), std::move(o));

    ui::BrowseSpec s =
        ui::tabList(Tables::Serviceavtaler, SER::SERVICEAVTALE_KEY2, fdv::ids::FormServiceavtale);
    // The supplier is looked up by the agreement's LEVER_NR. The same join is listed in the spec
    // and gives the name in the text column, so the two places must keep using one object.
    const ui::RowJoin supplier(Tables::Lever, LEV::LEVER_KEY1, {SER::LEVER_NR});
    s.joins = {supplier};
    // The third column is bound to AVTALETEKST, but its upper line is computed as the supplier's
    // name, and the agreement text comes below it in grey. The caption names them in that order.
    s.columns = {
        ui::shown(SER::AAR, QStringLiteral("År")),
        ui::shown(SER::AVTALE_NR, QStringLiteral("Avtale"), QStringLiteral("@n14")).withLower(SER::LEVER_NR),
        ui::shown(SER::AVTALETEKST, QStringLiteral("Leverandør/avtaletekst"))
            .computed(supplier.field(LEV::NAVN))
            .withLower(SER::AVTALETEKST)
            .withGreyLines(),
        ui::shown(SER::KOSTNAD, QStringLiteral("Kostnad inkl. mva"), QStringLiteral("@n9B")),
        ui::shown(SER::TIL_DATO, QStringLiteral("Til dato"), pictures::date),
        ui::shown(SER::FRA_DATO, QStringLiteral("Fra dato"), pictures::date)};
    // Colours depend on today and on the warning days, both read per call, so neither a new day
    // nor a changed warning period needs the tab to be rebuilt.
    s.rowColour = [](const Record& r) {
        return fdv::serviceAgreementColour(r, platform::todayDayNumber(), warningDays());
    };
    // A new agreement is of this year, which numbers it.
    s.primeRow = [](Record& r) { r.set(SER::AAR, QString::number(QDate::currentDate().year())); };
    // The closing true is the `always` argument, which addFdvTab() hands on to addTotals(). The
    // other tabs with a sum leave it false.
    addFdvTab(QStringLiteral("Serviceavtaler"), std::move(s), QStringLiteral("Sum serviceavtaler:"),
              SER::KOSTNAD, true);
}

void BuildingsWindow::buildFdv()
{
    {
        // The first three tabs are built in blocks of their own, so the names `s` and `p` can be
        // reused and a spec that has been moved from can't slip into the next tab.
        ui::BrowseSpec s = ui::tabList(Tables::Tilstand, TIS::TILSTAND_KEY3, fdv::ids::FormTilstand);
        s.icons = fdv::kConditionIcons;
        // The first column is bound to the year only to have a field; it draws the state icon, and
        // the year itself is in the second column. Captions with a line break name the upper value
        // first and the lower one second, so a caption and its withLower() must be changed
        // together.
        s.columns = {
            ui::iconOnly(TIS::AAR, [](const Record& r) { return fdv::conditionStateIcon(r); }),
            ui::shown(TIS::AAR, QStringLiteral("År\nRom nr")).withLower(TIS::ROM_NR).withGreyLines(),
            ui::shown(TIS::PRIORITET, QStringLiteral("P"), QStringLiteral("@n1")).withLook(ui::greyText),
            ui::shown(TIS::KORT_BESKRIVELSE, QStringLiteral("Beskrivelse\nForslag tiltak"))
                .withLower(memoLine(TIS::FORSLAG_TILTAK), QStringLiteral("@s255"))
                .withGreyLines(),
            ui::shown(TIS::TILSTAND_INNMELDT_DATO, QStringLiteral("Meldt dato\nKost.overslag"),
                      pictures::date)
                .withLower(TIS::OVERSLAG_KOSTNADER, QStringLiteral("@n11B"))};
        // A date of 0 means not done. Such a row passes under either setting, while a row with a
        // date passes only when Skjul_avsluttet is 0. With the setting at 1, a condition with day
        // number 80000 is left out and one with 0 stays.
        s.rule = [](const Record& r) {
            return glo().Skjul_avsluttet == 0 || r.number(TIS::UTFORT_DATO) == 0;
        };
        s.rowColour = [](const Record& r) { return fdv::conditionColour(r); };
        s.primeRow = shell::primeThisYear(TIS::AAR);
        // The page is kept here because both the hide box and the notice below the list are added
        // to it.
        ui::SheetPage* p = addFdvTab(QStringLiteral("Tilstand"), std::move(s),
                                     QStringLiteral("Sum kostnadsoverslag:"), TIS::OVERSLAG_KOSTNADER);
        addHideDone(*p);
        p->addBelow(ui::holder(ui::row(withInfo(p, QStringLiteral("Obs! Ikke bestilte tilstander"))), p));
    }
    {
        ui::BrowseSpec s = ui::tabList(Tables::Tiltak, TIT::TILTAK_KEY3, fdv::ids::FormTiltak);
        s.icons = fdv::kMeasureIcons;
        // The room stands above the year here, the reverse of the conditions tab, and the caption
        // is turned round to match.
        s.columns = {
            ui::iconOnly(TIT::AAR, [](const Record& r) { return fdv::measureStateIcon(r); }),
            ui::shown(TIT::ROM_NR, QStringLiteral("Rom nr\nÅr")).withLower(TIT::AAR).withGreyLines(),
            ui::shown(TIT::KORT_BESKRIVELSE, QStringLiteral("Kort beskrivelse\nForslag tiltak"))
                .withLower(memoLine(TIT::FORSLAG_TILTAK), QStringLiteral("@s255"))
                .withGreyLines(),
            ui::shown(TIT::GRAD_TILSTAND, QStringLiteral("Tilst.grad\nKons.grad"))
                .withLower(TIT::GRAD_KONSEKVENS)
                .withGreyLines(),
            ui::shown(TIT::TILBUD_DATO, QStringLiteral("Tilbud dato\nUtført dato"), pictures::date)
                .withLower(TIT::UTFORT_DATO, pictures::date)
                .withLook(ui::greyText)
                .withGreyLines(),
            ui::shown(TIT::OVERSLAG_KOSTNADER, QStringLiteral("Kost.overslag"), QStringLiteral("@n11B"))
                .withLook(ui::greyText)};
        // This is the test of the conditions tab on the measure's own date. It must read the same
        // global, as the box on either tab stands for one setting.
        s.rule = [](const Record& r) {
            return glo().Skjul_avsluttet == 0 || r.number(TIT::UTFORT_DATO) == 0;
        };
        s.primeRow = shell::primeThisYear(TIT::AAR);
        addHideDone(*addFdvTab(QStringLiteral("Tiltak"), std::move(s),
                               QStringLiteral("Sum kostnadsoverslag:"), TIT::OVERSLAG_KOSTNADER));
    }
    {
        ui::BrowseSpec s = ui::tabList(Tables::Paalegg, P_L::PAALEGG_KEY2, fdv::ids::FormPaalegg);
        s.icons = fdv::kOrderIcons;
        // The icon is worked out from the same day and warning period as the row colour below, so
        // the two judge the deadline on equal terms.
        s.columns = {ui::shown(P_L::PAALEGG_NR, QStringLiteral("Pålegg nr"), QStringLiteral("@n9B"))
                         .withIcon([](const Record& r) {
                             return fdv::orderIcon(r, platform::todayDayNumber(), warningDays());
                         }),
                     ui::shown(P_L::ROM_NR, QStringLiteral("Rom nr\nSerienummer"))
                         .withLower(P_L::SERIENUMMER, QStringLiteral("@s20"))
                         .withGreyLines(),
                     ui::shown(P_L::UTSTEDER, QStringLiteral("Utsteder\nBeskrivelse"))
                         .withLower(memoLine(P_L::BESKRIVELSE), QStringLiteral("@s50"))
                         .withGreyLines(),
                     ui::shown(P_L::MOTTATT_DATO, QStringLiteral("Mottatt dato\nFrist dato"), pictures::date)
                         .withLower(P_L::FRIST_DATO, pictures::date)
                         .withGreyLines()};
        s.rowColour = [](const Record& r) {
            return fdv::orderColour(r, platform::todayDayNumber(), warningDays());
        };
        // Orders get neither a sum nor the hide box, and their spec sets no rule on a finished
        // date.
        addFdvTab(QStringLiteral("Pålegg"), std::move(s));
    }
    ui::BrowseSpec s = ui::tabList(Tables::Investeringer, INV::INVESTERINGER_KEY, fdv::ids::FormInvestering);
    s.deleteText = QStringLiteral("&Slett");
    s.columns = {ui::shown(INV::AAR, QStringLiteral("År")),
                 ui::shown(INV::BESKRIVELSE, QStringLiteral("Beskrivelse")),
                 ui::shown(INV::AKTIVERT_BELOP, QStringLiteral("Aktivert beløp"), pictures::amountTotal),
                 ui::shown(INV::NEDSKREVET_BELOP, QStringLiteral("Nedskr. beløp"), pictures::amountTotal),
                 ui::shown(INV::BOKFORT_BELOP, QStringLiteral("Bokført beløp"), pictures::amountTotal),
                 ui::shown(INV::NEDSKREVET_AAR, QStringLiteral("Til år")),
                 ui::shown(INV::NEDSKRIVINGSTID, QStringLiteral("Nedskr. tid"), pictures::smallCount),
                 ui::shown(INV::INDEKS_TYPE, QStringLiteral("INDEKS_TYPE")),
                 ui::shown(INV::DATO, QStringLiteral("Dato"), pictures::date),
                 ui::shown(INV::INDEKS, QStringLiteral("Indeks"), pictures::index)};
    // The list is needed afterwards for the depreciation button, so it is taken from the page that
    // addFdvTab() returns.
    ui::BrowseWindow* list = addFdvTab(QStringLiteral("Investeringer"), std::move(s),
                                       QStringLiteral("Sum bokført beløp:"), INV::BOKFORT_BELOP)
                                 ->list();
    QPushButton* writeDown = list->addButton(QStringLiteral("Utfør avskrivning"),
                                             QStringLiteral("Beregner avskrivning for dette bygget \n"
                                                            "eller hele bygningsmassen"));
    // The run writes what the investment form writes: the same rights, and nothing in view mode.
    const auto follow = [this, list, writeDown] {
        // All three must hold: the run is registered, a building is highlighted and the user may
        // write investments. If one fails, the button is disabled; with an empty buildings list,
        // for instance, the rights are not even asked for.
        writeDown->setEnabled(ui::isRegistered(fdv::ids::Avskrivning) && buildings()->currentRecord() &&
                              ui::mayWrite(*list, QStringLiteral("Investering")));
    };
    // The button is the connection's context object, so Qt drops the connection when the button is
    // destroyed and `follow` can't touch a deleted button.
    connect(buildings(), &ui::BrowseWindow::rowChanged, writeDown, follow);
    // Connecting doesn't run the function. Without this call the button would keep its initial
    // state until the highlighted building changed.
    follow();
    // The building goes in as the investment record the run reads, and the count comes back as the value
    // its call gives back.
    connect(writeDown, &QPushButton::clicked, this, [this] {
        // The building is fetched at the click, not remembered from when the button was enabled,
        // so the run gets the row highlighted now. With no row nothing is started.
        const Record* b = buildings()->currentRecord();
        if (!b)
            return;
        // This record is filled only in memory, as a carrier for the building number. It has the
        // investments table's layout because that is the record the run reads.
        Record primed(context().data().catalogue().table(Tables::Investeringer.id));
        primed.set(INV::BYGNING_NR, b->text(BYG::BYGNING_NR));
        // The answer can arrive after the window has been closed. The guarded pointer is null then
        // and the callback stops; a captured `this` would dangle.
        ui::callFrom(this, fdv::ids::Avskrivning, ui::NoRequest, {primed}, [self = QPointer(this)](quint8) {
            if (!self)
                return;
            // The run's answer code is ignored, so the message and the reload follow whatever it
            // was. A given-back value that isn't a number counts as 0.
            const int count = ui::takeGivenBack(self->context()).toInt();
            platform::messages().ask(fdv::depreciationDoneText(count));
            self->reload();
        });
    });
}

} // namespace eira::property
