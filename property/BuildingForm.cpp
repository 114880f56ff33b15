/*
 * Builds the window in which one building is added, changed, deleted or viewed. FormBygning
 * describes the form, with its question before a deletion, its default values and its build
 * function, and hands it all to FormWindow::run. The build function lays out the pages, which work
 * on the form's one record and share a BuildingState for the requested areas, the pictures and the
 * totals. From then on signals drive the form: a refresh renews the title, the gross/net factor
 * and the pictures, and a save stores the pictures.
 */
#include "property/BuildingForm.h"
#include "fdv/core/FdvProcedureIds.h"
#include "fdv/core/Grades.h"
#include "lease/core/LeaseProcedureIds.h"
#include "property/BuildingFormParts.h"
#include "property/FormParts.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Decimal.h"
#include "platform/core/MessageBox.h"
#include "property/BuildingFormLists.h"
#include "property/core/AreaTotals.h"
#include "property/core/BuildingValues.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/BuildingLookup.h"
#include "shell/ChoiceLists.h"
#include "shell/CodeTables.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "ui/BoundControls.h"
#include "ui/Entries.h"
#include "ui/FormWindow.h"
#include "ui/NamedPictures.h"
#include "ui/OwnerPictures.h"
#include "ui/TypedValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <optional>
#include <vector>

namespace eira::property {

namespace {

using buildingform::addAreaDistribution;
using buildingform::buildEconomy;
using buildingform::BuildingState;

using data::Record;

namespace pictures = ui::pictures;
// The form's own: a count of a building's windows or doors, a building's values, and its costs per square
// metre.
const QString kCount = QStringLiteral("@n4B");

} // namespace

// The number is padded or cut to exactly 11 characters, so the name starts at the same place in
// every such title: "1234" is followed by seven blanks and then " - ". A new building shows
// "(New)" instead, and a request that is none of the three, such as View, gets the bare word.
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
    // The state is held by shared pointer because the step runs long after the page is built, and
    // because the buttons of the general and technical pages must add to the same request. Asking
    // for net and later for gross thus sums both again. When sumRooms gives no sums the record's
    // areas stay as they were, though the request remains noted.
    return [f = &form, state, areas](Record& b) {
        state->requested.request(areas);
        if (const auto sums = sumRooms(f->context().data(), b.text(BYG::BYGNING_NR)))
            sumRequestedAreas(b, *sums, state->requested);
    };
}

// Fills the page of identity, address, ownership and main areas. Entries write to the form's
// record, and the buttons beside them compute into that same record, so a step must read its input
// from the record it is given and not from the widgets.
void buildBuildingGeneral(ui::FormWindow& form, QWidget* page, std::shared_ptr<BuildingState> state)
{
    const auto entry = [&](const char* prompt, data::FieldRef field, const char* tip,
                           const QString& picture = {}) {
        return form.addEntry(QString::fromUtf8(prompt), field,
                             {.picture = picture, .tip = QString::fromUtf8(tip), .page = page});
    };
    // Puts a sum button beside an entry that already exists; the area flag, not the entry, decides
    // which fields the step fills, so the two must be kept in agreement.
    const auto sum = [&](QLineEdit* beside, const char* tip, unsigned areas) {
        form.addCompute(beside, {.icon = "Sum", .tip = QString::fromUtf8(tip)},
                        sumOfRooms(form, state, areas));
    };
    // The number's two parts stand in one row of the page: a main number of nine characters and a
    // sub-number of two.
    const std::vector<QLineEdit*> number = form.addPartEntries(QStringLiteral("Bygning nr:"), BYG::BYGNING_NR,
                                                               shell::buildingNumberParts(), {.page = page});
    number.front()->setObjectName(QStringLiteral("hovednummer"));
    number.back()->setObjectName(QStringLiteral("undernummer"));
    entry("Byggnavn:", BYG::BYGGNAVN, "Byggnavn");

    QLineEdit* gab = entry("GAB nr:", BYG::GAB_NR, "");
    form.addPick(gab, {.list = property::ids::SelectEiendom,
                       .table = Tables::Eiendom,
                       .tip = QStringLiteral("Tabell eiendommer"),
                       .prime = {{BYG::GAB_NR, EIE::GAB_NR}},
                       .take = {{BYG::GAB_NR, EIE::GAB_NR}}});
    // One lookup serves both the property's name beside the GAB number and the address button
    // below. Both lambdas copy it, as they outlive this function.
    const ui::Lookup properties{.table = Tables::Eiendom,
                                .key = EIE::EIENDOM_KEY,
                                .keyField = EIE::GAB_NR,
                                .nameField = EIE::EIENDOMMENS_NAVN};
    // The name is looked up from the number in the record, so it follows a number that was typed
    // as well as one that was picked from the list.
    QLabel* propertyName = form.addShown(gab, [properties](ui::FormWindow& f) {
        return properties.nameFor(f.context().data(), f.record().value(BYG::GAB_NR));
    });
    propertyName->setMinimumWidth(propertyName->fontMetrics().averageCharWidth() * 30);

    QLineEdit* address1 = entry("Adresse 1:", BYG::ADRESSE1, "Adresse1");
    form.addCompute(
        address1,
        {.icon = "IVARE", .tip = "Hent adresse fra tilknyttet eiendom", .name = "adresseFraEiendom"},
        [f = &form, properties](Record& b) {
            // The property is found afresh at each press, by the GAB number now in the record.
            // When there is none, the two address lines and the postal code are emptied rather
            // than kept, so an address typed by hand does not survive the button.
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
    // A second button beside the gross area, which asks for all the areas at once. Since requests
    // are remembered in the shared state, a later press of a single sum button then renews all of
    // them too.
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
    // A gross or rentable net area the user typed asks whether the rental factor follows.
    for (QLineEdit* e : {gross, rentNet})
        form.afterTyping(e, [](ui::FormWindow& f) {
            // The question may change the record, which a form opened for reading must not do.
            if (f.readOnly())
                return;
            property::askRentalFactor(f.record());
            // The answer changes the record and not the widgets, so the factor's entry would show
            // the old value without this.
            f.refreshControls();
        });
    form.addShownRow(
            QStringLiteral("Faktisk leiefaktor:"),
            [](ui::FormWindow& f) {
                // Unlike the factors typed above it, shown at 0 too, and with a decimal point.
                const platform::Decimal a = actualRentalFactor(f.record());
                // A factor that cannot be computed is shown as zero with two places instead of an
                // empty field. Padding to six characters lines the figures up at the right: a text
                // of four characters gets two blanks in front.
                return (a.isValid() ? a : platform::Decimal::fromUnits(0, 2))
                    .rounded(2)
                    .toText()
                    .rightJustified(6);
            },
            page)
        ->setObjectName(QStringLiteral("faktiskLeiefaktor"));
}

// Fills the page of technical areas, counts, installations and meters. The sum buttons share their
// request with those of the general page through the state, and three of the check boxes each
// govern one further control.
void buildTechnical(ui::FormWindow& form, QWidget* page, std::shared_ptr<BuildingState> state)
{
    QPointer<ui::FormWindow> self(&form);
    // Makes an entry and its sum button in one go. The picture differs between areas and counts,
    // while the flag must name the same quantity as the field.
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
    // This box is bound to a program setting and not to a field of the building, so it is made by
    // hand instead of with addCheck and holds for more than the building shown.
    form.addRow(new ui::BoundCheck(shell::settings::Kalkuler_rom.shared<bool>(), &form,
                                   QStringLiteral("Summerer rom til bygningspost når rom er endret")),
                page);

    // A control that depends on a box: enabled while the box is set, cleared (or blanked) when it is cleared,
    // as the form opens and each time the box is toggled.
    const auto dependent = [&](QCheckBox* box, data::FieldRef field, QWidget* control, data::FieldRef value,
                               const QVariant& off) {
        // Done once while the page is built, before any toggling. A row stored with ventilation 0
        // but heat recovery 1 therefore has recovery 0 in the form's record from the start, and
        // the disabled control does not show a value that no longer applies.
        if (form.record().number(field) == 0)
            form.record().set(value, off);
        // The record's field decides and not the box itself, so the control also follows a record
        // that was changed in some other way, once the controls are refreshed.
        form.enableWhile(control, [field](ui::FormWindow& f) { return f.record().number(field) != 0; });
        // The form is the context of the connection, so Qt drops it together with the form and
        // self is not used afterwards. The field and the blank value are captured as copies,
        // because the parameters of this helper are gone when the box is toggled.
        QObject::connect(box, &QCheckBox::toggled, &form, [self, value, off](bool on) {
            if (!on)
                self->record().set(value, off);
            // Needed for both directions: switching on must enable the dependent control, and
            // switching off must disable it and show the value just blanked in the record.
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
    // The pairs are tied together only here, when both controls of each exist. The two dependent
    // boxes go back to 0 and the cooling principle, a text field, to an empty string.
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

// Fills the page of condition remarks and grades. The grades are read from the data once, as the
// form is built, and the three lists share them, so a grade added elsewhere shows when the form is
// opened again.
void buildCondition(ui::FormWindow& form, QWidget* page)
{
    // The grades of condition in key order, each offered with what it means, which stands beside the list.
    std::vector<ui::Choice> grades{{QString(), QString()}};
    // Maps the stored grade to its description for the texts beside the lists. Each of those texts
    // keeps its own copy, as this map ends with the function.
    QMap<QString, QString> meaning;
    for (const fdv::Grade& g : fdv::conditionGrades(form.context().data())) {
        // The list shows grade and description together but stores the grade alone. The empty pair
        // put in first lets a building be without a grade.
        grades.push_back({fdv::gradeChoiceText(g.grade, g.description), g.grade});
        meaning.insert(g.grade, g.description);
    }
    // Each row ties a remark to the grade that belongs with it. A further kind of condition needs
    // only a row here, with its two fields and three texts.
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
        // Copied out of the row because the lambda below runs when the table no longer exists.
        const data::FieldRef grade = row.grade;
        QComboBox* list = form.addChoiceList(QString::fromUtf8(row.gradePrompt), grade, grades, page);
        ui::narrowWithWholeEntries(list, 12);
        // A grade that is empty or not in the map yields an empty text from QMap::value, so
        // nothing stands beside the list.
        form.addShown(list,
                      [meaning, grade](ui::FormWindow& f) { return meaning.value(f.record().text(grade)); });
    }
}

// Called by the window once its record is at hand. The state comes first, since the pages capture
// it; the list pages come after it as they need its totals; and the signals that touch the picture
// panel are connected last, when the panel exists.
void buildBuildingForm(ui::FormWindow& form)
{
    QPointer<ui::FormWindow> self(&form);
    // Owned jointly by the steps and signal handlers that captured it, so it lasts as long as the
    // last of them and needs no owner here.
    auto state = std::make_shared<BuildingState>(form.context().data());
    const Record& b = form.record();
    // Set at once from the record being edited, so the window has a title before its first
    // refresh; a new building gets "(New)" whatever its record holds.
    form.setWindowTitle(buildingFormTitle(form.request(), b.text(BYG::BYGNING_NR), b.text(BYG::BYGGNAVN)));
    // The title names the building as stored: after a save, and after a refused save has read the row
    // another station stored, as the form then shows it.
    QObject::connect(&form, &ui::FormWindow::refreshed, &form, [self] {
        // A building not yet stored has no such record, and the title set above is left alone.
        if (const Record* stored = self->storedRecord())
            self->setWindowTitle(buildingFormTitle(self->request(), stored->text(BYG::BYGNING_NR),
                                                   stored->text(BYG::BYGGNAVN)));
    });
    // Read under the number the building has now, before the user can type another one, and before
    // the panel that shows these pictures is made.
    state->pictures.read(b.value(BYG::BYGNING_NR));

    buildBuildingGeneral(form, form.addPage(QStringLiteral("Generelt")), state);
    QWidget* picturesPage = form.addPage(QStringLiteral("Bilder"));
    // A function rather than a text, so the picture folder is taken from the current dataset each
    // time the panel asks for it and not fixed when the form opens.
    const auto folder = [] { return data::DataLayer::currentDataset().text(DAT::BILDEFILER).trimmed(); };
    auto* panel = new ui::PicturesPanel(state->pictures, folder, picturesPage);
    panel->setObjectName(QStringLiteral("bilder"));
    panel->setEditable(!form.readOnly());
    form.addRow(panel, picturesPage);
    addCommentPage(form, BYG::KOMMENTAR, QStringLiteral("Generell kommentar"));
    buildTechnical(form, form.addPage(QStringLiteral("&Teknisk")), state);
    buildCondition(form, form.addPage(QStringLiteral("Tilstand")));

    // The lists of what hangs on the building. Its lease objects, rooms and investments wait for the building
    // to be stored; its parts, drawings and documents can be added under its number as soon as it is typed.
    BuildingListPages pages;
    // The investments have no page of their own: buildEconomy places them on the economy page and
    // returns what addBuildingLists is to fill. For that reason they are not in the loop that
    // holds back the lease objects and rooms below.
    pages.investments = buildEconomy(form, form.addPage(QStringLiteral("Økonomi")), state);
    pages.leaseObjects = form.addPage(QStringLiteral("Leieobjekter"));
    pages.rooms = form.addPage(QStringLiteral("Rom"));
    pages.drawings = form.addPage(QStringLiteral("Tegninger"));
    pages.documents = form.addPage(QStringLiteral("Dokumenter"));
    for (QWidget* p : {pages.leaseObjects, pages.rooms})
        form.enableAfterFirstSave(p);
    // Goes on the lease object page before addBuildingLists puts the list there, so swapping the
    // two calls would change the order in which the page is filled.
    addAreaDistribution(form, pages.leaseObjects, state);
    addBuildingLists(form, pages, state->totals);

    form.addRegistration();
    showSaveAsIcon(form);

    // A second handler for the same signal; Qt runs handlers in the order they were connected, so
    // the title is set before this one. The factor is written to the record, which is why a
    // read-only form is left out, while the pictures are refreshed in either case.
    QObject::connect(&form, &ui::FormWindow::refreshed, &form, [self, panel] {
        // A form never saved has a factor of 1 rather than none.
        if (!self->readOnly())
            ensureGrossNetFactor(self->record());
        panel->refresh();
    });
    // The pictures follow the building's own save, under its number as stored.
    QObject::connect(&form, &ui::FormWindow::saved, &form, [self, state] {
        // The signal also comes after a deletion, when there is no building left to keep pictures
        // for; a form that only views has none to store.
        if (self->request() == ui::Delete || self->request() == ui::View)
            return;
        // The number is taken from the record now and not when the form opened, because a new
        // building had none then and the user may have typed another since.
        state->pictures.store(self->record().value(BYG::BYGNING_NR));
    });
}

} // namespace

// Opens the building form for the request held in the context and finishes when the window's run
// does. The specification is filled completely before it is moved into run, and neither it nor the
// context may be used after that.
QCoro::Task<> FormBygning(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc;
    desc.procedure = property::ids::FormBygning;
    desc.title = QStringLiteral("Bygning");
    desc.table = Tables::Bygning;
    desc.rightsName = QStringLiteral("Bygning");
    desc.viewText = QStringLiteral("View Record");
    // Decides whether the form opens at all. Adding, changing and viewing go straight through; a
    // deletion first asks, and only the answer 1 lets it go on, so any other answer leaves the
    // building untouched.
    desc.mayOpen = [](ui::Context& c) {
        if (c.request() != ui::Delete)
            return true;
        return platform::messages().ask(
                   QStringLiteral("Dersom du sletter en bygning,|vil alle data knyttet til bygningen bli "
                                  "slettet!|Vil du fortsette?"),
                   QStringLiteral("Advarsel"), platform::MessageIcon::Exclamation, platform::Buttons::YesNo,
                   2) == 1;
    };
    desc.insertDefaults = [](Record& b) {
        const Record& dataset = data::DataLayer::currentDataset();
        // Without a valid dataset the interest rate is left as the new record has it, while the
        // defaults below come from the program's globals and are set regardless.
        if (dataset.isValid())
            b.set(BYG::KAPITALISERINGSRENTE, dataset.value(DAT::KAPITALISERINGSRENTE));
        const shell::Globals& g = shell::glo();
        // The index type and the cost figures with their index and date are copied into the new
        // building, so a later change of the globals does not alter buildings already stored.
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
