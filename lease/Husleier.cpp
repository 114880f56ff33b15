/*
 * Runs the rent instalments window and the calculation of rents. The window's choices live in
 * shared globals and settings: lease, year, payment dates, tenant filter and index. The filter
 * bars write them, and the list's order, range and filter functions read them again at a refresh,
 * so a change takes effect by storing the value and then refreshing. Calculation goes through
 * runRentGeneration, both for the button that covers the active leases and for a single lease
 * through calculateLeaseRent. The panel below follows the highlighted row, and the invoice buttons
 * work on the chosen lease or on all.
 */
#include "lease/Husleier.h"

#include "data/Fields.h"
#include "data/KeptChanges.h"
#include "lease/RentInvoices.h"
#include "lease/RentRunSwitches.h"
#include "lease/core/Indexes.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "shell/SharedFilters.h"
#include "shell/SharedValues.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/EntryValidator.h"
#include "ui/FilterBar.h"
#include "ui/FormEnvironment.h"
#include "ui/Icons.h"
#include "ui/Layout.h"
#include "ui/NamedPictures.h"
#include "ui/ProcedureRegistry.h"
#include "ui/RowAction.h"
#include "ui/RunProgress.h"
#include "ui/TypedValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace eira::lease {

namespace {

using data::Record;
using shell::glo;
namespace pictures = ui::pictures;

// Used by the drop list and by the Indeks column alike, so that an index reads the same in both
// places.
const QString kIndexPicture = QStringLiteral("@n7.1B");
// An instalment's amount: thirteen positions with thousands grouped, blank when 0.
const QString kRentAmount = QStringLiteral("@n-13.B");

bool rentLeaseChosen()
{
    // Both parts are needed, since the lease is found by year and number together: year 2020 with
    // number 0 counts as no lease. The list's order, its range, new rows and the invoice buttons
    // all turn on this answer.
    return !glo().Avtale_aar.text().trimmed().isEmpty() && glo().Avtale_nr != 0;
}

// The tenant's name beside the chosen lease: blank without a lease, a note when the lease is gone.
QString chosenLeaseTenantName(data::DataLayer& layer)
{
    if (!rentLeaseChosen())
        return QString();
    const std::optional<Record> lease =
        layer.file(Tables::Leieavtale).find(L_A::LEIEAVTALE_KEY, {glo().Avtale_aar.text(), glo().Avtale_nr});
    if (!lease)
        return QStringLiteral("(finner ikke leieavtalen)");
    const std::optional<Record> tenant =
        layer.file(Tables::Leietakere).find(L_T::LEIETAKER_KEY, {lease->value(L_A::LEIETAKER_NR)});
    // A lease without a readable tenant gives a blank name, while a missing lease gives the note
    // above, so the user can tell the two apart.
    return tenant ? tenant->text(L_T::NAVN) : QString();
}

// A value in two columns, its date and the index under the others' indexes. Its type is not shown: the run
// is told the type of the value chosen, and two values alike in date and index regulate alike.
QString indexChoiceText(const IndexChoice& c)
{
    const QDate d = platform::dateOfDayNumber(c.date);
    QString index = ui::Picture(kIndexPicture).format(c.value);
    // Padded by blanks as wide as a digit, so that the indexes stand right-aligned in the list's font.
    for (qsizetype i = 0; i < index.size() && index[i] == QLatin1Char(' '); ++i)
        index[i] = QChar(0x2007);
    // A date that is not valid is replaced by ten figure spaces, one for each character of
    // dd.MM.yyyy, so that the index keeps roughly its place in the line.
    return (d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(10, QChar(0x2007))) +
           QStringLiteral("   ") + index;
}

// The index drop list: every type's values, the one the shared index and date name chosen.
struct IndexList {
    QComboBox* box;
    data::DataLayer* layer;
    // The rows of the box refer to this vector by position through their item data, so the two
    // must be filled together.
    std::vector<IndexChoice> choices = {};
    // Kept here because the shared globals hold just the date and the index, which several types
    // may have in common.
    QString chosenType = {};
    // The stored state of the index table at the last successful reading; fillIfStored compares
    // against it.
    data::StoredStamp readAt = {};

    // Rebuilds the box from storage and finds the value in the globals again. It leaves the
    // globals alone, so a reload cannot change which index the next run uses.
    void fill()
    {
        // The stamp is taken before the values are read. A value stored between the two steps then
        // leaves an older stamp behind, and the next activation reads again; taken afterwards, the
        // stamp would hide that value.
        const data::StoredStamp now = data::storedStamp(*layer, {Tables::Indeks});
        std::optional<std::vector<IndexChoice>> read = indexChoices(*layer);
        // Values that cannot be read (told) leave the list as it was.
        if (!read)
            return;
        readAt = now;
        choices = std::move(*read);
        box->clear();
        // The value chosen, under the type it was chosen in when that type still holds it.
        int current = -1;
        for (size_t i = 0; i < choices.size(); ++i) {
            box->addItem(indexChoiceText(choices[i]), int(i));
            const IndexChoice& c = choices[i];
            // The first match is kept unless a later one has the remembered type and the first has
            // not. If types A and B both hold the same date and 105.2, and B was chosen, row 0 is
            // taken for A and then replaced by row 1 for B.
            if (c.date == glo().Indeks_dato && c.value == glo().Indeks &&
                (current < 0 || (c.type == chosenType && choices[size_t(current)].type != chosenType)))
                current = int(i);
        }
        if (current >= 0) {
            box->setCurrentIndex(current);
            // Without a remembered type the first match supplies it, so the run is given a type
            // even when the index was set before this window opened.
            chosenType = choices[size_t(current)].type;
        } else if (glo().Indeks != 0 || glo().Indeks_dato != 0) {
            // A value set elsewhere that no type holds now: shown as it is, its type unknown.
            box->insertItem(0, indexChoiceText({QString(), glo().Indeks_dato, glo().Indeks}), -1);
            box->setCurrentIndex(0);
            chosenType.clear();
        } else {
            // No index and no date are set, so nothing is selected; otherwise the box would go on
            // showing the first value, which a combo box selects by itself when items are added to
            // an empty one.
            box->setCurrentIndex(-1);
            chosenType.clear();
        }
    }
    void fillIfStored()
    {
        // After a failed reading the old stamp still stands, so the next activation tries again.
        if (data::storedStamp(*layer, {Tables::Indeks}) != readAt)
            fill();
    }
    void choose(int at)
    {
        // The item data and not the row is the position in `choices`. When a value that no type
        // holds stands on top, the row at 3 carries 2, and the top row carries -1, which the test
        // below turns away without touching the globals.
        const int i = box->itemData(at).toInt();
        if (i < 0 || i >= int(choices.size()))
            return;
        // Date, index and type are set together from one choice; the run takes all three, and a
        // mixture would name a value that no type holds.
        glo().Indeks_dato = choices[size_t(i)].date;
        glo().Indeks = choices[size_t(i)].value;
        chosenType = choices[size_t(i)].type;
    }
};

// The panel under the list: the tenant and the lease text of the highlighted row.
struct RentPanel {
    // The labels belong to their parent widget. This struct just points at them, so it can be
    // copied into the handler that fills them.
    QLabel* tenantNumber = nullptr;
    QLabel* tenantName = nullptr;
    QLabel* leaseText = nullptr;
};

QCoro::Task<> chooseRentLease(QPointer<ui::BrowseWindow> list, QPointer<ui::FilterBar> bar)
{
    // The task goes on after its caller has dropped it, so list and bar come in as guarded
    // pointers and are tested before use.
    if (!list)
        co_return;
    // Holding the context here keeps it alive while the choice is open, even if the list window
    // goes away meanwhile.
    const std::shared_ptr<ui::Context> context = list->contextPointer();
    // The buffer's record is copied for its layout and then cleared, so that the choice is primed
    // by the lease's key alone and not by other fields left in the buffer.
    Record prime = context->data().record(Tables::Leieavtale);
    prime.clear();
    prime.set(L_A::AAR, glo().Avtale_aar.text());
    prime.set(L_A::AVTALE_NR, glo().Avtale_nr);
    const ui::Callee leases = ids::SelectLeieavtaler;
    const std::optional<Record> chosen = co_await ui::choose(context, leases, prime);
    // Tested again after the wait: the list may have closed, and a cancelled choice leaves the
    // earlier lease standing.
    if (!list || !chosen)
        co_return;
    glo().Avtale_aar = chosen->text(L_A::AAR);
    glo().Avtale_nr = qint32(chosen->number(L_A::AVTALE_NR));
    // The globals were changed behind the bar's back, so its entries must be told to show them;
    // the refresh then rereads the rows for the new lease.
    if (bar)
        bar->showValues();
    list->refresh();
}

} // namespace

RentRun runRentGeneration(QWidget* parent, data::DataLayer& layer, const RentRequest& request,
                          const WriteGate& gate)
{
    // Takes a run from start to report: progress window, calculation, message. The run's result
    // goes back to the caller, who decides what to refresh.
    ui::RunProgress shown(parent, QStringLiteral("Beregn husleie"), QStringLiteral("Beregner husleier …"));
    const RentProgress progress = [&shown](qint64 done, qint64 total, const QString& lease) {
        // `done` counts from 0, so the lease being worked on is number done + 1: at 0 of 12 the
        // text says "1 av 12". What tell answers is handed back to the calculation.
        return shown.tell(done, total,
                          lease.isEmpty() ? QString()
                                          : QStringLiteral("Beregner husleie for leieavtale %1 (%2 av %3)")
                                                .arg(lease)
                                                .arg(done + 1)
                                                .arg(total));
    };
    const RentRun run = Beregn_husleie(layer, request, gate, progress);
    // The progress window is finished before the report is asked about, so the message does not
    // compete with it.
    shown.finish();
    const QString report = rentRunReport(run);
    // A run with nothing to report ends without a message.
    if (!report.isEmpty())
        platform::messages().ask(report, QStringLiteral("Beregn husleie"),
                                 run.ok() ? platform::MessageIcon::Information
                                          : platform::MessageIcon::Exclamation);
    return run;
}

bool calculateLeaseRent(ui::ProcedureWindow& window, const data::Record& lease, const RentCalculation& run)
{
    // The index type comes from the lease and not from the drop list, since this call may come
    // from a window that has no such list. Year, index and index date come from the caller's
    // calculation.
    const RentRequest request{.indexDate = run.indexDate,
                              .leaseYear = lease.text(L_A::AAR),
                              .year = run.year,
                              .leaseNumber = lease.number(L_A::AVTALE_NR),
                              .index = run.index,
                              .indexType = lease.text(L_A::INDEKS_TYPE)};
    // The mode is given as not viewing whatever the calling window's mode is, which leaves the
    // user's rights as the part of the gate that varies.
    const WriteGate gate{.viewMode = false, .rights = ui::formEnvironment().rights};
    return runRentGeneration(&window, window.context().data(), request, gate).ok();
}

QCoro::Task<> BrowHusleier(std::shared_ptr<ui::Context> context)
{
    // The layer belongs to the context. The coroutine holds its context until the window has
    // closed, so the pointer stays good for the handlers below.
    data::DataLayer* layer = &context->data();

    ui::BrowseSpec desc;
    desc.procedure = lease::ids::BrowHusleier;
    desc.title = QStringLiteral("Tabell husleier");
    desc.table = Tables::Husleie;
    // The order rule answers with a position in this list: 0 for one lease's instalments, 1 for a
    // year's. Changing the sequence here means changing the rule too.
    desc.orders = {{QString(), H_L::HUSLEIE_KEY}, {QString(), H_L::HUSLEIE_KEY2}};
    // A chosen lease shows its instalments (of the year, when one is given); else the year's of every lease.
    desc.orderRule = [](ui::Context&) { return rentLeaseChosen() ? 0 : 1; };
    // The values must follow the fields of the key that the order rule picks, and so both test the
    // same condition. Lease 2020/15 with year 2024 gives {"2020", 15, "2024"}, without a year
    // {"2020", 15}, and without a lease just the year.
    desc.range = [](ui::Context&) {
        const QString year = glo().Aar.text();
        if (!rentLeaseChosen())
            return QVariantList{year};
        QVariantList range{glo().Avtale_aar.text(), glo().Avtale_nr};
        if (!year.trimmed().isEmpty())
            range << year;
        return range;
    };
    // The tenant filter that other windows leave behind, applied by the storage; shown above the list.
    desc.among = [](ui::Context&) -> std::optional<data::AmongValues> {
        // A blank filter must give no restriction at all; passing the blank on would ask for rows
        // with a blank tenant number.
        const QString tenant = glo().Fra_leietaker.text();
        if (tenant.trimmed().isEmpty())
            return std::nullopt;
        return data::AmongValues{H_L::LEIETAKER_NR, {tenant}};
    };
    // The dates are read from the globals for each row tested, so a new range needs a refresh and
    // no new rule.
    desc.rule = [](const Record& r) { return inPaymentRange(r, glo().Fra_dato, glo().Til_dato); };
    desc.filterText = shell::sharedFilter();
    desc.filterClearTip = QStringLiteral("Tøm filteret");
    desc.inPlace = true;
    desc.rightsName = kRentRights;
    // A new row starts with the values the list is ranged by. Without them it would be stored
    // outside the key range and vanish from the list at the next refresh.
    desc.primeRow = [](Record& r) {
        if (rentLeaseChosen()) {
            r.set(H_L::AAR, glo().Avtale_aar.text());
            r.set(H_L::AVTALE_NR, glo().Avtale_nr);
        }
        r.set(H_L::BETALINGSAAR, glo().Aar.text());
    };
    // Every column of a row is typed into in place.
    const auto typedIn = [](data::FieldRef field, QString header, QString picture) {
        ui::Column c = ui::shown(field, std::move(header), std::move(picture));
        c.editable = true;
        return c;
    };
    // Dates, the index and the amounts are typed as they are shown.
    const ui::EntryValidator::Range amounts{-2147483647.0, 2147483647.0};
    desc.columns = {
        typedIn(H_L::BETALINGSAAR, QStringLiteral("Bet.år"), QStringLiteral("@s4")),
        typedIn(H_L::BETALINGSDATO, QStringLiteral("Bet.dato"), pictures::date).typedAs(pictures::date),
        // The lease's year and number under one heading, each typed into in its own cell.
        typedIn(H_L::AAR, QStringLiteral("Avtale nr"), QStringLiteral("@s4")),
        typedIn(H_L::AVTALE_NR, QString(), QStringLiteral("@n9B"))
            .typedAs(QStringLiteral("@n9B"), ui::EntryValidator::Range{0, 999999999}),
        typedIn(H_L::LEIETAKER_NR, QStringLiteral("Leietaker nr"), QStringLiteral("@s10")),
        typedIn(H_L::PERIODE, QStringLiteral("Periode"), QStringLiteral("@s30")),
        typedIn(H_L::INDEKS, QStringLiteral("Indeks"), kIndexPicture)
            .typedAs(kIndexPicture, ui::EntryValidator::Range{0, 99999.9}),
        typedIn(H_L::INDEKS_DATO, QStringLiteral("Ind. dato"), pictures::date).typedAs(pictures::date),
        typedIn(H_L::KAPITALKOSTNAD, QStringLiteral("Kapitalkostnad"), kRentAmount)
            .typedAs(kRentAmount, amounts),
        typedIn(H_L::EIERS_FDV_KOSTNADER, QStringLiteral("Eiers FDV"), kRentAmount)
            .typedAs(kRentAmount, amounts),
        typedIn(H_L::LEIETAKERS_FDV_KOSTNADER, QStringLiteral("Leietaker FDV"), kRentAmount)
            .typedAs(kRentAmount, amounts),
        typedIn(H_L::BETALT_DATO, QStringLiteral("Bet. dato"), pictures::date).typedAs(pictures::date),
        typedIn(H_L::FAKTURAAAR, QStringLiteral("Faktura"), QStringLiteral("@s4")),
        typedIn(H_L::FAKTURANR, QStringLiteral("nr"), QStringLiteral("@s15")),
    };
    // The first load waits for the refresh at the end, when the handlers that fill the tenant's
    // name and the panel are connected; an earlier load would pass them by.
    desc.loadOnOpen = false;
    desc.updatesHiddenInView = true;
    ui::BrowseWindow* list = ui::listWindow(context, std::move(desc));
    const bool viewing = list->mode() == ui::View;

    // The year, the chosen lease and its tenant.
    auto* choice = new ui::FilterBar(context, list);
    ui::SharedValue<QString> year = shell::settings::Aar.shared<QString>();
    // The original binding is copied into the new store function before it is replaced. Calling
    // `year.value.store` from inside would make the function call itself without end.
    year.value.store = [aar = year.value, from = shell::settings::Fra_dato.binding<qint32>(),
                        to = shell::settings::Til_dato.binding<qint32>()](const QString& y) {
        // Leaving the entry with the same year must not reset the dates, or a range the user had
        // narrowed would be widened again.
        if (y.trimmed() == aar.load().trimmed())
            return;
        aar.store(y);
        // A new year shows the whole of it, however the range was narrowed.
        const int n = y.trimmed().toInt();
        // Year 2024 stores 1 January and 31 December 2024; a blank year or one that is no positive
        // number stores 0 for both.
        from.store(n > 0 ? platform::dayNumber(QDate(n, 1, 1)) : 0);
        to.store(n > 0 ? platform::dayNumber(QDate(n, 12, 31)) : 0);
    };
    choice->addYear(year,
                    {.widthChars = 5, .tip = QStringLiteral("Betalingsår"), .name = QStringLiteral("aar")});
    choice->addYear(
        shell::values::Avtale_aar.shared<QString>(),
        {.widthChars = 5, .tip = QStringLiteral("Leieavtalens år"), .name = QStringLiteral("avtaleAar")});
    // Number 0 stands for no lease and is shown as blank. The other way, a cleared entry converts
    // to 0, which drops the lease and turns the list to the year's instalments.
    const ui::Binding<QString> number{
        [] { return glo().Avtale_nr == 0 ? QString() : QString::number(glo().Avtale_nr); },
        [](const QString& n) { glo().Avtale_nr = n.trimmed().toInt(); }};
    // Nine digits at most, so the largest number, 999999999, fits a 32-bit integer when converted.
    // The column for the lease number has the same upper limit.
    choice->addText(QString(), number,
                    {.maxLength = 9,
                     .widthChars = 9,
                     .tip = QStringLiteral("Leieavtalens nummer"),
                     .name = QStringLiteral("avtaleNr"),
                     .pattern = QStringLiteral("\\d{0,9}")});
    auto* pick = new QToolButton(choice);
    pick->setText(QStringLiteral("..."));
    pick->setToolTip(QStringLiteral("Velg leieavtale"));
    pick->setObjectName(QStringLiteral("velgLeieavtale"));
    // The selection list is opened by its id, so the button is off when no window is registered
    // under it.
    pick->setEnabled(ui::isRegistered(ids::SelectLeieavtaler));
    choice->addWidget(pick);
    QLabel* leaseTenant = choice->addLabel(QString());
    leaseTenant->setObjectName(QStringLiteral("leietakerNavn"));
    choice->addStretch();
    list->addAbove(choice);

    // The payment-date range and the tenant filter, which other windows may have left set.
    auto* range = new ui::FilterBar(context, list);
    // These entries are bound to the same two settings that a change of year stores into, which is
    // why the range bar has to be shown anew after such a change.
    range->addDateEntry(shell::settings::Fra_dato.shared<qint32>(),
                        {.calendarTip = QStringLiteral("Velg fra dato"),
                         .clearTip = QStringLiteral("Ingen fra dato"),
                         .picture = ui::pictures::date});
    range->addDateEntry(shell::settings::Til_dato.shared<qint32>(),
                        {.calendarTip = QStringLiteral("Velg til dato"),
                         .clearTip = QStringLiteral("Ingen til dato"),
                         .picture = ui::pictures::date});
    QLineEdit* tenantFilter =
        shell::addTenantFilter(*range, ids::SelectLeietakere, QStringLiteral("Velg leietaker"),
                               QStringLiteral("Viser bare husleiene til denne leietakeren"), 12);
    auto* clearTenant = new QToolButton(range);
    clearTenant->setIcon(ui::Icons::get(u"RedCross"));
    clearTenant->setToolTip(QStringLiteral("Vis husleier for alle leietakere"));
    clearTenant->setObjectName(QStringLiteral("alleLeietakere"));
    range->addWidget(clearTenant);
    range->addStretch();
    list->addAbove(range);

    // The highlighted row's tenant and lease text, the dataset's common cost and the invoice options.
    auto* below = new QWidget(list);
    auto* panelBox = new QGroupBox(below);
    RentPanel panel;
    panel.tenantNumber = new QLabel(panelBox);
    panel.tenantNumber->setObjectName(QStringLiteral("panelLeietakerNr"));
    panel.tenantName = new QLabel(panelBox);
    panel.tenantName->setObjectName(QStringLiteral("panelLeietakerNavn"));
    panel.leaseText = new QLabel(panelBox);
    panel.leaseText->setObjectName(QStringLiteral("panelAvtaletekst"));
    // The entry is bound straight to the dataset's setting, so what is typed here changes the
    // setting itself and no instalment row.
    auto* cost =
        new ui::PictureEntry(QStringLiteral("@n8."), shell::settings::Felleskostnader.binding<QVariant>(),
                             panelBox, ui::EntryValidator::Range{0, 999999});
    cost->setObjectName(QStringLiteral("felleskostnader"));
    cost->setToolTip(QStringLiteral("Gjeldende felleskostnader for datasettet"));
    ui::layOut(
        panelBox,
        ui::form({{QStringLiteral("Leietaker:"), ui::row({panel.tenantNumber, {panel.tenantName, 1}})},
                  {QStringLiteral("Avtaletekst:"), panel.leaseText},
                  {QStringLiteral("Gjeldende beløp for felleskostnader:"), ui::row({cost, ui::stretch()})},
                  {QString(), specifyCapitalShareCheck(panelBox)},
                  {QString(), commonCostsOnAccountCheck(panelBox)}}));

    auto* generation = new QGroupBox(QStringLiteral("Beregn husleier"), below);
    auto* indexLabel = new QLabel(QStringLiteral("Indeks:"), generation);
    auto* index = new QComboBox(generation);
    index->setObjectName(QStringLiteral("indeks"));
    index->setToolTip(QStringLiteral("Gjeldende indeks og indeksdato"));
    indexLabel->setBuddy(index);
    auto* generate = new QPushButton(ui::Icons::get(u"BLANK.ICO"),
                                     QStringLiteral("Beregn husleie for ALLE aktive avtaler"), generation);
    generate->setObjectName(QStringLiteral("beregnAlle"));
    ui::layOut(generation, ui::column({ui::row({indexLabel, {index, 1}}), generate}));
    ui::layOut(below, ui::row({{panelBox, 1}, generation}).bare());
    list->addBelow(below);

    // The invoices and the exports, of the chosen lease or of all, with the shared free text.
    QPointer<ui::BrowseWindow> invoicing(list);
    // Without a chosen lease the answer is a blank year and number 0, which stands for all leases
    // in the calls below. Both branches build the same pair type, as the conditional expression
    // requires.
    const auto chosenLease = [] {
        return rentLeaseChosen() ? std::pair{QString(glo().Avtale_aar.text()), qint64(glo().Avtale_nr)}
                                 : std::pair{QString(), qint64(0)};
    };
    QObject::connect(list->addButton(QStringLiteral("Eksporter faktura"),
                                     QStringLiteral("Eksporter fakturaer til ascii-file"), u"BLANK.ICO"),
                     &QPushButton::clicked, list, [invoicing, layer, chosenLease] {
                         // The lease is worked out at the click, so the export follows what the
                         // bar holds then.
                         const auto [aar, nr] = chosenLease();
                         exportRentText(invoicing, *layer, aar, nr, glo().Filter.text(),
                                        invoicing ? invoicing->currentRecord() : nullptr);
                         // The pointer is tested again because the window may have gone while the
                         // export ran.
                         if (invoicing)
                             invoicing->refresh();
                     });
    QObject::connect(list->addButton(QStringLiteral("Eksporter faktura til MS Excel"),
                                     QStringLiteral("Eksporter fakturaer til ascii-file"), u"BLANK.ICO"),
                     &QPushButton::clicked, list, [invoicing, layer, chosenLease] {
                         const auto [aar, nr] = chosenLease();
                         exportRentWorkbook(invoicing, *layer, aar, nr, glo().Filter.text(),
                                            invoicing ? invoicing->currentRecord() : nullptr);
                         if (invoicing)
                             invoicing->refresh();
                     });
    QPushButton* produce =
        list->addButton(QStringLiteral("Produser faktura"),
                        QStringLiteral("Produser fakturaer til fakturafunksjon"), u"BLANK.ICO");
    // Producing invoices is shut off while viewing; the two export buttons are not tied to the
    // mode.
    produce->setEnabled(!viewing);
    QObject::connect(produce, &QPushButton::clicked, list, [invoicing, layer, chosenLease] {
        if (!invoicing)
            return;
        const auto [aar, nr] = chosenLease();
        // The row is copied out of the list first, so that it stays valid through the call even if
        // the list rereads its rows or closes.
        const std::optional<Record> current =
            invoicing->currentRecord() ? std::optional<Record>(*invoicing->currentRecord()) : std::nullopt;
        produceRentInvoices(invoicing, *layer, aar, nr, current ? &*current : nullptr,
                            invoicing->mode() == ui::View, readPaymentDeadline());
        if (invoicing)
            invoicing->refresh();
    });

    // The index values of every type; the type of the one chosen goes with it to the run. Values another
    // window or station stored show when the user comes back, as the rows do.
    auto indexes = std::make_shared<IndexList>(IndexList{.box = index, .layer = layer});
    indexes->fill();
    // Filling again on activation costs one comparison of stamps as long as the index table is
    // unchanged.
    QObject::connect(list, &ui::ProcedureWindow::activated, index, [indexes] { indexes->fillIfStored(); });
    // This signal comes from the user's choice and not from setCurrentIndex, so filling the box
    // does not write to the globals.
    QObject::connect(index, &QComboBox::activated, list, [indexes](int at) { indexes->choose(at); });
    const auto chosenType = [indexes] { return indexes->chosenType; };

    // Built anew for each run, so that it carries the window's mode and the rights as they are at
    // the click.
    const auto gate = [list] {
        return WriteGate{.viewMode = list->mode() == ui::View, .rights = ui::formEnvironment().rights};
    };
    // The common cost is a dataset setting: it is changed under the same rights as the instalments.
    const bool writable = ui::mayWrite(*list, kRentRights);
    generate->setEnabled(writable);
    cost->setReadOnly(!writable);

    QPointer<ui::FilterBar> choiceBar(choice);
    // The name goes to the shared value as well as the label, so other users of that value see the
    // tenant of the lease now chosen.
    const auto showChosen = [layer, leaseTenant] {
        glo().Leietaker_navn = chosenLeaseTenantName(*layer);
        leaseTenant->setText(glo().Leietaker_navn.text());
    };
    QObject::connect(choice, &ui::FilterBar::changed, list, [list, range] {
        // A new year has also stored new payment dates, so the range bar must show them before the
        // rows are read.
        range->showValues();
        list->refresh();
    });
    QObject::connect(range, &ui::FilterBar::changed, list, [list] { list->refresh(); });
    QObject::connect(pick, &QToolButton::clicked, list, [list, choiceBar] {
        // A cell being edited is committed first, since choosing another lease replaces the rows
        // under it.
        list->commitEdit();
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle.
        chooseRentLease(list, choiceBar);
    });
    QObject::connect(clearTenant, &QToolButton::clicked, list, [list, range, tenantFilter] {
        // The value is cleared in the globals, then shown in the bar, then used by the refresh. In
        // another order the entry or the rows would still reflect the old tenant.
        glo().Fra_leietaker = QString();
        range->showValues();
        list->refresh();
        tenantFilter->setFocus();
    });
    // Name and button are brought up to date on a refresh instead of in each handler, so changes
    // from the bars, the lease choice and the clear button are all covered.
    QObject::connect(list, &ui::BrowseWindow::refreshed, list, [showChosen, clearTenant] {
        showChosen();
        clearTenant->setEnabled(!glo().Fra_leietaker.text().trimmed().isEmpty());
    });
    // The panel shows one row: its lease and tenant are looked up by key, not joined to every row the list
    // covers (a year of a large portfolio).
    QObject::connect(list, &ui::BrowseWindow::rowChanged, list, [list, layer, panel] {
        // The lookups form a chain: no row gives no lease, no lease gives no tenant, and the
        // labels of what is missing are blanked. An emptied list therefore does not keep the
        // previous row's text.
        const Record* row = list->currentRecord();
        const std::optional<Record> l =
            row ? layer->file(Tables::Leieavtale)
                      .find(L_A::LEIEAVTALE_KEY, {row->value(H_L::AAR), row->value(H_L::AVTALE_NR)})
                : std::nullopt;
        const std::optional<Record> t =
            l ? layer->file(Tables::Leietakere).find(L_T::LEIETAKER_KEY, {l->value(L_A::LEIETAKER_NR)})
              : std::nullopt;
        panel.tenantNumber->setText(t ? t->text(L_T::LEIETAKER_NR) : QString());
        panel.tenantName->setText(t ? t->text(L_T::NAVN) : QString());
        panel.leaseText->setText(l ? l->text(L_A::AVTALETEKST) : QString());
    });
    QObject::connect(generate, &QPushButton::clicked, list, [list, layer, gate, chosenType] {
        // When the edited cell cannot be committed the run does not start, so it never calculates
        // while a typed value is still pending.
        if (!list->commitEdit())
            return;
        // The highlighted row, its lease and its tenant are the context's current records while the run goes.
        if (const Record* row = list->currentRecord()) {
            layer->record(Tables::Husleie) = *row;
            if (const auto l =
                    layer->file(Tables::Leieavtale)
                        .find(L_A::LEIEAVTALE_KEY, {row->value(H_L::AAR), row->value(H_L::AVTALE_NR)})) {
                layer->record(Tables::Leieavtale) = *l;
                if (const auto t = layer->file(Tables::Leietakere)
                                       .find(L_T::LEIETAKER_KEY, {l->value(L_A::LEIETAKER_NR)}))
                    layer->record(Tables::Leietakere) = *t;
            }
        }
        // Blank lease year and number 0 name no single lease, even if one is chosen above the
        // list: the button is for the active leases as a whole. The year, index and index date are
        // the shared ones, and the type is the one remembered by the drop list.
        const RentRequest request{.indexDate = glo().Indeks_dato,
                                  .leaseYear = {},
                                  .year = glo().Aar.text(),
                                  .leaseNumber = 0,
                                  .index = glo().Indeks,
                                  .indexType = chosenType()};
        runRentGeneration(list, *layer, request, gate());
        // The rows are read again whatever the run answered, since even one that ended early may
        // have stored instalments.
        list->refresh();
    });

    // Sets a least size and keeps a larger one: a window of 900 by 700 becomes 1100 by 700.
    list->resize(std::max(list->width(), 1100), std::max(list->height(), 600));
    // The first load of rows, held back until now by loadOnOpen; it also fills the tenant's name
    // and the state of the clear button through the refreshed signal.
    list->refresh();
    co_await list->runModal();
}

} // namespace eira::lease
