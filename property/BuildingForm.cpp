#include "property/BuildingForm.h"
#include "fdv/core/FdvProcedureIds.h"
#include "fdv/core/Grades.h"
#include "lease/core/LeaseProcedureIds.h"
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
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QTabWidget>

#include <optional>

namespace eira::property {

namespace {

using data::Record;

namespace pictures = ui::pictures;
// The form's own: a count of a building's windows or doors, a building's values, and its costs per square
// metre.
const QString kCount = QStringLiteral("@n4B");
const QString kValue = ui::pictures::amountTotal;

// What the form keeps besides the record: the pictures in a buffer of their
// own and the areas asked of the next summation.
struct BuildingState {
    explicit BuildingState(data::DataLayer& layer) : pictures(layer, buildingPictureFields()) {}
    ui::OwnerPictures pictures;
    AreaRequest requested;
    std::shared_ptr<BuildingListTotals> totals = std::make_shared<BuildingListTotals>();
};

// The building number in its two parts: a main number of nine characters and a
// sub-number of two, each right-justified. A part longer than its width is
// refused as it is typed, never cut.
QWidget* addNumberEntries(ui::FormWindow& form)
{
    QPointer<ui::FormWindow> self(&form);
    auto* main = new QLineEdit(&form);
    auto* sub = new QLineEdit(&form);
    main->setObjectName(QStringLiteral("hovednummer"));
    sub->setObjectName(QStringLiteral("undernummer"));
    main->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(".{0,9}")), main));
    sub->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(".{0,2}")), sub));
    main->setMaximumWidth(main->fontMetrics().averageCharWidth() * 14);
    sub->setMaximumWidth(sub->fontMetrics().averageCharWidth() * 6);
    auto* row = new QWidget(&form);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(main);
    h->addWidget(sub);
    h->addStretch(1);
    const bool editable = !form.readOnly();
    main->setReadOnly(!editable);
    sub->setReadOnly(!editable);
    const auto take = [self, main, sub] {
        const QString m = main->text().trimmed();
        const QString s = sub->text().trimmed();
        const QString number = (m.isEmpty() ? QString(9, QLatin1Char(' ')) : m.rightJustified(9)) +
                               (s.isEmpty() ? QString() : s.rightJustified(2));
        self->record().set(BYG::BYGNING_NR, number);
    };
    QObject::connect(main, &QLineEdit::editingFinished, &form, take);
    QObject::connect(sub, &QLineEdit::editingFinished, &form, take);
    QObject::connect(&form, &ui::FormWindow::refreshed, main, [self, main, sub] {
        const QString number = self->record().text(BYG::BYGNING_NR).leftJustified(11);
        main->setText(number.left(9).trimmed());
        sub->setText(number.mid(9, 2).trimmed());
    });
    return row;
}

} // namespace

QString buildingFormTitle(quint8 request, const QString& number, const QString& name)
{
    QString title = QStringLiteral("Bygning");
    if (request == ui::Insert)
        title += QStringLiteral("  (New)");
    else if (request == ui::Change || request == ui::Delete)
        title += QStringLiteral("  (") + number.leftJustified(11, QLatin1Char(' '), true) +
                 QStringLiteral(" - ") + Record::clipText(name) + QLatin1Char(')');
    return title;
}

namespace {

// A step that sums the building's rooms into the areas asked so far and this one.
std::function<void(Record&)> sumOfRooms(ui::FormWindow& form, std::shared_ptr<BuildingState> state,
                                        unsigned areas)
{
    return [f = &form, state, areas](Record& b) {
        state->requested.request(areas);
        if (const auto sums = sumRooms(f->context().data(), b.text(BYG::BYGNING_NR)))
            sumRequestedAreas(b, *sums, state->requested);
    };
}

void buildBuildingGeneral(ui::FormWindow& form, QWidget* page, std::shared_ptr<BuildingState> state)
{
    QPointer<ui::FormWindow> self(&form);
    const auto entry = [&](const char* prompt, data::FieldRef field, const char* tip,
                           const QString& picture = {}) {
        return form.addEntry(QString::fromUtf8(prompt), field,
                             {.picture = picture, .tip = QString::fromUtf8(tip), .page = page});
    };
    const auto sum = [&](QLineEdit* beside, const char* tip, unsigned areas) {
        form.addCompute(beside, {.icon = "Sum", .tip = QString::fromUtf8(tip)},
                        sumOfRooms(form, state, areas));
    };
    // The number's two parts stand in one row of the page.
    form.addRow(QStringLiteral("Bygning nr:"), addNumberEntries(form), page);
    entry("Byggnavn:", BYG::BYGGNAVN, "Byggnavn");

    QLineEdit* gab = entry("GAB nr:", BYG::GAB_NR, "");
    form.addPick(gab, {.list = property::ids::SelectEiendom,
                       .table = Tables::Eiendom,
                       .tip = QStringLiteral("Tabell eiendommer"),
                       .prime = {{BYG::GAB_NR, EIE::GAB_NR}},
                       .take = {{BYG::GAB_NR, EIE::GAB_NR}}});
    const ui::Lookup properties{.table = Tables::Eiendom,
                                .key = EIE::EIENDOM_KEY,
                                .keyField = EIE::GAB_NR,
                                .nameField = EIE::EIENDOMMENS_NAVN};
    QLabel* propertyName = form.addShown(gab, [properties](ui::FormWindow& f) {
        return properties.nameFor(f.context().data(), f.record().value(BYG::GAB_NR));
    });
    propertyName->setMinimumWidth(propertyName->fontMetrics().averageCharWidth() * 30);

    QLineEdit* address1 = entry("Adresse 1:", BYG::ADRESSE1, "Adresse1");
    form.addCompute(
        address1,
        {.icon = "IVARE", .tip = "Hent adresse fra tilknyttet eiendom", .name = "adresseFraEiendom"},
        [f = &form, properties](Record& b) {
            const std::optional<Record> p = properties.find(f->context().data(), b.value(BYG::GAB_NR));
            b.set(BYG::ADRESSE1, p ? p->value(EIE::ADRESSE1) : QVariant());
            b.set(BYG::ADRESSE2, p ? p->value(EIE::ADRESSE2) : QVariant());
            b.set(BYG::PNR, p ? p->value(EIE::POSTNUMMER) : QVariant());
        });
    entry("Adresse 2:", BYG::ADRESSE2, "Adresse2");
    form.addLookup(entry("Postnr:", BYG::PNR, "Postnummer"), BYG::PNR, shell::postalCodeLookup());
    form.addCheck(QStringLiteral("Med i beregning av  felleskostnad"), BYG::FELLESKOSTNAD, page);
    form.addCheck(QStringLiteral("Medregnes i MVA-fordeling for eiendommen"), BYG::MVA_FORDELING, page)
        ->setToolTip(QStringLiteral("Medregnes i MVA-fordeling"));
    form.addLookup(entry("Bygningstype:", BYG::BYGNINGSTYPE, "Bygningstype (NS3457)"), BYG::BYGNINGSTYPE,
                   {.table = Tables::NS3457,
                    .key = NS3::NS3457_KEY,
                    .keyField = NS3::BYGNINGSTYPE,
                    .list = fdv::ids::BrowNS3457,
                    .nameField = NS3::BESKRIVELSE});
    form.addDropList(QStringLiteral("Eierforhold:"), BYG::EIERFORHOLD,
                     shell::choiceLists().ownershipKindsOnly(), page)
        ->setToolTip(QStringLiteral("Eierforhold"));
    entry("Ervervet år:", BYG::ERVERVET, "Årstal for ervervet");
    entry("Avhendet år:", BYG::AVHENDET, "Årstall for avhendet");
    form.addLookup(entry("Eier:", BYG::EIER, "Eier av bygget om det er leid"), BYG::EIER,
                   {.table = Tables::Avtalepart,
                    .key = A_P::AVTALEPART_KEY1,
                    .keyField = A_P::AVTALEPARTNUMMER,
                    .list = lease::ids::BrowAvtalepart,
                    .nameField = A_P::NAVN,
                    .tip = QStringLiteral("Tabell avtaleparter")});

    QLineEdit* net = entry("Nettoareal (NS3940):", BYG::NETTOAREAL, "Nettoareal", pictures::buildingArea);
    sum(net, "Summer nettoareal fra rom", AreaRequest::Net);
    entry("Byggeår:", BYG::BYGGEAAR, "Byggeår");
    form.justifyRight(entry("Etasjer:", BYG::ETASJER, "Antall etasjer"));
    QLineEdit* gross = entry("Bruttoareal (NS3940):", BYG::BRUTTOAREAL,
                             "Bruttoareal etter Norsk Standards måleregler", pictures::buildingArea);
    sum(gross, "Summer bruttoarealer fra rom", AreaRequest::Gross);
    form.addCompute(gross, {.icon = "Sum", .text = "Summer allt", .name = "summerAllt"},
                    sumOfRooms(form, state, AreaRequest::All));
    QLineEdit* factor = entry("Brutto/nettofaktor:", BYG::BRUTTO_NETTO, "", pictures::factor);
    form.addCompute(factor, {.icon = "Ned", .tip = "Sett leiefaktor for lik brutto/nettofaktor"},
                    rentalFactorFromGrossNet);
    QLineEdit* rentGross = entry("Utleiebart areal brutto:", BYG::UTLEIBART_AREAL_BRUTTO,
                                 "Utleibart bruttoareal (grunnlag for leiefaktor)", pictures::buildingArea);
    sum(rentGross, "Summer utleibart areal brutto", AreaRequest::RentableGross);
    QLineEdit* used =
        entry("Benyttet leiefaktor:", BYG::BRUTTO_NETTO_LEIE, "Butto/nettofaktor", pictures::factor);
    form.addCompute(used, {.icon = "IVARE", .tip = "Beregn leiefaktor (bruttoareal/utleibart areal)"},
                    [](Record& b) { computeRentalFactor(b); });
    QLineEdit* rentNet = entry("Utleibart areal netto:", BYG::UTLEIBART_AREAL_NETTO, "Netto leieareal",
                               pictures::buildingArea);
    sum(rentNet, "Summer utelibart areal netto fra rom", AreaRequest::RentableNet);
    // A changed gross or rentable net area asks whether the rental factor follows.
    for (QLineEdit* e : {gross, rentNet})
        QObject::connect(e, &QLineEdit::editingFinished, &form, [self, e] {
            if (!e->isModified() || self->readOnly())
                return;
            e->setModified(false);
            property::askRentalFactor(self->record());
            self->refreshControls();
        });
    form.addShownRow(
            QStringLiteral("Faktisk leiefaktor:"),
            [](ui::FormWindow& f) {
                const platform::Decimal a = actualRentalFactor(f.record());
                return ui::Picture(pictures::factor).format(a.isValid() ? a.toDouble() : 0.0);
            },
            page)
        ->setObjectName(QStringLiteral("faktiskLeiefaktor"));
}

void buildTechnical(ui::FormWindow& form, QWidget* page, std::shared_ptr<BuildingState> state)
{
    QPointer<ui::FormWindow> self(&form);
    const auto sum = [&](const char* prompt, data::FieldRef field, const QString& picture, const char* tip,
                         unsigned area) {
        QLineEdit* e = form.addEntry(QString::fromUtf8(prompt), field, picture, page);
        form.addCompute(e, {.icon = "Sum", .tip = QString::fromUtf8(tip)}, sumOfRooms(form, state, area));
    };
    sum("Ytterveggareal:", BYG::YTTERVEGG_AREAL, pictures::buildingArea, "Summer ytterveggarealer fra rom",
        AreaRequest::OuterWall);
    sum("Oppvarmet areal:", BYG::OPPVARMET_AREAL, pictures::buildingArea, "Summer oppvarmet areal",
        AreaRequest::Heated);
    sum("Renholdt areal:", BYG::RENHOLDT_AREAL, pictures::buildingArea, "Summer renholdt areal fra rom",
        AreaRequest::Cleaned);
    sum("Antall vinduer:", BYG::ANTALL_VINDUER, kCount, "Summer antall vinduer fra rom",
        AreaRequest::Windows);
    sum("Antall dører:", BYG::ANTALL_DORER, kCount, "Summer antall dører fra rom", AreaRequest::Doors);
    form.addRow(new ui::BoundCheck(QStringLiteral("Kalkuler rom til bygning når rom er endret"),
                                   ui::boundNumber<bool>(shell::glo().Kalkuler_rom), &form,
                                   QStringLiteral("Summerer rom til bygningspost når rom er endret")),
                page);

    // A control that depends on a box: enabled while the box is set, cleared (or blanked) when it is cleared.
    const auto dependent = [&](QCheckBox* box, data::FieldRef field, QWidget* control, data::FieldRef value,
                               const QVariant& off) {
        form.enableWhile(control, [field](ui::FormWindow& f) { return f.record().number(field) != 0; });
        QObject::connect(box, &QCheckBox::toggled, &form, [self, value, off](bool on) {
            if (!on)
                self->record().set(value, off);
            self->refreshControls();
        });
    };
    QCheckBox* fire = form.addCheck(QStringLiteral("Brannvarsling"), BYG::BRANN_VARSLING, page);
    fire->setToolTip(QStringLiteral("Brann varsling"));
    QCheckBox* fireDirect =
        form.addCheck(QStringLiteral("Brannvarsling med direktevarsling"), BYG::BRANN_VARSLING_DIREKTE, page);
    fireDirect->setToolTip(QStringLiteral("Brann varsling"));
    form.addEntry(QStringLiteral("Oppvarmings måte:"), BYG::OPPVARMINGS_MAATE, {}, page);
    QCheckBox* vent = form.addCheck(QStringLiteral("Ventilasjon"), BYG::VENTILASJON, page);
    vent->setToolTip(QStringLiteral("Ventilasjon"));
    QCheckBox* ventRecovery =
        form.addCheck(QStringLiteral("Ventilasjon med gjenvinner"), BYG::VENTILASJON_GJENVINNER, page);
    ventRecovery->setToolTip(QStringLiteral("Ventilasjon"));
    QCheckBox* cooling = form.addCheck(QStringLiteral("Kjøling"), BYG::KJOLING, page);
    QLineEdit* principle = form.addEntry(QStringLiteral("Prinsipp:"), BYG::KJOLING_PRINSIPP, {}, page);
    dependent(fire, BYG::BRANN_VARSLING, fireDirect, BYG::BRANN_VARSLING_DIREKTE, 0);
    dependent(vent, BYG::VENTILASJON, ventRecovery, BYG::VENTILASJON_GJENVINNER, 0);
    dependent(cooling, BYG::KJOLING, principle, BYG::KJOLING_PRINSIPP, QString());
    form.addCheck(QStringLiteral("Vannmåler"), BYG::MAALER_VANN, page)
        ->setToolTip(QStringLiteral("Vannmåler?"));
    form.addEntry(QStringLiteral("Vannmåler Id:"), BYG::MAALER_VANN_ID, {}, page);
    form.addCheck(QStringLiteral("Strømmåler"), BYG::MAALER_STROM, page);
    form.addEntry(QStringLiteral("Strømmåler Id:"), BYG::MAALER_STROM_ID, {}, page);
    form.addCheck(QStringLiteral("Energimåler"), BYG::MAALER_ENERGI, page)
        ->setToolTip(QStringLiteral("Energimåler?"));
    form.addEntry(QStringLiteral("Energimåler Id:"), BYG::MAALER_ENERGI_ID, {}, page);
    QLineEdit* energy =
        form.addEntry(QStringLiteral("Levert energi per m2"), BYG::LEVERT_ENERGI_M2, kCount, page);
    form.addBeside(energy, new QLabel(QStringLiteral("kWh/m2"), &form));
    form.addDropList(QStringLiteral("Energikarakter"), BYG::ENERGIKARAKTER,
                     {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                      QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G")},
                     page)
        ->setToolTip(QStringLiteral("Velg energikarakter"));
}

void buildCondition(ui::FormWindow& form, QWidget* page)
{
    // The grades of condition in key order, each offered with what it means, which stands beside the list.
    std::vector<ui::Choice> grades{{QString(), QString()}};
    QMap<QString, QString> meaning;
    for (const fdv::Grade& g : fdv::conditionGrades(form.context().data())) {
        grades.push_back({fdv::gradeChoiceText(g.grade, g.description), g.grade});
        meaning.insert(g.grade, g.description);
    }
    const struct {
        const char* memoPrompt;
        data::FieldRef memo;
        const char* memoTip;
        const char* gradePrompt;
        data::FieldRef grade;
    } rows[] = {
        {"Funksjonell tilstand (NS3424):", BYG::KOMMENTAR_FUNKSJON, "Kommentar, funksjoner",
         "Tilstandsgrad funksjon:", BYG::TILSTANDSGRAD_FUNKSJON},
        {"Teknisk tilstand (NS3424):", BYG::KOMMENTAR_TEKNISK, "Kommentar om tilstanden",
         "Tilstandsgrad teknisk:", BYG::TILSTANDSGRAD_TEKNISK},
        {"Tilstand innemiljø (NS3424):", BYG::KOMMENTAR_INNEMILJO, "Kommentar om tilstand teknisk",
         "Tilstandsgrad innemiljø:", BYG::TILSTANDSGRAD_INNEMILJO},
    };
    for (const auto& row : rows) {
        form.addMemo(QString::fromUtf8(row.memoPrompt), row.memo, page)
            ->setToolTip(QString::fromUtf8(row.memoTip));
        const data::FieldRef grade = row.grade;
        QComboBox* list = form.addChoiceList(QString::fromUtf8(row.gradePrompt), grade, grades, page);
        ui::narrowWithWholeEntries(list, 12);
        form.addShown(list,
                      [meaning, grade](ui::FormWindow& f) { return meaning.value(f.record().text(grade)); });
    }
}

// The "..." of an index and its date, filled from the index list.
enum class IndexKind { Value, Capital, Rate };

ui::Pick indexPick(IndexKind kind, data::FieldRef index, data::FieldRef date)
{
    ui::Pick pick{.list = lease::ids::BrowIndeks,
                  .table = Tables::Indeks,
                  .tip = kind == IndexKind::Rate            ? QStringLiteral("Velg indeks")
                         : index.field == BYG::INDEKS.field ? QStringLiteral("Tabell over indekser")
                                                            : QStringLiteral("Tabell indekser"),
                  .take = {{index, IND::INDEKS}, {date, IND::DATO}}};
    pick.primeWith = [kind, date](Record& start, const Record& b) {
        shell::Globals& g = shell::glo();
        g.Indeks_type = b.text(BYG::INDEKS_TYPE);
        start.set(IND::DATO, b.value(date));
        if (kind != IndexKind::Value)
            start.set(IND::INDEKS_TYPE, g.Indeks_type.text());
    };
    if (kind == IndexKind::Capital)
        pick.take.push_back({BYG::INDEKS_TYPE, IND::INDEKS_TYPE});
    return pick;
}

// The "..." of the index of the day, which is the user's own value, not the building's: it may be chosen in
// any mode.
ui::Pick regulatedIndexPick()
{
    return {.list = lease::ids::BrowIndeks,
            .table = Tables::Indeks,
            .tip = QStringLiteral("Tabell over indekser"),
            .primeWith =
                [](Record& start, const Record& b) {
                    start.set(IND::INDEKS_TYPE, b.text(BYG::INDEKS_TYPE));
                    start.set(IND::DATO, platform::todayDayNumber());
                },
            .takeWith =
                [](Record&, const Record& chosen) {
                    shell::glo().Indeks = chosen.real(IND::INDEKS);
                    shell::glo().Indeks_dato = qint32(chosen.number(IND::DATO));
                },
            .anyMode = true};
}

QString wholeText(const std::optional<qint32>& v)
{
    if (!v)
        return QStringLiteral("*****");
    return *v == 0 ? QString() : QString::number(*v);
}

// Shows again whenever the form shows its record and whenever a list's totals change.
void showWithTotals(ui::FormWindow& form, QWidget* page, BuildingState& state, std::function<void()> show)
{
    QObject::connect(&form, &ui::FormWindow::refreshed, page, show);
    const auto before = state.totals->changed;
    state.totals->changed = [before, show] {
        if (before)
            before();
        show();
    };
}

// "Regulert for indeks:": the user's index of the day, the three rates per
// square metre regulated to it with their sum, the building parts' sums and,
// after "Per år:", the yearly amounts and their sum.
void addRegulatedRates(ui::FormWindow& form, QWidget* page, std::shared_ptr<BuildingState> state)
{
    QPointer<ui::FormWindow> self(&form);
    // The index of the day and its date are the user's own values, shared by every building form: each
    // accepted value shows the rates regulated to it at once.
    const auto refresh = [self] {
        if (self)
            self->refreshControls();
    };
    auto* index = new ui::PictureEntry(ui::pictures::index,
                                       {[] { return QVariant(shell::glo().Indeks); },
                                        [refresh](const QVariant& v) {
                                            shell::glo().Indeks = v.toDouble();
                                            refresh();
                                        }},
                                       page, ui::EntryValidator::Range{0, 999.9});
    index->setObjectName(QStringLiteral("regulertIndeks"));
    form.addRow(QStringLiteral("Regulert for indeks:"), index, page);
    auto* day = new ui::PictureEntry(ui::pictures::date,
                                     {[] { return QVariant(qint64(shell::glo().Indeks_dato)); },
                                      [refresh](const QVariant& v) {
                                          shell::glo().Indeks_dato = qint32(v.toLongLong());
                                          refresh();
                                      }},
                                     page);
    day->setObjectName(QStringLiteral("regulertIndeksDato"));
    day->setToolTip(QStringLiteral("Dato for indeksen"));
    form.addBeside(index, day);
    form.addPick(index, regulatedIndexPick());

    const std::vector<QLabel*> rates = form.addLabelRow(QString(), 4, page);
    const std::vector<QLabel*> parts = form.addLabelRow(QString(), 4, page);
    const std::vector<QLabel*> years = form.addLabelRow(QStringLiteral("Per år:"), 4, page);
    rates[0]->setObjectName(QStringLiteral("kapitalkostnadRegulert"));
    years[3]->setObjectName(QStringLiteral("husleieAar"));

    // The state holds this through its totals' change hook: a weak hold, or neither is ever freed.
    const auto show = [self, weak = std::weak_ptr<BuildingState>(state), index, day, rates, parts, years] {
        const std::shared_ptr<BuildingState> state = weak.lock();
        if (!self || !state)
            return;
        const shell::Globals& g = shell::glo();
        // What the user is typing stays; the index chosen or accepted shows as the program keeps it.
        for (ui::PictureEntry* e : {index, day})
            if (!e->isModified() && !ui::isRefused(e))
                e->showValue();
        const Record& dataset = data::DataLayer::currentDataset();
        const BuildingListTotals& t = *state->totals;
        RegulationBasis basis;
        if (dataset.isValid()) {
            basis.shareCapital = int(dataset.number(DAT::REGULERT_ANDEL_KAPITAL));
            basis.shareFdv = int(dataset.number(DAT::REGULERT_ANDEL_EIERS_FDV));
        }
        basis.index = g.Indeks;
        basis.hasParts = t.partCount > 0;
        if (basis.hasParts && t.selectedPart) {
            basis.partCapitalRate = qint32(t.selectedPart->number(B_D::KAPITALKOSTNAD_M2));
            basis.partOwnerRate = qint32(t.selectedPart->number(B_D::EIERS_FDV_KOSTNAD_M2));
            basis.partTenantRate = qint32(t.selectedPart->number(B_D::LEIETAKERS_FDV_KOSTNAD_M2));
        }
        basis.partCapitalSum = t.partCapital;
        basis.partOwnerSum = t.partOwner;
        basis.partTenantSum = t.partTenant;
        const RegulatedRates r = regulatedRates(self->record(), basis);
        const std::optional<qint32> rateValues[] = {r.capitalRate, r.ownerRate, r.tenantRate, r.totalRate};
        const std::optional<qint32> yearValues[] = {r.capitalYear, r.ownerYear, r.tenantYear, r.totalYear};
        const std::optional<qint32> partValues[] = {wholeKroner(t.partCapital), wholeKroner(t.partOwner),
                                                    wholeKroner(t.partTenant), wholeKroner(t.partRent)};
        for (int i = 0; i < 4; ++i) {
            rates[size_t(i)]->setText(wholeText(rateValues[i]));
            years[size_t(i)]->setText(wholeText(yearValues[i]));
            parts[size_t(i)]->setText(wholeText(partValues[i]));
        }
    };
    showWithTotals(form, page, *state, show);
}

// The split of the rentable gross area into what is let with and without VAT
// and what is not let, on the tab "Leieobjekter".
void addAreaDistribution(ui::FormWindow& form, QWidget* page, std::shared_ptr<BuildingState> state)
{
    QPointer<ui::FormWindow> self(&form);
    const auto row = [&](const QString& prompt, const QString& name) {
        const std::vector<QLabel*> labels = form.addLabelRow(prompt, 2, page);
        labels[0]->setObjectName(name);
        return std::pair{labels[0], labels[1]};
    };
    const auto gross = row(QStringLiteral("Brutto-/utleibart areal:"), QStringLiteral("bruttoareal"));
    const auto notLet = row(QStringLiteral("Ikke utleid:"), QStringLiteral("ikkeUtleid"));
    const auto withoutVat = row(QStringLiteral("Utleid areal u MVA:"), QStringLiteral("utleidUtenMva"));
    const auto withVat = row(QStringLiteral("Utleid areal m MVA:"), QStringLiteral("utleidMedMva"));
    // The state holds this through its totals' change hook: a weak hold, or neither is ever freed.
    const auto show = [self, weak = std::weak_ptr<BuildingState>(state), gross, notLet, withoutVat, withVat] {
        const std::shared_ptr<BuildingState> state = weak.lock();
        if (!self || !state)
            return;
        const QLocale no(QLocale::NorwegianBokmal);
        const auto m2 = [&](double v) { return no.toString(v, 'f', 1) + QStringLiteral(" m2"); };
        const auto pct = [&](double v) { return no.toString(v, 'f', 1) + QStringLiteral(" %"); };
        const Record& b = self->record();
        const BuildingListTotals& t = *state->totals;
        const double rentable = b.real(BYG::UTLEIBART_AREAL_BRUTTO);
        const AreaDistribution d = areaDistribution(rentable, t.letWithVat, t.letWithoutVat);
        gross.first->setText(m2(b.real(BYG::BRUTTOAREAL)));
        gross.second->setText(m2(rentable));
        notLet.first->setText(m2(d.notLet));
        notLet.second->setText(pct(d.shareNotLet));
        withoutVat.first->setText(m2(t.letWithoutVat));
        withoutVat.second->setText(pct(d.shareLetWithoutVat));
        withVat.first->setText(m2(t.letWithVat));
        withVat.second->setText(pct(d.shareLetWithVat));
    };
    showWithTotals(form, page, *state, show);
}

// A page of the economy tab's own tabs.
QWidget* addSheetPage(QTabWidget* sheet, const QString& title)
{
    auto* page = new QWidget(sheet);
    page->setLayout(new QFormLayout);
    sheet->addTab(page, title);
    return page;
}

// The tab "Økonomi": values and rates, and the investments, which it returns.
QWidget* buildEconomy(ui::FormWindow& form, QWidget* page, std::shared_ptr<BuildingState> state)
{
    auto* sheet = new QTabWidget(page);
    sheet->setObjectName(QStringLiteral("okonomi"));
    form.addRow(sheet, page);
    QWidget* values = addSheetPage(sheet, QStringLiteral("Verdi/Leiekostnader"));
    QWidget* investments = addSheetPage(sheet, QStringLiteral("Investeringer"));
    // The investments hang on the building's number.
    if (form.request() == ui::Insert) {
        sheet->setTabEnabled(1, false);
        QObject::connect(&form, &ui::FormWindow::saved, sheet, [sheet] { sheet->setTabEnabled(1, true); });
    }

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
        form.addCompute(e, {.icon = "IVARE", .tip = fetchTip}, std::move(fetch));
        form.addCompute(e, {.icon = "Sendto", .tip = sendTip}, [send](Record& b) { send(b); });
    };
    const auto saveDataset = [f = &form] {
        if (data::DataLayer::currentDataset().position != 0)
            (void)f->context().data().file(Tables::Datasett).tryUpdate();
    };

    QLineEdit* indexType = entry("Indeks type:", BYG::INDEKS_TYPE, {}, "Indeksens type");
    form.addLookup(indexType, BYG::INDEKS_TYPE, indexTypeLookup(QStringLiteral("Tabell indekstyper")));
    exchange(
        indexType, QStringLiteral("Sett lik standardverdi for datasett"),
        QStringLiteral("Sett standardverdi for datasettet lik denne type"),
        [](Record& b) { b.set(BYG::INDEKS_TYPE, shell::glo().Indeks_type.text()); },
        [saveDataset](const Record& b) {
            shell::glo().Indeks_type = b.text(BYG::INDEKS_TYPE);
            data::DataLayer::currentDataset().set(DAT::INDEKS_TYPE, b.text(BYG::INDEKS_TYPE));
            saveDataset();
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
            saveDataset();
        });
    unit(entry("Utleibart areal:", BYG::UTLEIBART_AREAL_BRUTTO, pictures::wideArea), " m2");
    QLineEdit* index = entry("Gjeldende indeks for kalkulering av verdier:", BYG::INDEKS, pictures::index);
    form.addEntryBeside(index, QStringLiteral("Dato:"), BYG::INDEKS_DATO, {.picture = pictures::date});

    // A value with its index and date in one row, and the index's "..." at the row's end.
    struct ValueRow {
        QLineEdit* value;
        QLineEdit* index;
        ui::Pick pick;
    };
    std::vector<ValueRow> rows;
    const auto valueRow = [&](const char* prompt, data::FieldRef amount, data::FieldRef amountIndex,
                              data::FieldRef date, const QString& picture, IndexKind kind) {
        QLineEdit* e = entry(prompt, amount, picture);
        QLineEdit* i =
            form.addEntryBeside(e, QStringLiteral("Indeks:"), amountIndex, {.picture = pictures::index});
        form.addEntryBeside(e, QStringLiteral("Dato:"), date, {.picture = pictures::date});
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
            b.set(BYG::EIERS_FDV_KOSTNAD_M2, shell::glo().Eiers_FDV_kostnad_m2);
            b.set(BYG::EIERS_FDV_KOSTNAD_M2_INDEKS, shell::glo().Eiers_FDV_kostnad_m2_indeks);
            b.set(BYG::EIERS_FDV_KOSTNAD__M2_DATO, shell::glo().Eiers_FDV_kostnad_m2_dato);
        },
        [saveDataset](const Record& b) {
            shell::glo().Eiers_FDV_kostnad_m2 = qint32(b.number(BYG::EIERS_FDV_KOSTNAD_M2));
            shell::glo().Eiers_FDV_kostnad_m2_indeks = b.real(BYG::EIERS_FDV_KOSTNAD_M2_INDEKS);
            shell::glo().Eiers_FDV_kostnad_m2_dato = qint32(b.number(BYG::EIERS_FDV_KOSTNAD__M2_DATO));
            Record& d = data::DataLayer::currentDataset();
            d.set(DAT::EIERS_FDV_KOSTNAD_M2, b.value(BYG::EIERS_FDV_KOSTNAD_M2));
            d.set(DAT::EIERS_FDV_KOSTNAD_M2_INDEKS, b.value(BYG::EIERS_FDV_KOSTNAD_M2_INDEKS));
            d.set(DAT::EIERS_FDV_KOSTNAD__M2_DATO, b.value(BYG::EIERS_FDV_KOSTNAD__M2_DATO));
            saveDataset();
        });
    form.addPick(index, indexPick(IndexKind::Value, BYG::INDEKS, BYG::INDEKS_DATO));
    for (ValueRow& r : rows)
        form.addPick(r.index, std::move(r.pick));
    form.addCompute(index,
                    {.icon = "Ned", .tip = "Sett samme indeks for alle verdier", .name = "sammeIndeks"},
                    setSameIndexForAll);

    // The building's parts, and the rates regulated to the index of the day with their yearly amounts.
    addBuildingLists(form, {.parts = values}, state->totals);
    addRegulatedRates(form, values, state);

    entry("Forsikringstakst:", BYG::FORS_TAKST, kValue);
    form.addShownRow(
            QStringLiteral("Kapitalleiegrunnlag totalt:"),
            [](ui::FormWindow& f) {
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
        [](const Record& b) { shell::glo().Felleskostnader = qint32(b.number(BYG::FELLESKOSTNAD_M2)); });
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
    const auto buttons = [type, state](ui::FormWindow& f) {
        const std::optional<Record> t = type(f);
        return economyButtons(f.record(), t ? &*t : nullptr, state->totals->leaseCapital);
    };
    const auto calculate = [&](QLineEdit* beside, const ui::ButtonLook& look,
                               std::function<void(Record&)> step, bool EconomyButtons::*on) {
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

void buildBuildingForm(ui::FormWindow& form)
{
    QPointer<ui::FormWindow> self(&form);
    auto state = std::make_shared<BuildingState>(form.context().data());
    const Record& b = form.record();
    form.setWindowTitle(buildingFormTitle(form.request(), b.text(BYG::BYGNING_NR), b.text(BYG::BYGGNAVN)));
    state->pictures.read(b.value(BYG::BYGNING_NR));

    buildBuildingGeneral(form, form.addPage(QStringLiteral("Generelt")), state);
    QWidget* picturesPage = form.addPage(QStringLiteral("Bilder"));
    const auto folder = [] { return data::DataLayer::currentDataset().text(DAT::BILDEFILER).trimmed(); };
    auto* panel = new ui::PicturesPanel(state->pictures, folder, picturesPage);
    panel->setObjectName(QStringLiteral("bilder"));
    panel->setEditable(!form.readOnly());
    form.addRow(panel, picturesPage);
    addCommentPage(form, BYG::KOMMENTAR, QStringLiteral("Generell kommentar"));
    buildTechnical(form, form.addPage(QStringLiteral("&Teknisk")), state);
    buildCondition(form, form.addPage(QStringLiteral("Tilstand")));

    // The lists of what hangs on the building: their pages wait for the building
    // to be stored, as everything on them hangs on its number.
    BuildingListPages pages;
    pages.investments = buildEconomy(form, form.addPage(QStringLiteral("Økonomi")), state);
    pages.leaseObjects = form.addPage(QStringLiteral("Leieobjekter"));
    pages.rooms = form.addPage(QStringLiteral("Rom"));
    pages.drawings = form.addPage(QStringLiteral("Tegninger"));
    pages.documents = form.addPage(QStringLiteral("Dokumenter"));
    for (QWidget* p : {pages.leaseObjects, pages.rooms, pages.drawings, pages.documents})
        form.enableAfterFirstSave(p);
    addAreaDistribution(form, pages.leaseObjects, state);
    addBuildingLists(form, pages, state->totals);

    form.addRegistration();
    showSaveAsIcon(form);

    QObject::connect(&form, &ui::FormWindow::refreshed, &form, [self, panel] {
        // A form never saved has a factor of 1 rather than none.
        if (!self->readOnly())
            ensureGrossNetFactor(self->record());
        panel->refresh();
    });
    // The pictures follow the building's own save, under its number as stored.
    QObject::connect(&form, &ui::FormWindow::saved, &form, [self, state] {
        if (self->request() == ui::Delete || self->request() == ui::View)
            return;
        state->pictures.store(self->record().value(BYG::BYGNING_NR));
    });
}

} // namespace

QCoro::Task<> FormBygning(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc;
    desc.procedure = property::ids::FormBygning;
    desc.title = QStringLiteral("Bygning");
    desc.table = Tables::Bygning;
    desc.rightsName = QStringLiteral("Bygning");
    desc.viewText = QStringLiteral("View Record");
    desc.mayOpen = [](ui::Context& c) {
        if (c.Foresporsel() != ui::Delete)
            return true;
        return platform::messages().ask(
                   QStringLiteral("Dersom du sletter en bygning,|vil alle data knyttet til bygningen bli "
                                  "slettet!|Vil du fortsette?"),
                   QStringLiteral("Advarsel"), platform::MessageIcon::Exclamation, platform::Buttons::YesNo,
                   2) == 1;
    };
    desc.insertDefaults = [](Record& b) {
        const Record& dataset = data::DataLayer::currentDataset();
        if (dataset.isValid())
            b.set(BYG::KAPITALISERINGSRENTE, dataset.value(DAT::KAPITALISERINGSRENTE));
        const shell::Globals& g = shell::glo();
        b.set(BYG::INDEKS_TYPE, g.Indeks_type.text());
        b.set(BYG::EIERS_FDV_KOSTNAD_M2, g.Eiers_FDV_kostnad_m2);
        b.set(BYG::EIERS_FDV_KOSTNAD_M2_INDEKS, g.Eiers_FDV_kostnad_m2_indeks);
        b.set(BYG::EIERS_FDV_KOSTNAD__M2_DATO, g.Eiers_FDV_kostnad_m2_dato);
        b.set(BYG::FELLESKOSTNAD_M2, g.Felleskostnader);
    };
    desc.build = buildBuildingForm;
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

} // namespace eira::property
