/*
 * Builds the form in which one building is added, changed, deleted or viewed, with pages for its
 * values, pictures, condition and economy and for the lists that hang on it. FormBygning fills a
 * FormSpec and runs it; buildBuildingForm then makes one shared BuildingState and hands it to the
 * page builders that sum areas or show totals. A button's handler takes over the entry being
 * typed, changes the form's record and refreshes the controls, and the refreshed signal updates
 * the labels and buttons worked out from that record. List totals reach their labels through a
 * chained change hook.
 */
#include "property/Buildings.h"
#include "property/FormParts.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "property/BuildingLists.h"
#include "property/core/AreaTotals.h"
#include "property/core/BuildingValues.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/ChoiceLists.h"
#include "shell/CodeTables.h"
#include "shell/Globals.h"
#include "ui/BrowseWindow.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/OwnerPictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>

#include <optional>

namespace eira::property {

namespace {

using data::Record;

// The display pictures that the pages below share, so that one kind of value looks the same
// wherever it stands: kArea serves both the general and the technical page, kIndex and kDate the
// many index and date pairs of the economy tab. The rentable area on the economy tab has a wider
// picture of its own.
const QString kArea = QStringLiteral("@n8.1B");
const QString kFactor = QStringLiteral("@n-6.2B");
const QString kCount = QStringLiteral("@n4B");
const QString kAmount = QStringLiteral("@n14B");
const QString kRate = QStringLiteral("@n7B");
const QString kIndex = QStringLiteral("@n5.1B");
const QString kDate = QStringLiteral("@d5B");

// What the form keeps besides the record: the pictures in a buffer of their
// own and the areas asked of the next summation.
struct BuildingState {
    // The buffer is tied to the building's picture fields here, but nothing is read yet:
    // buildBuildingForm reads the pictures by the building's number before the panel that shows
    // them is made.
    explicit BuildingState(data::DataLayer& layer) : pictures(layer, buildingPictureFields()) {}
    ui::OwnerPictures pictures;
    // Lives as long as the form, not for one click: a sum button adds its areas here and then
    // passes the whole request on to sumRequestedAreas().
    AreaRequest requested;
    // Shared on its own, apart from the state, because the lists get this pointer and fill it
    // while the labels read it. Its change hook is held inside it, so a handler stored there must
    // not hold the state strongly: state, totals and hook would keep each other alive.
    std::shared_ptr<BuildingListTotals> totals = std::make_shared<BuildingListTotals>();
};

// The button comes out enabled, whatever the form's mode. A caller whose button writes to the
// record or the dataset has to switch it off itself when the form is read-only.
QToolButton* iconButton(ui::FormWindow& form, QStringView icon, const QString& tip, QWidget* beside)
{
    auto* b = new QToolButton(&form);
    b->setIcon(ui::Icons::get(icon));
    b->setToolTip(tip);
    form.addBeside(beside, b);
    return b;
}

// The building number in its two parts: a main number of nine characters and a
// sub-number of two, each right-justified. A part longer than its width is
// refused as it is typed, never cut.
QWidget* addNumberEntries(ui::FormWindow& form)
{
    // The handlers below use this pointer without testing it: they are connected with the form, or
    // a child of it, as context, and Qt drops such a connection when its context is destroyed.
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
    // Puts the number together from both entries, whichever of them was edited. Main "123" and sub
    // "4" give six spaces, "123", a space and "4": eleven characters. With the main number empty,
    // nine spaces stand in for it, so that the sub-number still begins at the tenth place, where
    // the refresh below looks for it. An empty sub-number adds nothing, which leaves nine
    // characters.
    const auto take = [self, main, sub] {
        const QString m = main->text().trimmed();
        const QString s = sub->text().trimmed();
        const QString number = (m.isEmpty() ? QString(9, QLatin1Char(' ')) : m.rightJustified(9)) +
                               (s.isEmpty() ? QString() : s.rightJustified(2));
        self->record().set(BYG::BYGNING_NR, number);
    };
    QObject::connect(main, &QLineEdit::editingFinished, &form, take);
    QObject::connect(sub, &QLineEdit::editingFinished, &form, take);
    // The way back from the record to the two entries: the first nine characters and the next two,
    // each without its padding. The split goes by position, so it holds only while the handler
    // above keeps the widths of nine and two.
    QObject::connect(&form, &ui::FormWindow::refreshed, main, [self, main, sub] {
        const QString number = self->record().text(BYG::BYGNING_NR).leftJustified(11);
        main->setText(number.left(9).trimmed());
        sub->setText(number.mid(9, 2).trimmed());
    });
    return row;
}

} // namespace

// Gives "Bygning  (New)" for an insert, and for a change or delete the number and name, such as
// "Bygning  (      123 4 - Skole)". The number is brought to exactly eleven characters, padded or
// cut on the right, so the name starts at the same place in each such title. With another request,
// such as a view, the title is the bare "Bygning".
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

// Apart from the number, which has its own handlers, the entries here are bound to fields of the
// record by the form. What is added by hand are the buttons that fill several fields or work a
// value out, and the labels that are written anew on each refresh.
void buildGeneral(ui::FormWindow& form, QWidget* page, std::shared_ptr<BuildingState> state)
{
    QPointer<ui::FormWindow> self(&form);
    const auto tip = [](QWidget* w, const char* t) {
        w->setToolTip(QString::fromUtf8(t));
        return w;
    };
    // The number's two parts stand in one row of the page.
    QWidget* numberRow = addNumberEntries(form);
    // The cast relies on the pages that addPage() gives having a QFormLayout. It is not checked,
    // and the same assumption is made wherever a row is added to a page in this code.
    static_cast<QFormLayout*>(page->layout())->addRow(QStringLiteral("Bygning nr:"), numberRow);

    tip(form.addEntry(QStringLiteral("Byggnavn:"), BYG::BYGGNAVN, {}, page), "Byggnavn");
    QLineEdit* gab = form.addEntry(QStringLiteral("GAB nr:"), BYG::GAB_NR, {}, page);
    auto* gabButton = new QToolButton(&form);
    gabButton->setText(QStringLiteral("..."));
    gabButton->setToolTip(QStringLiteral("Tabell eiendommer"));
    form.addBeside(gab, gabButton);
    auto* propertyName = new QLabel(&form);
    propertyName->setMinimumWidth(propertyName->fontMetrics().averageCharWidth() * 30);
    form.addBeside(gab, propertyName);
    // One description serves both the label with the property's name and the button that fetches
    // the address, so the two look up the property by the same key. It is captured by value, as
    // the handlers outlive this function.
    const ui::Lookup properties{Tables::Eiendom, EIE::EIENDOM_KEY, EIE::GAB_NR, property::ids::SelectEiendom,
                                EIE::EIENDOMMENS_NAVN};
    // The name is not part of the building. It is looked up by the property number on each
    // refresh, so it follows when the number is changed or another property is chosen.
    QObject::connect(&form, &ui::FormWindow::refreshed, propertyName, [self, propertyName, properties] {
        propertyName->setText(properties.nameFor(self->context().data(), self->record().value(BYG::GAB_NR)));
    });
    // Needs both a form that may be written and a property list that can be opened; otherwise a
    // click would have nothing to start or nowhere to put the choice.
    gabButton->setEnabled(!form.readOnly() && properties.list.available());
    QObject::connect(gabButton, &QToolButton::clicked, &form, [self] {
        self->takeOverEntry();
        ui::Lookup l{Tables::Eiendom, EIE::EIENDOM_KEY, EIE::GAB_NR, property::ids::SelectEiendom};
        // The property is chosen as any code is: "..." opens the list at once.
        QLineEdit* entry = nullptr;
        // The entry is found again by its object name rather than captured. The name is given to
        // it further down, at the end of this block, and the two texts must stay the same: without
        // a match, entry stays null and the button does nothing.
        for (QLineEdit* e : self->findChildren<QLineEdit*>())
            if (e->objectName() == QLatin1String("BYG:GAB_NR"))
                entry = e;
        if (entry)
            self->lookUp(entry, BYG::GAB_NR, l, true);
    });
    gab->setObjectName(QStringLiteral("BYG:GAB_NR"));

    QLineEdit* address1 = form.addEntry(QStringLiteral("Adresse 1:"), BYG::ADRESSE1, {}, page);
    address1->setToolTip(QStringLiteral("Adresse1"));
    QToolButton* fromProperty =
        iconButton(form, u"IVARE", QStringLiteral("Hent adresse fra tilknyttet eiendom"), address1);
    fromProperty->setObjectName(QStringLiteral("adresseFraEiendom"));
    fromProperty->setEnabled(!form.readOnly());
    // Replaces both address lines and the postal code together. If no property has the building's
    // number, the three fields are blanked, so an address typed by hand is lost; it is never a
    // mixture of the old address and the new one.
    QObject::connect(fromProperty, &QToolButton::clicked, &form, [self, properties] {
        self->takeOverEntry();
        Record& b = self->record();
        const std::optional<Record> p = properties.find(self->context().data(), b.value(BYG::GAB_NR));
        b.set(BYG::ADRESSE1, p ? p->value(EIE::ADRESSE1) : QVariant());
        b.set(BYG::ADRESSE2, p ? p->value(EIE::ADRESSE2) : QVariant());
        b.set(BYG::PNR, p ? p->value(EIE::POSTNUMMER) : QVariant());
        self->refreshControls();
    });
    tip(form.addEntry(QStringLiteral("Adresse 2:"), BYG::ADRESSE2, {}, page), "Adresse2");
    QLineEdit* pnr = form.addEntry(QStringLiteral("Postnr:"), BYG::PNR, {}, page);
    pnr->setToolTip(QStringLiteral("Postnummer"));
    form.addLookup(pnr, BYG::PNR, shell::postalCodeLookup());
    form.addCheck(QStringLiteral("Med i beregning av  felleskostnad"), BYG::FELLESKOSTNAD, page);
    tip(form.addCheck(QStringLiteral("Medregnes i MVA-fordeling for eiendommen"), BYG::MVA_FORDELING, page),
        "Medregnes i MVA-fordeling");
    QLineEdit* type = form.addEntry(QStringLiteral("Bygningstype:"), BYG::BYGNINGSTYPE, {}, page);
    type->setToolTip(QStringLiteral("Bygningstype (NS3457)"));
    form.addLookup(
        type, BYG::BYGNINGSTYPE,
        {Tables::NS3457, NS3::NS3457_KEY, NS3::BYGNINGSTYPE, fdv::ids::BrowNS3457, NS3::BESKRIVELSE});
    tip(form.addDropList(QStringLiteral("Eierforhold:"), BYG::EIERFORHOLD,
                         shell::choiceLists().ownershipKinds, page),
        "Eierforhold");
    tip(form.addEntry(QStringLiteral("Ervervet år:"), BYG::ERVERVET, {}, page), "Årstal for ervervet");
    tip(form.addEntry(QStringLiteral("Avhendet år:"), BYG::AVHENDET, {}, page), "Årstall for avhendet");
    QLineEdit* owner = form.addEntry(QStringLiteral("Eier:"), BYG::EIER, {}, page);
    owner->setToolTip(QStringLiteral("Eier av bygget om det er leid"));
    form.addLookup(owner, BYG::EIER,
                   {Tables::Avtalepart,
                    A_P::AVTALEPART_KEY1,
                    A_P::AVTALEPARTNUMMER,
                    lease::ids::BrowAvtalepart,
                    A_P::NAVN,
                    {},
                    QStringLiteral("Tabell avtaleparter")});

    // Makes one sum button beside an entry. The areas argument says which sums the click asks for,
    // as AreaRequest flags; the same handler therefore serves the buttons for a single area and
    // the one that asks for AreaRequest::All. Without a text the button shows its icon alone.
    const auto sumButton = [&](QLineEdit* entry, const QString& text, const QString& tipText,
                               unsigned areas) {
        auto* b = new QToolButton(&form);
        b->setIcon(ui::Icons::get(u"Sum"));
        b->setToolTip(tipText);
        if (!text.isEmpty()) {
            b->setText(text);
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            // The fixed name suits a single button only: of the calls below, just the one with a
            // text, "Summer allt", comes here.
            b->setObjectName(QStringLiteral("summerAllt"));
        }
        b->setEnabled(!form.readOnly());
        form.addBeside(entry, b);
        QObject::connect(b, &QToolButton::clicked, &form, [self, state, areas] {
            // A tool button does not take the keyboard focus when clicked, so an entry still being
            // typed in has not finished editing. Taking it over first lets the summation and the
            // refresh after it work with what the user sees. The handlers of the other buttons
            // begin in the same way for this reason.
            self->takeOverEntry();
            // The request has to be registered before the summation, which is told through it what
            // to put in the record. The rooms are read anew at each click, by the number that the
            // record holds at that moment.
            state->requested.request(areas);
            sumRequestedAreas(self->record(),
                              sumRooms(self->context().data(), self->record().text(BYG::BYGNING_NR)),
                              state->requested);
            self->refreshControls();
        });
        return b;
    };
    QLineEdit* net = form.addEntry(QStringLiteral("Nettoareal (NS3940):"), BYG::NETTOAREAL, kArea, page);
    net->setToolTip(QStringLiteral("Nettoareal"));
    sumButton(net, {}, QStringLiteral("Summer nettoareal fra rom"), AreaRequest::Net);
    tip(form.addEntry(QStringLiteral("Byggeår:"), BYG::BYGGEAAR, {}, page), "Byggeår");
    QLineEdit* floors = form.addEntry(QStringLiteral("Etasjer:"), BYG::ETASJER, {}, page);
    floors->setToolTip(QStringLiteral("Antall etasjer"));
    form.justifyRight(floors);
    QLineEdit* gross = form.addEntry(QStringLiteral("Bruttoareal (NS3940):"), BYG::BRUTTOAREAL, kArea, page);
    gross->setToolTip(QStringLiteral("Bruttoareal etter Norsk Standards måleregler"));
    sumButton(gross, {}, QStringLiteral("Summer bruttoarealer fra rom"), AreaRequest::Gross);
    // The second button beside the same entry: the first sums the gross area, this one asks for
    // all areas at once, including those whose entries stand on the technical page.
    sumButton(gross, QStringLiteral("Summer allt"), QString(), AreaRequest::All);
    QLineEdit* factor =
        form.addEntry(QStringLiteral("Brutto/nettofaktor:"), BYG::BRUTTO_NETTO, kFactor, page);
    QToolButton* down =
        iconButton(form, u"Ned", QStringLiteral("Sett leiefaktor for lik brutto/nettofaktor"), factor);
    down->setEnabled(!form.readOnly());
    // Works on the record, not on the entries: the new rental factor becomes visible through the
    // refresh, which also brings the label with the actual factor up to date.
    QObject::connect(down, &QToolButton::clicked, &form, [self] {
        self->takeOverEntry();
        rentalFactorFromGrossNet(self->record());
        self->refreshControls();
    });
    QLineEdit* rentGross =
        form.addEntry(QStringLiteral("Utleiebart areal brutto:"), BYG::UTLEIBART_AREAL_BRUTTO, kArea, page);
    rentGross->setToolTip(QStringLiteral("Utleibart bruttoareal (grunnlag for leiefaktor)"));
    sumButton(rentGross, {}, QStringLiteral("Summer utleibart areal brutto"), AreaRequest::RentableGross);
    QLineEdit* used =
        form.addEntry(QStringLiteral("Benyttet leiefaktor:"), BYG::BRUTTO_NETTO_LEIE, kFactor, page);
    used->setToolTip(QStringLiteral("Butto/nettofaktor"));
    QToolButton* compute =
        iconButton(form, u"IVARE", QStringLiteral("Beregn leiefaktor (bruttoareal/utleibart areal)"), used);
    compute->setEnabled(!form.readOnly());
    // The function answers whether it worked out a factor. If it did not, the refresh is left out,
    // as there is no new value to show.
    QObject::connect(compute, &QToolButton::clicked, &form, [self] {
        self->takeOverEntry();
        if (computeRentalFactor(self->record()))
            self->refreshControls();
    });
    QLineEdit* rentNet =
        form.addEntry(QStringLiteral("Utleibart areal netto:"), BYG::UTLEIBART_AREAL_NETTO, kArea, page);
    rentNet->setToolTip(QStringLiteral("Netto leieareal"));
    sumButton(rentNet, {}, QStringLiteral("Summer utelibart areal netto fra rom"), AreaRequest::RentableNet);
    // A changed gross or rentable net area asks whether the rental factor follows.
    for (QLineEdit* e : {gross, rentNet})
        QObject::connect(e, &QLineEdit::editingFinished, &form, [self, e] {
            // Leaving the entry without having typed in it asks nothing. Qt sets the modified flag
            // when the user edits and clears it when code sets the text, so values put there by a
            // sum button do not raise the question either.
            if (!e->isModified() || self->readOnly())
                return;
            // Cleared before the question is asked: a message window that takes the focus can make
            // the entry finish editing once more, and with the flag still set the user would be
            // asked twice.
            e->setModified(false);
            property::askRentalFactor(self->record());
            self->refreshControls();
        });
    auto* actual = new QLabel(&form);
    actual->setObjectName(QStringLiteral("faktiskLeiefaktor"));
    static_cast<QFormLayout*>(page->layout())->addRow(QStringLiteral("Faktisk leiefaktor:"), actual);
    // The factor is shown but not stored. It is worked out from the record at each refresh, and
    // one that cannot be worked out shows as 0.00. The text has two decimals and is padded to six
    // characters: 1.5 becomes two spaces and "1.50".
    QObject::connect(&form, &ui::FormWindow::refreshed, actual, [self, actual] {
        const Record& b = self->record();
        const platform::Decimal f = actualRentalFactor(b);
        actual->setText(QString::number(f.isValid() ? f.toDouble() : 0.0, 'f', 2).rightJustified(6));
    });
}

// The controls come first and are tied together afterwards, as the boxes that depend on others
// need both controls to exist. The sums work as on the general page and use the same request in
// the shared state.
void buildTechnical(ui::FormWindow& form, QWidget* page, std::shared_ptr<BuildingState> state)
{
    QPointer<ui::FormWindow> self(&form);
    // Adds an entry and its sum button in one go. This lambda captures by reference and may be
    // called only while the function runs; the click handler inside it outlives the function and
    // therefore takes its own copies of self, state and area.
    const auto sum = [&](const char* prompt, data::FieldRef field, const QString& picture, const char* tip,
                         unsigned area) {
        QLineEdit* e = form.addEntry(QString::fromUtf8(prompt), field, picture, page);
        auto* b = new QToolButton(&form);
        b->setIcon(ui::Icons::get(u"Sum"));
        b->setToolTip(QString::fromUtf8(tip));
        b->setEnabled(!form.readOnly());
        form.addBeside(e, b);
        QObject::connect(b, &QToolButton::clicked, &form, [self, state, area] {
            self->takeOverEntry();
            state->requested.request(area);
            sumRequestedAreas(self->record(),
                              sumRooms(self->context().data(), self->record().text(BYG::BYGNING_NR)),
                              state->requested);
            self->refreshControls();
        });
    };
    sum("Ytterveggareal:", BYG::YTTERVEGG_AREAL, kArea, "Summer ytterveggarealer fra rom",
        AreaRequest::OuterWall);
    sum("Oppvarmet areal:", BYG::OPPVARMET_AREAL, kArea, "Summer oppvarmet areal", AreaRequest::Heated);
    sum("Renholdt areal:", BYG::RENHOLDT_AREAL, kArea, "Summer renholdt areal fra rom", AreaRequest::Cleaned);
    sum("Antall vinduer:", BYG::ANTALL_VINDUER, kCount, "Summer antall vinduer fra rom",
        AreaRequest::Windows);
    sum("Antall dører:", BYG::ANTALL_DORER, kCount, "Summer antall dører fra rom", AreaRequest::Doors);
    auto* calculate = new QCheckBox(QStringLiteral("Kalkuler rom til bygning når rom er endret"), &form);
    calculate->setToolTip(QStringLiteral("Summerer rom til bygningspost når rom er endret"));
    // A setting of the program, not a field of the building. The box writes straight to the
    // globals when it is toggled, so the choice counts at once, whether or not the form is saved,
    // and it can be changed in view mode too.
    calculate->setChecked(shell::glo().Kalkuler_rom != 0);
    QObject::connect(calculate, &QCheckBox::toggled, &form,
                     [](bool on) { shell::glo().Kalkuler_rom = on ? 1 : 0; });
    static_cast<QFormLayout*>(page->layout())->addRow(calculate);

    // A box that depends on another: enabled while that one is set, cleared (or blanked) when it is not.
    const auto dependent = [&](QCheckBox* on, QWidget* dependentControl, data::FieldRef field) {
        const auto follow = [self, on, dependentControl, field] {
            // The record decides, not the box on the screen. This makes the state right when a
            // building is first shown as well as after a click, since both end in a refresh. A
            // read-only form keeps the dependent control off even when the field is set.
            const bool set = self->record().number(field) != 0;
            dependentControl->setEnabled(set && !self->readOnly());
            Q_UNUSED(on);
        };
        QObject::connect(&form, &ui::FormWindow::refreshed, dependentControl, follow);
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
    dependent(fire, fireDirect, BYG::BRANN_VARSLING);
    dependent(vent, ventRecovery, BYG::VENTILASJON);
    dependent(cooling, principle, BYG::KJOLING);
    // The second half of the dependency: the handler above only switches a control on or off, this
    // one removes its value. Without it a building could keep, for example, a cooling principle
    // after cooling was taken away. The refresh at the end runs in both directions, so that
    // turning the box on enables the dependent control.
    const auto clearWhenOff = [&](QCheckBox* box, data::FieldRef dependentField, const QVariant& off) {
        QObject::connect(box, &QCheckBox::toggled, &form, [self, dependentField, off](bool on) {
            if (!on)
                self->record().set(dependentField, off);
            self->refreshControls();
        });
    };
    // The value for "off" follows the kind of field: 0 for the two that are shown as boxes, an
    // empty text for the cooling principle.
    clearWhenOff(fire, BYG::BRANN_VARSLING_DIREKTE, 0);
    clearWhenOff(vent, BYG::VENTILASJON_GJENVINNER, 0);
    clearWhenOff(cooling, BYG::KJOLING_PRINSIPP, QString());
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

// Reads the grades once, when the page is built, and uses them for all three conditions:
// functional, technical and indoor climate. Each gets a memo, a drop list of grades and a label
// that explains the chosen grade.
void buildCondition(ui::FormWindow& form, QWidget* page)
{
    QPointer<ui::FormWindow> self(&form);
    // The grades of condition ("T") in key order, with what each means.
    data::KeyRead read;
    // Reads the rows whose first key part is "T", in the order of the key, which becomes the order
    // in the drop list. At most 100 rows are read; grades beyond that would be neither offered nor
    // explained.
    read.key = NS24::NS3424_KEY;
    read.range = {QStringLiteral("T")};
    read.limit = 100;
    // Begins with an empty choice, so that a building can be without a grade and a grade can be
    // taken away again.
    QStringList grades{QString()};
    QMap<QString, QString> meaning;
    // If the table is not available, the page is still built: the drop lists then hold only the
    // empty choice and the descriptions stay blank.
    if (form.context().data().file(Tables::NS3424).available())
        for (const Record& r : form.context().data().file(Tables::NS3424).read(read)) {
            grades << r.text(NS24::GRAD);
            meaning.insert(r.text(NS24::GRAD), r.text(NS24::BESKRIVELSE));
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
        QComboBox* grade = form.addDropList(QString::fromUtf8(row.gradePrompt), row.grade, grades, page);
        auto* description = new QLabel(&form);
        form.addBeside(grade, description);
        // The loop variable refers to an array that is gone when this function returns. The
        // handler needs a copy of the field reference of its own.
        const data::FieldRef field = row.grade;
        // Looks the text up in the copied map, without reading the table again. An empty grade, or
        // one that is not among the grades read, gives an empty description.
        QObject::connect(&form, &ui::FormWindow::refreshed, description, [self, description, meaning, field] {
            description->setText(meaning.value(self->record().text(field)));
        });
    }
}

// Puts an entry that has a row of its own beside another, after its prompt: a
// value, its index and its date stand in one line.
void moveBeside(ui::FormWindow& form, QWidget* page, QLineEdit* anchor, QLineEdit* entry,
                const QString& prompt)
{
    auto* layout = static_cast<QFormLayout*>(page->layout());
    // Stays -1 if the entry has no row of its own in the layout. In that case nothing is taken
    // out, and the entry is just placed beside the anchor.
    int row = -1;
    QFormLayout::ItemRole role;
    layout->getWidgetPosition(entry, &row, &role);
    if (row >= 0) {
        // takeRow() lifts the row out without deleting the widgets, where removeRow() would delete
        // the entry as well. The caller becomes the owner of the two layout items: the old prompt
        // is deleted with its item, while deleting the item of the field leaves the entry itself
        // alive.
        const QFormLayout::TakeRowResult taken = layout->takeRow(row);
        if (taken.labelItem) {
            delete taken.labelItem->widget();
            delete taken.labelItem;
        }
        delete taken.fieldItem; // the entry itself goes beside the anchor
    }
    // The prompt is made anew, since the label of the old row was deleted with it. It has to be
    // added before the entry to stand in front of it.
    form.addBeside(anchor, new QLabel(prompt, &form));
    form.addBeside(anchor, entry);
}

// An index and its date that "..." fills from the index list.
struct IndexPair {
    // The kind decides where the search in the list starts and where the choice goes. Value fills
    // the index and its date; Rate does the same but starts from the building's index type;
    // Capital in addition takes the chosen type into the building. Regulated leaves the building
    // alone and sets the user's own index in the globals.
    enum Kind { Value, Capital, Rate, Regulated };
    // The pairs are written as braced lists without field names, so the order of these four
    // members is part of how they are used. Regulated pairs leave index and date empty, as they
    // are never read for that kind.
    QLineEdit* beside;
    data::FieldRef index;
    data::FieldRef date;
    Kind kind;
};

// Runs on after the click handler that started it has returned. Both parameters are therefore
// taken by value: a reference would point to something already gone when the list is closed.
QCoro::Task<> lookUpIndex(QPointer<ui::FormWindow> form, IndexPair pair)
{
    if (!form)
        co_return;
    // Kept for the whole call: the context is needed after the wait, and holding a share of it
    // keeps it alive even if the form is closed in the meantime.
    auto context = form->contextPointer();
    form->takeOverEntry();
    Record& b = form->record();
    shell::Globals& g = shell::glo();
    Record& start = context->record(Tables::Indeks);
    // The index record in the context carries data both ways: its fields tell the list where to
    // begin, and after the choice it holds the chosen row. It is cleared first so that nothing
    // from an earlier choice takes part in the search.
    start.clear();
    // The regulated index starts from the building's index type and today's date. The other kinds
    // start from the date already beside the index and also set the type in the globals; for Value
    // the type is left out of the starting record, so it goes to the list through the globals
    // alone.
    if (pair.kind == IndexPair::Regulated) {
        start.set(IND::INDEKS_TYPE, b.text(BYG::INDEKS_TYPE));
        start.set(IND::DATO, platform::todayDayNumber());
    } else {
        g.Indeks_type = b.text(BYG::INDEKS_TYPE);
        start.set(IND::DATO, b.value(pair.date));
        if (pair.kind != IndexPair::Value)
            start.set(IND::INDEKS_TYPE, g.Indeks_type.text());
    }
    const ui::Callee list(lease::ids::BrowIndeks);
    // The form can be closed while the list is open, so the pointer is tested again after the
    // wait. References to the form's record taken before it are not used after it; the record is
    // fetched anew below.
    const quint8 answer = co_await ui::call(context, list, ui::Select);
    if (!form)
        co_return;
    if (answer == ui::Completed) {
        const Record& chosen = context->record(Tables::Indeks);
        // The list answers with index and date together, and both are taken over together: into
        // the globals for the regulated index, otherwise into the two fields named by the pair. If
        // the list was left without a choice, neither changes.
        if (pair.kind == IndexPair::Regulated) {
            g.Indeks = chosen.real(IND::INDEKS);
            g.Indeks_dato = qint32(chosen.number(IND::DATO));
        } else {
            Record& building = form->record();
            building.set(pair.index, chosen.value(IND::INDEKS));
            building.set(pair.date, chosen.value(IND::DATO));
            // Only the pair of the capital cost brings its index type along. The type is one field
            // shared by the whole building, so choosing an index here also changes the starting
            // point of later searches.
            if (pair.kind == IndexPair::Capital)
                building.set(BYG::INDEKS_TYPE, chosen.value(IND::INDEKS_TYPE));
        }
    }
    // The answer from the list is put back, whether something was chosen or not. A Completed left
    // here would still stand in the context while the building form itself has not been completed.
    context->answer(ui::Cancelled);
    form->refreshControls();
}

QToolButton* indexButton(ui::FormWindow& form, const IndexPair& pair, const QString& tip,
                         QHBoxLayout* row = nullptr)
{
    QPointer<ui::FormWindow> self(&form);
    auto* b = new QToolButton(&form);
    b->setText(QStringLiteral("..."));
    b->setToolTip(tip);
    // The regulated index is the user's own value, not the building's: it may be chosen in any mode.
    b->setEnabled(ui::Callee(lease::ids::BrowIndeks).available() &&
                  (pair.kind == IndexPair::Regulated || !form.readOnly()));
    // With a row given, the button goes in before the last item, which must be the row's stretch.
    // In the row of the regulated index, with entry, date and stretch, the count is 3 and the
    // button gets place 2: after the date and still on the left.
    if (row)
        row->insertWidget(row->count() - 1, b);
    else
        form.addBeside(pair.beside, b);
    // The task is started and not waited for. It runs until the list is open and continues by
    // itself when the list is closed, so the click handler does not block.
    QObject::connect(b, &QToolButton::clicked, &form, [self, pair] { lookUpIndex(self, pair); });
    return b;
}

// One button for each pair. The tip depends on the kind, and among the other kinds the building's
// own main index is told apart by comparing field numbers, as it has no kind of its own.
void addIndexLookups(ui::FormWindow& form, std::initializer_list<IndexPair> pairs)
{
    for (const IndexPair& p : pairs)
        indexButton(form, p,
                    p.kind == IndexPair::Rate            ? QStringLiteral("Velg indeks")
                    : p.index.field == BYG::INDEKS.field ? QStringLiteral("Tabell over indekser")
                                                         : QStringLiteral("Tabell indekser"));
}

// Turns a whole amount into text for the labels. Without a value it gives five stars, as for a
// number that does not fit; 0 becomes an empty text; 1500 becomes "1500". Blank and stars thus
// mean different things: nothing to show, and a result that could not be given.
QString wholeText(const std::optional<qint32>& v)
{
    if (!v)
        return QStringLiteral("*****");
    return *v == 0 ? QString() : QString::number(*v);
}

// A row of labels that show values worked out from the record and the lists.
std::vector<QLabel*> labelRow(QWidget* page, const QString& prompt, int count)
{
    // The labels belong to a widget of their own, so the whole set is one field in the form
    // layout. The equal minimum width of fourteen characters lets the columns of several such rows
    // stand under each other.
    auto* w = new QWidget(page);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    std::vector<QLabel*> labels;
    for (int i = 0; i < count; ++i) {
        auto* label = new QLabel(w);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(label->fontMetrics().averageCharWidth() * 14);
        l->addWidget(label);
        labels.push_back(label);
    }
    l->addStretch(1);
    static_cast<QFormLayout*>(page->layout())->addRow(prompt, w);
    return labels;
}

// Shows again whenever the form shows its record and whenever a list's totals change.
void showWithTotals(ui::FormWindow& form, QWidget* page, BuildingState& state, std::function<void()> show)
{
    QObject::connect(&form, &ui::FormWindow::refreshed, page, show);
    // The hook is a single function, so the one already there is kept and called first; setting
    // the new one directly would silence whatever was attached before. Links are not taken out
    // again, which is why this is meant to be called once for each display while the form is
    // built.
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
    // The index at the top is the user's own and is kept in the globals, so it stays the same from
    // building to building. The rates below are worked out for display and are not written to the
    // record.
    QPointer<ui::FormWindow> self(&form);
    auto* layout = static_cast<QFormLayout*>(page->layout());
    auto* indexRow = new QWidget(page);
    auto* h = new QHBoxLayout(indexRow);
    h->setContentsMargins(0, 0, 0, 0);
    auto* index = new QLineEdit(indexRow);
    index->setObjectName(QStringLiteral("regulertIndeks"));
    index->setFixedWidth(index->fontMetrics().averageCharWidth() * 9);
    // Accepts numbers from 0 to 99999 with one decimal, written in the Norwegian way with a comma.
    // The same locale reads the text and writes it back; another one in either place would misread
    // the comma.
    auto* validator = new QDoubleValidator(0, 99999, 1, index);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(QLocale(QLocale::NorwegianBokmal));
    index->setValidator(validator);
    auto* date = new QLabel(indexRow);
    h->addWidget(index);
    h->addWidget(date);
    h->addStretch(1);
    layout->addRow(QStringLiteral("Regulert for indeks:"), indexRow);
    indexButton(form, {index, {}, {}, IndexPair::Regulated}, QStringLiteral("Tabell over indekser"), h);
    // A typed index goes to the globals and not into the record, so nothing needs to be taken over
    // first. An emptied entry is read as 0, which the display below shows as blank. The index date
    // is left as it is.
    QObject::connect(index, &QLineEdit::editingFinished, &form, [self, index] {
        if (!index->isModified())
            return;
        index->setModified(false);
        shell::glo().Indeks = QLocale(QLocale::NorwegianBokmal).toDouble(index->text());
        self->refreshControls();
    });

    // Four columns in each row, in the same order: capital, owner, tenant and their sum. The rows
    // are the regulated rates, the sums of the building's parts and the yearly amounts, and the
    // loop at the end relies on the three having equal length.
    const std::vector<QLabel*> rates = labelRow(page, QString(), 4);
    const std::vector<QLabel*> parts = labelRow(page, QString(), 4);
    const std::vector<QLabel*> years = labelRow(page, QStringLiteral("Per år:"), 4);
    rates[0]->setObjectName(QStringLiteral("kapitalkostnadRegulert"));
    years[3]->setObjectName(QStringLiteral("husleieAar"));

    // The state holds this through its totals' change hook: a weak hold, or neither is ever freed.
    const auto show = [self, weak = std::weak_ptr<BuildingState>(state), index, date, rates, parts, years] {
        // The hook may be called when the form or the state is on its way out, so both are tested
        // before use. The state obtained here is held only until this call ends.
        const std::shared_ptr<BuildingState> state = weak.lock();
        if (!self || !state)
            return;
        const shell::Globals& g = shell::glo();
        // While the user stands in the entry its text is left alone. A list that finishes loading
        // also triggers this display, and would otherwise overwrite a half-typed number.
        if (!index->hasFocus())
            index->setText(g.Indeks == 0 ? QString()
                                         : QLocale(QLocale::NorwegianBokmal).toString(g.Indeks, 'f', 1));
        date->setText(g.Indeks_dato == 0
                          ? QString()
                          : platform::dateOfDayNumber(g.Indeks_dato).toString(QStringLiteral("dd.MM.yy")));
        const Record& dataset = data::DataLayer::currentDataset();
        const BuildingListTotals& t = *state->totals;
        RegulationBasis basis;
        // The regulated shares for capital and owner costs come from the current dataset. Without
        // a valid dataset they keep the values that RegulationBasis starts with.
        if (dataset.isValid()) {
            basis.shareCapital = int(dataset.number(DAT::REGULERT_ANDEL_KAPITAL));
            basis.shareFdv = int(dataset.number(DAT::REGULERT_ANDEL_EIERS_FDV));
        }
        basis.index = g.Indeks;
        // Having parts and having one selected are two things: the sums cover the parts listed,
        // while the rates per square metre come from the selected one. With parts but no
        // selection, the part rates keep their starting values.
        basis.hasParts = t.partCount > 0;
        if (basis.hasParts && t.selectedPart) {
            basis.partCapitalRate = qint32(t.selectedPart->number(B_D::KAPITALKOSTNAD_M2));
            basis.partOwnerRate = qint32(t.selectedPart->number(B_D::EIERS_FDV_KOSTNAD_M2));
            basis.partTenantRate = qint32(t.selectedPart->number(B_D::LEIETAKERS_FDV_KOSTNAD_M2));
        }
        basis.partCapitalSum = t.partCapital;
        basis.partOwnerSum = t.partOwner;
        basis.partTenantSum = t.partTenant;
        // One calculation gives both the rates and the yearly amounts, so the two rows always rest
        // on the same index, shares and parts.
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
    // From here on the labels follow both the record and the lists: the first display comes with
    // the form's next refresh, later ones also when the totals change.
    showWithTotals(form, page, *state, show);
}

// The split of the rentable gross area into what is let with and without VAT
// and what is not let, on the tab "Leieobjekter".
void addAreaDistribution(ui::FormWindow& form, QWidget* page, std::shared_ptr<BuildingState> state)
{
    QPointer<ui::FormWindow> self(&form);
    // Makes a prompt with two labels and names the first of them. In most rows the pair is an area
    // and its share in percent; in the first row it is the gross area and the rentable area, both
    // in square metres.
    const auto row = [&](const QString& prompt, const QString& name) {
        const std::vector<QLabel*> labels = labelRow(page, prompt, 2);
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
        // The let areas come from the list totals and the rentable area from the record, so the
        // shares change when either does. The area with VAT is passed before the one without, the
        // reverse of the order of the rows on the page; swapping the two would exchange their
        // percentages.
        const AreaDistribution d = areaDistribution(rentable, t.letWithVat, t.letWithoutVat);
        // Numbers are written with one decimal and a comma, so 12.5 becomes "12,5 m2" or "12,5 %".
        // Percentages are taken from the result as they are, without multiplying here.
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

// Puts a sheet with two tabs of its own inside the page. The first is filled here from top to
// bottom, in the order in which the rows are to stand; the second is left empty for the
// investments list, which is added later together with the other lists.
void buildEconomy(ui::FormWindow& form, QWidget* page, std::shared_ptr<BuildingState> state)
{
    QPointer<ui::FormWindow> self(&form);
    auto* sheet = new QTabWidget(page);
    sheet->setObjectName(QStringLiteral("okonomi"));
    static_cast<QFormLayout*>(page->layout())->addRow(sheet);
    auto* values = new QWidget(sheet);
    values->setLayout(new QFormLayout);
    sheet->addTab(values, QStringLiteral("Verdi/Leiekostnader"));
    auto* investments = new QWidget(sheet);
    investments->setLayout(new QFormLayout);
    sheet->addTab(investments, QStringLiteral("Investeringer"));
    // The investments hang on the building's number.
    if (form.request() == ui::Insert) {
        // A new building has no stored number to which an investment could be tied, so the tab
        // opens up after the first save. This is done by hand because it is a tab of the inner
        // sheet, not a page of the form.
        sheet->setTabEnabled(1, false);
        QObject::connect(&form, &ui::FormWindow::saved, sheet, [sheet] { sheet->setTabEnabled(1, true); });
    }
    // Hands the empty page over to buildBuildingForm, which finds the sheet by the name "okonomi"
    // and reads this property. Both names are repeated there and have to be changed together, as
    // the result is used without a test.
    sheet->setProperty("eiraInvestments", QVariant::fromValue(static_cast<QObject*>(investments)));

    const bool mayWrite = !form.readOnly();
    // A handler further down keeps this reference after the function has returned, so it depends
    // on the current dataset's record staying in place as long as the form is open.
    data::Record& dataset = data::DataLayer::currentDataset();
    // A button that takes the dataset's default into the building, and one that
    // makes the building's value the dataset's default. Both write, so both
    // follow the form's rights and view mode.
    const auto exchange = [&](QLineEdit* entry, const QString& fetchTip, const QString& sendTip,
                              std::function<void(Record&)> fetch, std::function<void(const Record&)> send) {
        QToolButton* get = iconButton(form, u"IVARE", fetchTip, entry);
        QToolButton* put = iconButton(form, u"Sendto", sendTip, entry);
        get->setEnabled(mayWrite);
        put->setEnabled(mayWrite);
        // Fetching changes the building and needs a refresh to be seen. Sending, below, changes
        // only the defaults, so it takes over the entry and stops there.
        QObject::connect(get, &QToolButton::clicked, &form, [self, fetch] {
            self->takeOverEntry();
            fetch(self->record());
            self->refreshControls();
        });
        QObject::connect(put, &QToolButton::clicked, &form, [self, send] {
            self->takeOverEntry();
            send(self->record());
        });
    };
    // A dataset with position 0 is not written to the table; the new default is then set in memory
    // only. The outcome of the update is not looked at, so a failure does not stop the form.
    const auto saveDataset = [self] {
        if (data::DataLayer::currentDataset().position != 0)
            (void)self->context().data().file(Tables::Datasett).tryUpdate();
    };

    QLineEdit* indexType = form.addEntry(QStringLiteral("Indeks type:"), BYG::INDEKS_TYPE, {}, values);
    indexType->setToolTip(QStringLiteral("Indeksens type"));
    form.addLookup(indexType, BYG::INDEKS_TYPE, indexTypeLookup(QStringLiteral("Tabell indekstyper")));
    exchange(
        indexType, QStringLiteral("Sett lik standardverdi for datasett"),
        QStringLiteral("Sett standardverdi for datasettet lik denne type"),
        [](Record& b) { b.set(BYG::INDEKS_TYPE, shell::glo().Indeks_type.text()); },
        [saveDataset](const Record& b) {
            // The default is kept in two places. The globals are what a new building and the fetch
            // button read, while the dataset's record is what gets stored; setting only one would
            // let them drift apart.
            shell::glo().Indeks_type = b.text(BYG::INDEKS_TYPE);
            data::DataLayer::currentDataset().set(DAT::INDEKS_TYPE, b.text(BYG::INDEKS_TYPE));
            saveDataset();
        });
    QLineEdit* rate = form.addEntry(QStringLiteral("Kapitaliseringsrente:"), BYG::KAPITALISERINGSRENTE,
                                    QStringLiteral("@n7.2B"), values);
    form.addBeside(rate, new QLabel(QStringLiteral(" %"), &form));
    exchange(
        rate, QStringLiteral("Hent kapitaliseringsrente fra gjeldende datasett."),
        QStringLiteral("Sett gjeldende rente som standard for datasettet"),
        [&dataset](Record& b) { b.set(BYG::KAPITALISERINGSRENTE, dataset.value(DAT::KAPITALISERINGSRENTE)); },
        [saveDataset](const Record& b) {
            data::DataLayer::currentDataset().set(DAT::KAPITALISERINGSRENTE,
                                                  b.value(BYG::KAPITALISERINGSRENTE));
            saveDataset();
        });
    // The same field as on the general page, shown again because the values below are calculated
    // from it. A change on either page is a change of the one record.
    QLineEdit* area = form.addEntry(QStringLiteral("Utleibart areal:"), BYG::UTLEIBART_AREAL_BRUTTO,
                                    QStringLiteral("@n11.1B"), values);
    form.addBeside(area, new QLabel(QStringLiteral(" m2"), &form));
    QLineEdit* index = form.addEntry(QStringLiteral("Gjeldende indeks for kalkulering av verdier:"),
                                     BYG::INDEKS, kIndex, values);
    moveBeside(form, values, index, form.addEntry(QStringLiteral("Dato:"), BYG::INDEKS_DATO, kDate, values),
               QStringLiteral("Dato:"));

    // Collects the index entries in the order in which the value rows are made: technical value 0,
    // sale 1, market 2, capital 3, owner 4 and tenant 5. The index lookups below pick them out by
    // these numbers, so a new or moved row means going through that list as well.
    std::vector<QLineEdit*> pairEntries;
    const auto valueRow = [&](const char* prompt, data::FieldRef amount, data::FieldRef amountIndex,
                              data::FieldRef date, const QString& picture) {
        // Each entry is first added as a row of its own, which gives it its field and picture, and
        // then moved up beside the amount. The index is moved before the date, so the line reads
        // amount, index, date.
        QLineEdit* e = form.addEntry(QString::fromUtf8(prompt), amount, picture, values);
        QLineEdit* i = form.addEntry(QStringLiteral("Indeks:"), amountIndex, kIndex, values);
        pairEntries.push_back(i);
        moveBeside(form, values, e, i, QStringLiteral("Indeks:"));
        moveBeside(form, values, e, form.addEntry(QStringLiteral("Dato:"), date, kDate, values),
                   QStringLiteral("Dato:"));
        return e;
    };
    QLineEdit* technical = valueRow("Teknisk verdi:", BYG::TEKNISK_VERDI, BYG::TEKNISK_VERDI_INDEKS,
                                    BYG::TEKNISK_VERDI_DATO, kAmount);
    QLineEdit* sale = valueRow("Markedsverdi (salg):", BYG::MARKEDSPRIS_TAKST, BYG::MARKEDSPRIS_TAKST_INDEKS,
                               BYG::MARKESPRIS_TAKST_DATO, kAmount);
    sale->setToolTip(QStringLiteral("Takst (markedspris= salgstakst)"));
    QLineEdit* market = valueRow("Markedsverdi (leie):", BYG::MARKEDSVERDI, BYG::MARKEDSVERDI_INDEKS,
                                 BYG::MARKEDSVERDI_DATO, kAmount);
    market->setToolTip(QStringLiteral("Marketsverdi som grunnlag for leieberegning"));
    QLineEdit* capital = valueRow("1.  Kapitalkostnad per m2:", BYG::KAPITALKOSTNAD_M2,
                                  BYG::KAPITALKOSTNAD_M2_INDEKS, BYG::KAPITALKOSTNAD_M2_DATO, kRate);
    QLineEdit* ownerFdv = valueRow("2.  Eiers FDV per m2:", BYG::EIERS_FDV_KOSTNAD_M2,
                                   BYG::EIERS_FDV_KOSTNAD_M2_INDEKS, BYG::EIERS_FDV_KOSTNAD__M2_DATO, kRate);
    valueRow("3.  Leietaker FDV kostnad per m2:", BYG::LEIETAKERS_FDV_KOSTNAD_M2,
             BYG::LEIETAKERS_FDV_KOSTNAD_M2_INDEKS, BYG::LEIETAKERS_FDV_KOSTNAD__M2_DATO, kRate);
    exchange(
        ownerFdv, QStringLiteral("Hent FDV-kostnad per m2 fra Datasett"),
        QStringLiteral("Sett gjeldende verdier som som standardverdier i datasett"),
        [](Record& b) {
            // A rate is worth little without its index and date, so the three are fetched and sent
            // as one set; the lookups and the regulation above treat them in the same way.
            b.set(BYG::EIERS_FDV_KOSTNAD_M2, shell::glo().Eiers_FDV_kostnad_m2);
            b.set(BYG::EIERS_FDV_KOSTNAD_M2_INDEKS, shell::glo().Eiers_FDV_kostnad_m2_indeks);
            b.set(BYG::EIERS_FDV_KOSTNAD__M2_DATO, shell::glo().Eiers_FDV_kostnad_m2_dato);
        },
        [saveDataset](const Record& b) {
            // The globals hold plain numbers and get converted values, while the dataset's record
            // gets the field values as they stand in the building. The dataset is stored last,
            // when all three have been set.
            shell::glo().Eiers_FDV_kostnad_m2 = qint32(b.number(BYG::EIERS_FDV_KOSTNAD_M2));
            shell::glo().Eiers_FDV_kostnad_m2_indeks = b.real(BYG::EIERS_FDV_KOSTNAD_M2_INDEKS);
            shell::glo().Eiers_FDV_kostnad_m2_dato = qint32(b.number(BYG::EIERS_FDV_KOSTNAD__M2_DATO));
            Record& d = data::DataLayer::currentDataset();
            d.set(DAT::EIERS_FDV_KOSTNAD_M2, b.value(BYG::EIERS_FDV_KOSTNAD_M2));
            d.set(DAT::EIERS_FDV_KOSTNAD_M2_INDEKS, b.value(BYG::EIERS_FDV_KOSTNAD_M2_INDEKS));
            d.set(DAT::EIERS_FDV_KOSTNAD__M2_DATO, b.value(BYG::EIERS_FDV_KOSTNAD__M2_DATO));
            saveDataset();
        });
    // The buttons come after all the value rows, since they need the finished entries to stand
    // beside. The first entry is the building's main index, which is not among those collected.
    addIndexLookups(
        form,
        {{index, BYG::INDEKS, BYG::INDEKS_DATO, IndexPair::Value},
         {pairEntries[0], BYG::TEKNISK_VERDI_INDEKS, BYG::TEKNISK_VERDI_DATO, IndexPair::Value},
         {pairEntries[1], BYG::MARKEDSPRIS_TAKST_INDEKS, BYG::MARKESPRIS_TAKST_DATO, IndexPair::Value},
         {pairEntries[2], BYG::MARKEDSVERDI_INDEKS, BYG::MARKEDSVERDI_DATO, IndexPair::Value},
         {pairEntries[3], BYG::KAPITALKOSTNAD_M2_INDEKS, BYG::KAPITALKOSTNAD_M2_DATO, IndexPair::Capital},
         {pairEntries[4], BYG::EIERS_FDV_KOSTNAD_M2_INDEKS, BYG::EIERS_FDV_KOSTNAD__M2_DATO, IndexPair::Rate},
         {pairEntries[5], BYG::LEIETAKERS_FDV_KOSTNAD_M2_INDEKS, BYG::LEIETAKERS_FDV_KOSTNAD__M2_DATO,
          IndexPair::Rate}});
    QToolButton* sameIndex =
        iconButton(form, u"Ned", QStringLiteral("Sett samme indeks for alle verdier"), index);
    sameIndex->setObjectName(QStringLiteral("sammeIndeks"));
    sameIndex->setEnabled(mayWrite);
    QObject::connect(sameIndex, &QToolButton::clicked, &form, [self] {
        self->takeOverEntry();
        setSameIndexForAll(self->record());
        self->refreshControls();
    });

    // The building's parts, and the rates regulated to the index of the day with their yearly amounts.
    addBuildingLists(form, {.parts = values}, state->totals);
    addRegulatedRates(form, values, state);

    form.addEntry(QStringLiteral("Forsikringstakst:"), BYG::FORS_TAKST, kAmount, values);
    auto* basis = new QLabel(&form);
    basis->setObjectName(QStringLiteral("kapitalleiegrunnlag"));
    static_cast<QFormLayout*>(values->layout())->addRow(QStringLiteral("Kapitalleiegrunnlag totalt:"), basis);
    // Worked out at each refresh and not stored. It follows the same convention as the regulated
    // amounts: stars when there is no result, blank for 0, otherwise the amount followed by "kr".
    QObject::connect(&form, &ui::FormWindow::refreshed, basis, [self, basis] {
        const std::optional<qint32> v = capitalRentBasis(self->record());
        basis->setText(v ? (*v == 0 ? QString() : QString::number(*v) + QStringLiteral(" kr"))
                         : QStringLiteral("*****"));
    });
    QLineEdit* common =
        form.addEntry(QStringLiteral("Felleskostnad per m2:"), BYG::FELLESKOSTNAD_M2, kRate, values);
    exchange(
        common, QStringLiteral("Sett felleskostnad lik standardverdi for datasettet"),
        QStringLiteral("Sett standardverdi for datasettet lik denne verdi"),
        [](Record& b) { b.set(BYG::FELLESKOSTNAD_M2, shell::glo().Felleskostnader); },
        [](const Record& b) { shell::glo().Felleskostnader = qint32(b.number(BYG::FELLESKOSTNAD_M2)); });
    static_cast<QFormLayout*>(values->layout())
        ->addRow(new QLabel(
            QStringLiteral("(Standardverdiene benyttes som defaultverdi ved registrering av leieavtaler)"),
            &form));

    // The value buttons, each enabled only while what it divides by is not 0.
    const auto calculateButton = [&](QLineEdit* beside, const QString& name, const QString& tipText) {
        // Makes the button only. What it calculates is attached by compute() below, and whether it
        // can be used is settled at each refresh, so a button made here without those two steps
        // would be enabled and do nothing.
        auto* b = new QPushButton(QStringLiteral("Kalkuler"), &form);
        b->setObjectName(name);
        b->setToolTip(tipText);
        form.addBeside(beside, b);
        return b;
    };
    QPushButton* technicalButton =
        calculateButton(technical, QStringLiteral("kalkulerTekniskVerdi"),
                        QStringLiteral("Kalkuler teknisk verdi som funksjon av investeringskostnad"));
    technicalButton->setIcon(ui::Icons::get(u"Kalkulator"));
    QToolButton* fromSale =
        iconButton(form, u"Ned", QStringLiteral("Tildel markedsverdi (leie) verdier fra salgstakst"), sale);
    fromSale->setObjectName(QStringLiteral("tildelMarkedsverdi"));
    QPushButton* marketButton = calculateButton(
        market, QStringLiteral("kalkulerMarkedsverdi"),
        QStringLiteral("Kalkuler markedsverdi med basis i faktisk leieinntekt (fanen \"Leieobjekter\"). "));
    QPushButton* rateButton =
        calculateButton(capital, QStringLiteral("kalkulerKapitalkostnad"),
                        QStringLiteral("Kalkulerer kapitalkostnad per m2 \nmed basis i "
                                       "markedspris, kapitaliseringsrente\nog leieareal"));
    QPushButton* marketFromRate = calculateButton(
        capital, QStringLiteral("kalkulerMarkedsverdiFraKostnad"),
        QStringLiteral(
            "Kalkuler markedsverdi med basis i leieareal, \nkapitaliseringsrente og kapitalkostnad per m2."));

    // The building type's row of NS3457, read without touching the context's buffer.
    const auto buildingType = [self]() {
        // The lookup is given no list to open, as it is used for finding alone. It goes by the
        // type that the record holds at the time of the call and gives nothing if the type is
        // empty or not found.
        return ui::Lookup{Tables::NS3457, NS3::NS3457_KEY, NS3::BYGNINGSTYPE, {}}.find(
            self->context().data(), self->record().value(BYG::BYGNINGSTYPE));
    };
    // The frame shared by the five calculations: take over what is being typed, do the step on the
    // record, refresh. The refresh also decides anew which buttons can be used, so a value
    // calculated by one button can open the next.
    const auto compute = [&form, self](QAbstractButton* button, std::function<void(Record&)> step) {
        QObject::connect(button, &QAbstractButton::clicked, &form, [self, step] {
            self->takeOverEntry();
            step(self->record());
            self->refreshControls();
        });
    };
    compute(technicalButton, [buildingType](Record& b) {
        // The type is read again at the click, as it may have been changed since the form opened.
        // Without a row for it, the technical value is left as it was.
        if (const std::optional<Record> type = buildingType())
            calculateTechnicalValue(b, *type);
    });
    compute(fromSale, [](Record& b) { assignMarketValueFromSale(b); });
    // The yearly capital cost of the building's lease objects that the list on "Leieobjekter" shows.
    compute(marketButton, [state](Record& b) { calculateMarketValue(b, state->totals->leaseCapital); });
    compute(rateButton, [](Record& b) { calculateCapitalCostPerM2(b); });
    compute(marketFromRate, [](Record& b) { calculateMarketValueFromRate(b); });

    QObject::connect(
        &form, &ui::FormWindow::refreshed, sheet,
        [self, state, buildingType, technicalButton, fromSale, marketButton, rateButton, marketFromRate] {
            // A missing type is passed on as a null pointer, so economyButtons() can tell it from
            // a type with empty values. The pointer refers to the local copy and is valid only
            // during this call.
            const std::optional<Record> type = buildingType();
            const EconomyButtons on =
                economyButtons(self->record(), type ? &*type : nullptr, state->totals->leaseCapital);
            const bool w = !self->readOnly();
            // Two conditions for each button: the form may be written, and the calculation has
            // what it needs. The second is asked of one function for all five, so that the rules
            // do not lie scattered among the buttons.
            technicalButton->setEnabled(w && on.technicalValue);
            fromSale->setEnabled(w && on.assignMarketValue);
            marketButton->setEnabled(w && on.marketValue);
            rateButton->setEnabled(w && on.capitalCostPerM2);
            marketFromRate->setEnabled(w && on.marketValueFromRate);
        });
}

// Called once by the form window to fill it. The order of the calls gives the order of the tabs,
// and some calls also lean on earlier ones: the panel on the pictures having been read, and the
// lists on the economy tab having been built.
void buildBuildingForm(ui::FormWindow& form)
{
    QPointer<ui::FormWindow> self(&form);
    // Held by the handlers on the form, not by this function. When the form is destroyed, its
    // connections go and the last hold on the state goes with them.
    auto state = std::make_shared<BuildingState>(form.context().data());
    const Record& b = form.record();
    // Made from the number and name as they are when the form opens, so the title tells which
    // building was picked, not what has been typed since.
    form.setWindowTitle(buildingFormTitle(form.request(), b.text(BYG::BYGNING_NR), b.text(BYG::BYGGNAVN)));
    state->pictures.read(b.value(BYG::BYGNING_NR));

    QWidget* general = form.addPage(QStringLiteral("Generelt"));
    buildGeneral(form, general, state);

    QWidget* picturesPage = form.addPage(QStringLiteral("Bilder"));
    // Handed to the panel as a function instead of a text, so that the folder is read from the
    // current dataset each time it is asked for.
    const auto folder = [] { return data::DataLayer::currentDataset().text(DAT::BILDEFILER).trimmed(); };
    auto* panel = new ui::PicturesPanel(state->pictures, folder, picturesPage);
    panel->setObjectName(QStringLiteral("bilder"));
    panel->setEditable(!form.readOnly());
    static_cast<QFormLayout*>(picturesPage->layout())->addRow(panel);

    addCommentPage(form, BYG::KOMMENTAR, QStringLiteral("Generell kommentar"));
    QWidget* technical = form.addPage(QStringLiteral("&Teknisk"));
    buildTechnical(form, technical, state);
    QWidget* condition = form.addPage(QStringLiteral("Tilstand"));
    buildCondition(form, condition);
    QWidget* economy = form.addPage(QStringLiteral("Økonomi"));
    buildEconomy(form, economy, state);

    // The lists of what hangs on the building: their pages wait for the building
    // to be stored, as everything on them hangs on its number.
    BuildingListPages pages;
    // Picks up the page that buildEconomy left in the sheet's property. It is the one list page
    // that is not a page of the form itself, and for that reason it is missing from the loop
    // below, its tab being switched on by the sheet's own handler.
    pages.investments = qobject_cast<QWidget*>(economy->findChild<QTabWidget*>(QStringLiteral("okonomi"))
                                                   ->property("eiraInvestments")
                                                   .value<QObject*>());
    pages.leaseObjects = form.addPage(QStringLiteral("Leieobjekter"));
    pages.rooms = form.addPage(QStringLiteral("Rom"));
    pages.drawings = form.addPage(QStringLiteral("Tegninger"));
    pages.documents = form.addPage(QStringLiteral("Dokumenter"));
    for (QWidget* p : {pages.leaseObjects, pages.rooms, pages.drawings, pages.documents})
        form.enableAfterFirstSave(p);
    // Comes before the lists so that the distribution stands above the lease objects. It shows
    // figures once the list has filled the shared totals and called the change hook.
    addAreaDistribution(form, pages.leaseObjects, state);
    // The second call for this building: the parts were placed on the economy tab by the first.
    // Both get the same totals, which is how the economy tab can calculate with the lease objects
    // shown on another page.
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
        // A deleted building has nothing to store pictures for, and a view must not write. For a
        // new building the number is read from the record at this point, after the save, and not
        // from the time when the form was opened.
        if (self->request() == ui::Delete || self->request() == ui::View)
            return;
        state->pictures.store(self->record().value(BYG::BYGNING_NR));
    });
}

} // namespace

// Describes the form and hands over to the form window, which calls mayOpen, insertDefaults and
// build. The functions given here capture nothing, so each opening of the form starts afresh; what
// a form keeps between clicks is made in buildBuildingForm.
QCoro::Task<> FormBygning(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc;
    desc.procedure = QStringLiteral("FormBygning");
    desc.title = QStringLiteral("Bygning");
    desc.table = Tables::Bygning;
    desc.rightsName = QStringLiteral("Bygning");
    desc.viewText = QStringLiteral("View Record");
    desc.mayOpen = [](ui::Context& c) {
        // Only a deletion is questioned before the form opens. The answer has to be 1 to go on;
        // with anything else the form is not opened and nothing is deleted.
        if (c.Foresporsel() != ui::Delete)
            return true;
        return platform::messages().ask(
                   QStringLiteral("Dersom du sletter en bygning,|vil alle data knyttet til bygningen bli "
                                  "slettet!|Vil du fortsette?"),
                   QStringLiteral("Advarsel"), platform::MessageIcon::Exclamation, platform::Buttons::YesNo,
                   2) == 1;
    };
    desc.insertDefaults = [](Record& b) {
        // The capitalisation rate comes from the dataset's record, and a new building is left
        // without one if no dataset is valid. The remaining defaults are taken from the globals.
        const Record& dataset = data::DataLayer::currentDataset();
        if (dataset.isValid())
            b.set(BYG::KAPITALISERINGSRENTE, dataset.value(DAT::KAPITALISERINGSRENTE));
        const shell::Globals& g = shell::glo();
        // These are the same globals that the send buttons on the economy tab set, so a default
        // sent from one building applies to the next one added, without opening the dataset again.
        // Rate, index and date of the owner's costs are copied as a set.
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
