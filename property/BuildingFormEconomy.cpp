/*
 * Builds the building form's economy tab and two blocks of labels that depend on the totals of the
 * building's lists. The entries are bound to fields of the building's record, and the buttons
 * beside them exchange defaults with the dataset and the shell's globals or run the value
 * calculations. BuildingState carries the list totals that these parts share: the calculation
 * buttons read them when needed, and the label blocks recompute on a form refresh and on a change
 * of the totals. The user's index of the day lives in the shell's globals, not in the building's
 * record.
 */
#include "fdv/core/FdvProcedureIds.h"
#include "fdv/core/Grades.h"
#include "lease/core/LeaseProcedureIds.h"
#include "property/BuildingFormParts.h"
#include "property/FormParts.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "property/BuildingFormLists.h"
#include "property/core/AreaTotals.h"
#include "property/core/BuildingValues.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/ChoiceLists.h"
#include "shell/CodeTables.h"
#include "shell/Globals.h"
#include "ui/BoundControls.h"
#include "ui/Entries.h"
#include "ui/FormWindow.h"
#include "ui/NamedPictures.h"
#include "ui/OwnerPictures.h"
#include "ui/TypedValue.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>

#include <optional>

namespace eira::property {

using data::Record;

namespace pictures = ui::pictures;

namespace buildingform {

// The "..." of an index and its date, filled from the index list.
enum class IndexKind { Value, Capital, Rate };

// The kinds differ in what the index list starts from and what comes back. Value seeds the date
// alone, Rate seeds date and index type, and Capital seeds both and also takes the chosen type
// into the building. Index and date are taken together in all three, so a value does not end up
// with one index and the date of another.
ui::Pick indexPick(IndexKind kind, data::FieldRef index, data::FieldRef date)
{
    // The tip for the building's current index is told apart from those of the single values by
    // comparing field identities, since both come here as IndexKind::Value.
    ui::Pick pick{.list = lease::ids::BrowIndeks,
                  .table = Tables::Indeks,
                  .tip = kind == IndexKind::Rate            ? QStringLiteral("Velg indeks")
                         : index.field == BYG::INDEKS.field ? QStringLiteral("Tabell over indekser")
                                                            : QStringLiteral("Tabell indekser"),
                  .take = {{index, IND::INDEKS}, {date, IND::DATO}}};
    // Kept in the pick and run later, so kind and date are captured by value; a capture by
    // reference would dangle once this function has returned.
    pick.primeWith = [kind, date](Record& start, const Record& b) {
        shell::Globals& g = shell::glo();
        // The shared index type follows the building for all three kinds, even for Value, where it
        // is not put into the start record.
        g.Indeks_type = b.text(BYG::INDEKS_TYPE);
        start.set(IND::DATO, b.value(date));
        if (kind != IndexKind::Value)
            start.set(IND::INDEKS_TYPE, g.Indeks_type.text());
    };
    // The building has one index type field for all its values. Choosing an index of another type
    // for the capital cost therefore changes the type for the building as a whole, not for that
    // row alone.
    if (kind == IndexKind::Capital)
        pick.take.push_back({BYG::INDEKS_TYPE, IND::INDEKS_TYPE});
    return pick;
}

// The "..." of the index of the day, which is the user's own value, not the building's: it may be chosen in
// any mode.
ui::Pick regulatedIndexPick()
{
    // Uses primeWith and takeWith instead of a plain field list because the target is not a field:
    // the building only supplies the index type to start from, and the choice goes into the
    // shell's globals.
    return {.list = lease::ids::BrowIndeks,
            .table = Tables::Indeks,
            .tip = QStringLiteral("Tabell over indekser"),
            .primeWith =
                [](Record& start, const Record& b) {
                    // Starts at the building's own index type and today's date, not at the date of
                    // the index now in use.
                    start.set(IND::INDEKS_TYPE, b.text(BYG::INDEKS_TYPE));
                    start.set(IND::DATO, platform::todayDayNumber());
                },
            .takeWith =
                [](Record&, const Record& chosen) {
                    // The first parameter, the form's record, is left unnamed on purpose: nothing
                    // is written to it, which is what makes the choice harmless in view mode.
                    shell::glo().Indeks = chosen.real(IND::INDEKS);
                    shell::glo().Indeks_dato = qint32(chosen.number(IND::DATO));
                },
            .anyMode = true};
}

// Text of a computed whole amount: no value gives "*****", 0 gives an empty label, and 1250 gives
// "1250". Callers can so tell an amount that could not be given from one that is nothing.
QString wholeText(const std::optional<qint32>& v)
{
    // The empty optional must be tested first, since the next line dereferences it.
    if (!v)
        return QStringLiteral("*****");
    return *v == 0 ? QString() : QString::number(*v);
}

// Shows again whenever the form shows its record and whenever a list's totals change.
void showWithTotals(ui::FormWindow& form, QWidget* page, BuildingState& state, std::function<void()> show)
{
    // The page is the context object of the connection, so Qt drops the connection when the page
    // is destroyed, and with it the labels that show writes to.
    QObject::connect(&form, &ui::FormWindow::refreshed, page, show);
    // The totals have one change hook, and several blocks of the form want it. The earlier hook is
    // copied and called first, so each new block adds itself to the chain; assigning show directly
    // would silently stop the blocks added before it.
    const auto before = state.totals->changed;
    state.totals->changed = [before, show] {
        if (before)
            before();
        // The hook lives as long as the totals and may outlast the form, so a show function passed
        // in here has to check by itself that its form is still there.
        show();
    };
}

// "Regulert for indeks:": the user's index of the day, the three rates per
// square metre regulated to it with their sum, the building parts' sums and,
// after "Per år:", the yearly amounts and their sum.
void addRegulatedRates(ui::FormWindow& form, QWidget* page, std::shared_ptr<BuildingState> state)
{
    // Guards both the entries' setters and the show function below; it becomes null when the form
    // is destroyed.
    QPointer<ui::FormWindow> self(&form);
    // The index of the day and its date are the user's own values, shared by every building form: each
    // accepted value shows the rates regulated to it at once.
    const auto refresh = [self] {
        if (self)
            self->refreshControls();
    };
    // Bound to a getter and a setter on the shell's globals instead of a record field, so typing
    // here does not change the building. The validator accepts 0 to 999.9.
    auto* index = new ui::PictureEntry(ui::pictures::index,
                                       {[] { return QVariant(shell::glo().Indeks); },
                                        [refresh](const QVariant& v) {
                                            // The global must be set before the refresh, because
                                            // the show function reads the index from there and not
                                            // from the entry.
                                            shell::glo().Indeks = v.toDouble();
                                            refresh();
                                        }},
                                       page, ui::EntryValidator::Range{0, 999.9});
    index->setObjectName(QStringLiteral("regulertIndeks"));
    form.addRow(QStringLiteral("Regulert for indeks:"), index, page);
    auto* day = new ui::PictureEntry(ui::pictures::date,
                                     {[] { return QVariant(qint64(shell::glo().Indeks_dato)); },
                                      [refresh](const QVariant& v) {
                                          // The date is kept as a qint32 day number but travels
                                          // through the QVariant as a 64-bit integer, hence the
                                          // conversion in both directions.
                                          shell::glo().Indeks_dato = qint32(v.toLongLong());
                                          refresh();
                                      }},
                                     page);
    day->setObjectName(QStringLiteral("regulertIndeksDato"));
    day->setToolTip(QStringLiteral("Dato for indeksen"));
    form.addBeside(index, day);
    // Hung on the index entry only, yet it fills the date as well, because regulatedIndexPick sets
    // both globals.
    form.addPick(index, regulatedIndexPick());

    // The three rows share one column order: capital, owner, tenant, total. The arrays in the show
    // function follow it, so a column moved here must be moved there too.
    const std::vector<QLabel*> rates = form.addLabelRow(QString(), 4, page);
    const std::vector<QLabel*> parts = form.addLabelRow(QString(), 4, page);
    const std::vector<QLabel*> years = form.addLabelRow(QStringLiteral("Per år:"), 4, page);
    // Names for the two labels of most interest: the regulated capital rate in the first column
    // and the yearly total in the last.
    rates[0]->setObjectName(QStringLiteral("kapitalkostnadRegulert"));
    years[3]->setObjectName(QStringLiteral("husleieAar"));

    // The state holds this through its totals' change hook: a weak hold, or neither is ever freed.
    const auto show = [self, weak = std::weak_ptr<BuildingState>(state), index, day, rates, parts, years] {
        // The locked pointer keeps the state and its totals alive until the function ends. If
        // either the state or the form is gone there is nothing to show.
        const std::shared_ptr<BuildingState> state = weak.lock();
        if (!self || !state)
            return;
        const shell::Globals& g = shell::glo();
        // What the user is typing stays; the index chosen or accepted shows as the program keeps it.
        for (ui::PictureEntry* e : {index, day})
            if (!e->isModified() && !ui::isRefused(e))
                e->showValue();
        // Without a valid dataset the two regulation shares keep the defaults of RegulationBasis.
        const Record& dataset = data::DataLayer::currentDataset();
        const BuildingListTotals& t = *state->totals;
        RegulationBasis basis;
        if (dataset.isValid()) {
            basis.shareCapital = int(dataset.number(DAT::REGULERT_ANDEL_KAPITAL));
            basis.shareFdv = int(dataset.number(DAT::REGULERT_ANDEL_EIERS_FDV));
        }
        basis.index = g.Indeks;
        // Parts may exist without one being selected. In that case hasParts is still true while
        // the three part rates keep their defaults, and the sums below are filled in all the same.
        basis.hasParts = t.partCount > 0;
        if (basis.hasParts && t.selectedPart) {
            basis.partCapitalRate = qint32(t.selectedPart->number(B_D::KAPITALKOSTNAD_M2));
            basis.partOwnerRate = qint32(t.selectedPart->number(B_D::EIERS_FDV_KOSTNAD_M2));
            basis.partTenantRate = qint32(t.selectedPart->number(B_D::LEIETAKERS_FDV_KOSTNAD_M2));
        }
        // The sums come from the whole list of parts, unlike the rates above, which belong to the
        // selected part.
        basis.partCapitalSum = t.partCapital;
        basis.partOwnerSum = t.partOwner;
        basis.partTenantSum = t.partTenant;
        // All the arithmetic is done there; this function only gathers the input and places the
        // output, so a change of the regulation rule does not belong here.
        const RegulatedRates r = regulatedRates(self->record(), basis);
        // Each result is optional by itself, so one column can show "*****" while the others show
        // amounts.
        const std::optional<qint32> rateValues[] = {r.capitalRate, r.ownerRate, r.tenantRate, r.totalRate};
        const std::optional<qint32> yearValues[] = {r.capitalYear, r.ownerYear, r.tenantYear, r.totalYear};
        // The fourth column is the list's own rent total, put through the same rounding helper as
        // the others, not a sum of the three columns before it.
        const std::optional<qint32> partValues[] = {wholeKroner(t.partCapital), wholeKroner(t.partOwner),
                                                    wholeKroner(t.partTenant), wholeKroner(t.partRent)};
        for (int i = 0; i < 4; ++i) {
            // The labels have no rows of their own to keep in step: each pass rewrites all twelve,
            // including those that become empty, so no amount stays from the record shown before.
            rates[size_t(i)]->setText(wholeText(rateValues[i]));
            years[size_t(i)]->setText(wholeText(yearValues[i]));
            parts[size_t(i)]->setText(wholeText(partValues[i]));
        }
    };
    // Only registers the function; the labels are filled on the next refresh or change of totals.
    showWithTotals(form, page, *state, show);
}

// The split of the rentable gross area into what is let with and without VAT
// and what is not let, on the tab "Leieobjekter".
void addAreaDistribution(ui::FormWindow& form, QWidget* page, std::shared_ptr<BuildingState> state)
{
    // Null once the form is destroyed, which the show function checks before it touches a label.
    QPointer<ui::FormWindow> self(&form);
    // Captures by reference, which is fine only because it is used while this function runs. The
    // show function below is kept and called later, so it takes the label pairs by value.
    const auto row = [&](const QString& prompt, const QString& name) {
        const std::vector<QLabel*> labels = form.addLabelRow(prompt, 2, page);
        labels[0]->setObjectName(name);
        return std::pair{labels[0], labels[1]};
    };
    // In this row both labels hold areas, gross and rentable; in the three rows after it the
    // second label holds a percentage.
    const auto gross = row(QStringLiteral("Brutto-/utleibart areal:"), QStringLiteral("bruttoareal"));
    const auto notLet = row(QStringLiteral("Ikke utleid:"), QStringLiteral("ikkeUtleid"));
    const auto withoutVat = row(QStringLiteral("Utleid areal u MVA:"), QStringLiteral("utleidUtenMva"));
    const auto withVat = row(QStringLiteral("Utleid areal m MVA:"), QStringLiteral("utleidMedMva"));
    // The state holds this through its totals' change hook: a weak hold, or neither is ever freed.
    const auto show = [self, weak = std::weak_ptr<BuildingState>(state), gross, notLet, withoutVat, withVat] {
        const std::shared_ptr<BuildingState> state = weak.lock();
        if (!self || !state)
            return;
        // Fixed to Norwegian whatever the locale of the machine, so 12.5 reads "12,5 m2"
        // everywhere.
        const QLocale no(QLocale::NorwegianBokmal);
        const auto m2 = [&](double v) { return no.toString(v, 'f', 1) + QStringLiteral(" m2"); };
        const auto pct = [&](double v) { return no.toString(v, 'f', 1) + QStringLiteral(" %"); };
        const Record& b = self->record();
        const BuildingListTotals& t = *state->totals;
        const double rentable = b.real(BYG::UTLEIBART_AREAL_BRUTTO);
        // The two let areas are both doubles, so swapping them would compile and quietly exchange
        // the shares: with VAT goes first. The split starts from the rentable area, not from the
        // gross area in the first row.
        const AreaDistribution d = areaDistribution(rentable, t.letWithVat, t.letWithoutVat);
        gross.first->setText(m2(b.real(BYG::BRUTTOAREAL)));
        gross.second->setText(m2(rentable));
        notLet.first->setText(m2(d.notLet));
        notLet.second->setText(pct(d.shareNotLet));
        // The let areas are shown as the list has summed them; only the unlet area and the three
        // shares come from the calculation.
        withoutVat.first->setText(m2(t.letWithoutVat));
        withoutVat.second->setText(pct(d.shareLetWithoutVat));
        withVat.first->setText(m2(t.letWithVat));
        withVat.second->setText(pct(d.shareLetWithVat));
    };
    showWithTotals(form, page, *state, show);
}

// The tab "Økonomi": values and rates, and the investments, which it returns.
QWidget* buildEconomy(ui::FormWindow& form, QWidget* page, std::shared_ptr<BuildingState> state)
{
    // Two sub-tabs inside the given page. The first is filled here; the second is only created,
    // and the caller gets it back to put the investments on.
    QWidget* values = form.addPage(QStringLiteral("Verdi/Leiekostnader"), page);
    QWidget* investments = form.addPage(QStringLiteral("Investeringer"), page);
    // The investments hang on the building's number.
    form.enableAfterFirstSave(investments);

    // Prompts and tips come as narrow literals with Norwegian letters, so they go through
    // fromUtf8; a Latin-1 conversion would garble them. This and the other helpers that capture by
    // reference must not be stored in a callback.
    const auto entry = [&](const char* prompt, data::FieldRef field, const QString& picture,
                           const char* tip = "") {
        return form.addEntry(QString::fromUtf8(prompt), field,
                             {.picture = picture, .tip = QString::fromUtf8(tip), .page = values});
    };
    const auto unit = [&](QLineEdit* e, const char* text) {
        form.addBeside(e, new QLabel(QString::fromUtf8(text), &form));
    };
    // A button that takes the dataset's default into the building, and one that
    // makes the building's value the dataset's default. Both write, so both
    // follow the form's rights and view mode.
    const auto exchange = [&](QLineEdit* e, const QString& fetchTip, const QString& sendTip,
                              std::function<void(Record&)> fetch, std::function<void(const Record&)> send) {
        // Fetch gets a record it may change, while send sees the building as const and can only
        // write elsewhere. Both are still added as compute buttons, so that they follow the same
        // rules for when they are enabled.
        form.addCompute(e, {.icon = "IVARE", .tip = fetchTip}, std::move(fetch));
        form.addCompute(e, {.icon = "Sendto", .tip = sendTip}, [send](Record& b) { send(b); });
    };
    // The current dataset's record written back at once; a write that fails is told by the error manager,
    // and the box that says the dataset was updated is then not shown.
    const auto saveDataset = [f = &form] {
        // The position is tested first, so no update is attempted for a dataset record whose
        // position is 0; the result is then false, just as for a failed update.
        return data::DataLayer::currentDataset().position != 0 &&
               f->context().data().file(Tables::Datasett).update() == data::Result::Ok;
    };

    QLineEdit* indexType = entry("Indeks type:", BYG::INDEKS_TYPE, {}, "Indeksens type");
    form.addLookup(indexType, BYG::INDEKS_TYPE, indexTypeLookup(QStringLiteral("Tabell indekstyper")));
    // The dataset's own index type: the shared one follows every index chosen in any window.
    exchange(
        indexType, QStringLiteral("Sett lik standardverdi for datasett"),
        QStringLiteral("Sett standardverdi for datasettet lik denne type"),
        [](Record& b) { b.set(BYG::INDEKS_TYPE, data::DataLayer::currentDataset().text(DAT::INDEKS_TYPE)); },
        [saveDataset](const Record& b) {
            // The shared type is set along with the dataset's, since the index lists opened from
            // other values read their type from the shared one.
            shell::glo().Indeks_type = b.text(BYG::INDEKS_TYPE);
            data::DataLayer::currentDataset().set(DAT::INDEKS_TYPE, b.text(BYG::INDEKS_TYPE));
            if (saveDataset())
                platform::messages().ask(QStringLiteral("Global indekstype er oppdatert!"));
        });
    QLineEdit* rate = entry("Kapitaliseringsrente:", BYG::KAPITALISERINGSRENTE, QStringLiteral("@n7.2B"));
    unit(rate, " %");
    exchange(
        rate, QStringLiteral("Hent kapitaliseringsrente fra gjeldende datasett."),
        QStringLiteral("Sett gjeldende rente som standard for datasettet"),
        [](Record& b) {
            b.set(BYG::KAPITALISERINGSRENTE,
                  data::DataLayer::currentDataset().value(DAT::KAPITALISERINGSRENTE));
        },
        [saveDataset](const Record& b) {
            data::DataLayer::currentDataset().set(DAT::KAPITALISERINGSRENTE,
                                                  b.value(BYG::KAPITALISERINGSRENTE));
            if (saveDataset())
                platform::messages().ask(QStringLiteral("Kapitaliseringsrente for datasettet er oppdatert!"));
        });
    unit(entry("Utleibart areal:", BYG::UTLEIBART_AREAL_BRUTTO, pictures::wideArea), " m2");
    // This entry is kept in a variable because the index list and the button that copies the index
    // to the other values are hung on it further down.
    QLineEdit* index = entry("Gjeldende indeks for kalkulering av verdier:", BYG::INDEKS, pictures::index);
    form.addEntryBeside(index, QStringLiteral("Dato:"), BYG::INDEKS_DATO, {.picture = pictures::date});

    // A value with its index and date in one row, and the index's "..." at the row's end.
    struct ValueRow {
        QLineEdit* value;
        QLineEdit* index;
        ui::Pick pick;
    };
    // Collects the rows so that their index lists can be attached after the other entries and the
    // exchange buttons have been added.
    std::vector<ValueRow> rows;
    // Adds amount, index and date as one row and returns the amount entry, which callers use to
    // hang buttons or a tool tip on.
    const auto valueRow = [&](const char* prompt, data::FieldRef amount, data::FieldRef amountIndex,
                              data::FieldRef date, const QString& picture, IndexKind kind) {
        QLineEdit* e = entry(prompt, amount, picture);
        QLineEdit* i =
            form.addEntryBeside(e, QStringLiteral("Indeks:"), amountIndex, {.picture = pictures::index});
        form.addEntryBeside(e, QStringLiteral("Dato:"), date, {.picture = pictures::date});
        // The pick is built from the same index and date fields as the two entries just added, so
        // a choice in the list lands in this row.
        rows.push_back({e, i, indexPick(kind, amountIndex, date)});
        return e;
    };
    QLineEdit* technical = valueRow("Teknisk verdi:", BYG::TEKNISK_VERDI, BYG::TEKNISK_VERDI_INDEKS,
                                    BYG::TEKNISK_VERDI_DATO, kValue, IndexKind::Value);
    // What the technical value's "Kalkuler" works from, and what it needs.
    auto* technicalNote =
        new QLabel(QStringLiteral("registrert under NS3457 - Bygningsfunksjoner.\n"
                                  "Obs! Det må være samme indekstype for bygningsfunksjon og "
                                  "gjeldende indeks,\nog begge indekser må være angitt!"),
                   &form);
    technicalNote->setObjectName(QStringLiteral("tekniskVerdiMerknad"));
    form.addRow(technicalNote, values);
    QLineEdit* sale = valueRow("Markedsverdi (salg):", BYG::MARKEDSPRIS_TAKST, BYG::MARKEDSPRIS_TAKST_INDEKS,
                               BYG::MARKESPRIS_TAKST_DATO, kValue, IndexKind::Value);
    sale->setToolTip(QStringLiteral("Takst (markedspris= salgstakst)"));
    QLineEdit* market = valueRow("Markedsverdi (leie):", BYG::MARKEDSVERDI, BYG::MARKEDSVERDI_INDEKS,
                                 BYG::MARKEDSVERDI_DATO, kValue, IndexKind::Value);
    market->setToolTip(QStringLiteral("Marketsverdi som grunnlag for leieberegning"));
    auto* rateNote = new QLabel(QStringLiteral("Kapitaliseringsrente angis i datasett!"), &form);
    rateNote->setObjectName(QStringLiteral("kapitaliseringsrenteMerknad"));
    form.addRow(rateNote, values);
    form.addRow(new QLabel(QStringLiteral("Standardverdier for leiekostnader:"), &form), values);
    // The one row of kind Capital: its index list also sets the building's index type, which the
    // rows of kind Rate then start from.
    QLineEdit* capital =
        valueRow("1.  Kapitalkostnad per m2:", BYG::KAPITALKOSTNAD_M2, BYG::KAPITALKOSTNAD_M2_INDEKS,
                 BYG::KAPITALKOSTNAD_M2_DATO, ui::pictures::perSquareMetre, IndexKind::Capital);
    QLineEdit* ownerFdv =
        valueRow("2.  Eiers FDV per m2:", BYG::EIERS_FDV_KOSTNAD_M2, BYG::EIERS_FDV_KOSTNAD_M2_INDEKS,
                 BYG::EIERS_FDV_KOSTNAD__M2_DATO, ui::pictures::perSquareMetre, IndexKind::Rate);
    valueRow("3.  Leietaker FDV kostnad per m2:", BYG::LEIETAKERS_FDV_KOSTNAD_M2,
             BYG::LEIETAKERS_FDV_KOSTNAD_M2_INDEKS, BYG::LEIETAKERS_FDV_KOSTNAD__M2_DATO,
             ui::pictures::perSquareMetre, IndexKind::Rate);
    exchange(
        ownerFdv, QStringLiteral("Hent FDV-kostnad per m2 fra Datasett"),
        QStringLiteral("Sett gjeldende verdier som som standardverdier i datasett"),
        [](Record& b) {
            // Rate, index, date and index type are fetched as a set, because a rate per square
            // metre can only be regulated from the index it was given at. The type is the
            // building's common one, so the other values are affected too.
            const Record& d = data::DataLayer::currentDataset();
            b.set(BYG::INDEKS_TYPE, d.text(DAT::INDEKS_TYPE));
            b.set(BYG::EIERS_FDV_KOSTNAD_M2, d.value(DAT::EIERS_FDV_KOSTNAD_M2));
            b.set(BYG::EIERS_FDV_KOSTNAD_M2_INDEKS, d.value(DAT::EIERS_FDV_KOSTNAD_M2_INDEKS));
            b.set(BYG::EIERS_FDV_KOSTNAD__M2_DATO, d.value(DAT::EIERS_FDV_KOSTNAD__M2_DATO));
        },
        [saveDataset](const Record& b) {
            // The new defaults go to two places: the shell's globals, which hold the values in
            // use, and the dataset's record, which is then written to its file.
            shell::glo().Indeks_type = b.text(BYG::INDEKS_TYPE);
            shell::glo().Eiers_FDV_kostnad_m2 = qint32(b.number(BYG::EIERS_FDV_KOSTNAD_M2));
            shell::glo().Eiers_FDV_kostnad_m2_indeks = b.real(BYG::EIERS_FDV_KOSTNAD_M2_INDEKS);
            shell::glo().Eiers_FDV_kostnad_m2_dato = qint32(b.number(BYG::EIERS_FDV_KOSTNAD__M2_DATO));
            Record& d = data::DataLayer::currentDataset();
            d.set(DAT::INDEKS_TYPE, b.text(BYG::INDEKS_TYPE));
            d.set(DAT::EIERS_FDV_KOSTNAD_M2, b.value(BYG::EIERS_FDV_KOSTNAD_M2));
            d.set(DAT::EIERS_FDV_KOSTNAD_M2_INDEKS, b.value(BYG::EIERS_FDV_KOSTNAD_M2_INDEKS));
            d.set(DAT::EIERS_FDV_KOSTNAD__M2_DATO, b.value(BYG::EIERS_FDV_KOSTNAD__M2_DATO));
            if (saveDataset())
                platform::messages().ask(QStringLiteral("Verdiene er lagret for datasettet!"));
        });
    form.addPick(index, indexPick(IndexKind::Value, BYG::INDEKS, BYG::INDEKS_DATO));
    // The picks are moved out, which is fine as the vector is local and is not read again after
    // this loop.
    for (ValueRow& r : rows)
        form.addPick(r.index, std::move(r.pick));
    // Takes the building's current index as it stands in the record; the function gets nothing but
    // the record, so it works on all the values in one step.
    form.addCompute(index,
                    {.icon = "Ned", .tip = "Sett samme indeks for alle verdier", .name = "sammeIndeks"},
                    setSameIndexForAll);

    // The building's parts, and the rates regulated to the index of the day with their yearly amounts.
    addBuildingLists(form, {.parts = values}, state->totals);
    // Works on the same totals object that the parts list above was given, which is how the list's
    // sums and its selected part reach these labels.
    addRegulatedRates(form, values, state);

    entry("Forsikringstakst:", BYG::FORS_TAKST, kValue);
    form.addShownRow(
            QStringLiteral("Kapitalleiegrunnlag totalt:"),
            [](ui::FormWindow& f) {
                // Same convention as wholeText but with a unit: no value gives "*****", 0 gives an
                // empty text without "kr", and 1200 gives "1200 kr".
                const std::optional<qint32> v = capitalRentBasis(f.record());
                return v ? (*v == 0 ? QString() : QString::number(*v) + QStringLiteral(" kr"))
                         : QStringLiteral("*****");
            },
            values)
        ->setObjectName(QStringLiteral("kapitalleiegrunnlag"));
    exchange(
        entry("Felleskostnad per m2:", BYG::FELLESKOSTNAD_M2, ui::pictures::perSquareMetre),
        QStringLiteral("Sett felleskostnad lik standardverdi for datasettet"),
        QStringLiteral("Sett standardverdi for datasettet lik denne verdi"),
        [](Record& b) { b.set(BYG::FELLESKOSTNAD_M2, shell::glo().Felleskostnader); },
        [](const Record& b) {
            shell::glo().Felleskostnader = qint32(b.number(BYG::FELLESKOSTNAD_M2));
            platform::messages().ask(QStringLiteral("Standardverdien er oppdatert!"));
        });
    form.addRow(
        new QLabel(
            QStringLiteral("(Standardverdiene benyttes som defaultverdi ved registrering av leieavtaler)"),
            &form),
        values);

    // The value buttons, each enabled only while what it divides by is not 0.
    const auto type = [](ui::FormWindow& f) {
        // The building type's row of NS3457, read without touching the context's buffer.
        return ui::Lookup{.table = Tables::NS3457, .key = NS3::NS3457_KEY, .keyField = NS3::BYGNINGSTYPE}
            .find(f.context().data(), f.record().value(BYG::BYGNINGSTYPE));
    };
    // Evaluated afresh at each call, so the flags follow the record as it is edited and the lease
    // total as the list changes. A building type without a row in the table is passed on as a null
    // pointer. The state can be held strongly here, since this closure goes to the form and not
    // into the totals' own hook.
    const auto buttons = [type, state](ui::FormWindow& f) {
        const std::optional<Record> t = type(f);
        return economyButtons(f.record(), t ? &*t : nullptr, state->totals->leaseCapital);
    };
    const auto calculate = [&](QLineEdit* beside, const ui::ButtonLook& look,
                               std::function<void(Record&)> step, bool EconomyButtons::*on) {
        // Ties a calculation to its condition through a pointer to a member of EconomyButtons, so
        // a new calculation needs a flag there and one call here.
        QAbstractButton* b = form.addCompute(beside, look, std::move(step));
        form.enableWhile(b, [buttons, on](ui::FormWindow& f) { return buttons(f).*on; });
    };
    const QString kalkuler = QStringLiteral("Kalkuler");
    calculate(
        technical,
        {.icon = "Kalkulator",
         .text = kalkuler,
         .tip = "Kalkuler teknisk verdi som funksjon av investeringskostnad",
         .name = "kalkulerTekniskVerdi",
         .push = true},
        [f = &form, type](Record& b) {
            // The type's row is looked up again at the click instead of being reused from the
            // enabling check, as the building type may have been changed since. Without a row
            // nothing is written.
            if (const std::optional<Record> t = type(*f))
                calculateTechnicalValue(b, *t);
        },
        &EconomyButtons::technicalValue);
    calculate(sale,
              {.icon = "Ned",
               .tip = "Tildel markedsverdi (leie) verdier fra salgstakst",
               .name = "tildelMarkedsverdi"},
              assignMarketValueFromSale, &EconomyButtons::assignMarketValue);
    // The yearly capital cost of the building's lease objects that the list on "Leieobjekter" shows.
    calculate(
        market,
        {.text = kalkuler,
         .tip = "Kalkuler markedsverdi med basis i faktisk leieinntekt (fanen \"Leieobjekter\"). ",
         .name = "kalkulerMarkedsverdi",
         .push = true},
        [state](Record& b) { calculateMarketValue(b, state->totals->leaseCapital); },
        &EconomyButtons::marketValue);
    // This button and the next both sit beside the capital cost and carry the same text but work
    // in opposite directions: this one gets the rate from the market value, the next gets the
    // market value from the rate. Only tips and object names tell them apart.
    calculate(capital,
              {.text = kalkuler,
               .tip = "Kalkulerer kapitalkostnad per m2 \nmed basis i markedspris, kapitaliseringsrente\nog "
                      "leieareal",
               .name = "kalkulerKapitalkostnad",
               .push = true},
              calculateCapitalCostPerM2, &EconomyButtons::capitalCostPerM2);
    calculate(
        capital,
        {.text = kalkuler,
         .tip =
             "Kalkuler markedsverdi med basis i leieareal, \nkapitaliseringsrente og kapitalkostnad per m2.",
         .name = "kalkulerMarkedsverdiFraKostnad",
         .push = true},
        calculateMarketValueFromRate, &EconomyButtons::marketValueFromRate);
    return investments;
}

} // namespace buildingform

} // namespace eira::property
