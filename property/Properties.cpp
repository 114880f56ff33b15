#include "property/Properties.h"
#include "property/FormParts.h"
#include "property/PropertyFilters.h"
#include "property/core/PropertyProcedureIds.h"
#include "ui/ProcedureId.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "platform/core/MessageBox.h"
#include "property/BuildingForm.h"
#include "property/core/GabNumber.h"
#include "property/core/Ownership.h"
#include "property/core/PropertyFilter.h"
#include "shell/ChoiceLists.h"
#include "shell/CodeTables.h"
#include "shell/Globals.h"
#include "shell/SharedValues.h"
#include "ui/BrowseWindow.h"
#include "ui/Entries.h"
#include "ui/FilterBar.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/Layout.h"
#include "ui/NamedPictures.h"
#include "ui/OwnerPictures.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <array>
#include <vector>

namespace eira::property {

// A window that only this file opens, by its function: its procedure names it to the error manager.
constexpr ui::ProcedureId kFormEiendom{"FormEiendom"};

namespace {

using data::Record;

const std::array<data::FieldRef, 5> kGabFields = {EIE::GAB_KNR, EIE::GAB_GNR, EIE::GAB_BNR, EIE::GAB_FNR,
                                                  EIE::GAB_SNR};

// What the form keeps besides the record.
struct PropertyState {
    explicit PropertyState(data::DataLayer& layer) : pictures(layer, propertyPictureFields()) {}
    ui::OwnerPictures pictures;
    QString ownershipAtOpening;
    bool carry = false; // the question was answered "&Ja" for the save under way
    // The GAB parts as last accepted, for an entry whose text is refused.
    std::array<QString, 5> gabShown;
    bool refusing = false;
};

// The buildings of a property, by their key; none for a blank GAB number, which links nothing.
QVariantList buildingsOf(const Record& eiendom)
{
    const QString gab = eiendom.text(EIE::GAB_NR);
    return {gab.trimmed().isEmpty() ? QVariant() : QVariant(gab)};
}

void addGabEntries(ui::FormWindow& form, QWidget* page, std::shared_ptr<PropertyState> state)
{
    QPointer<ui::FormWindow> self(&form);
    QLineEdit* knr = form.addEntry(QStringLiteral("Komm.nr.:"), EIE::GAB_KNR, {}, page);
    knr->setToolTip(QStringLiteral("GAB-kommmunenummer"));
    form.addLookup(knr, EIE::GAB_KNR,
                   {.table = Tables::Kommuner,
                    .key = KOM::KOMMUNE_KEY1,
                    .keyField = KOM::KOMMUNENUMMER,
                    .list = shell::BrowKommuner, // the form shows no name beside the number
                    .tip = QStringLiteral("Tabell kommuner")});
    std::array<QLineEdit*, 5> entries{knr};
    const char* tips[] = {"", "GAB-gårdsnummer", "GAB-bruksnummer", "GAB-festenummer", ""};
    // The four numbers stand in one row headed "GAB nr:", each under its own name, which stands as wide as
    // the entry under it.
    const char* names[] = {"", "GNR", "BNR", "FNR", "SNR"};
    std::array<QLabel*, 5> heads{};
    std::vector<ui::Place> headRow;
    for (size_t i = 1; i < heads.size(); ++i) {
        heads[i] = new QLabel(QString::fromUtf8(names[i]), page);
        headRow.emplace_back(heads[i]);
    }
    headRow.push_back(ui::stretch());
    form.addRow(QString(), ui::holder(ui::row(headRow), page), page);
    for (size_t i = 1; i < entries.size(); ++i) {
        const ui::EntryOptions options{.tip = QString::fromUtf8(tips[i]), .page = page};
        QLineEdit* e = i == 1 ? form.addEntry(QStringLiteral("GAB nr:"), kGabFields[i], options)
                              : form.addEntryBeside(entries[1], {}, kGabFields[i], options);
        heads[i]->setFixedWidth(e->maximumWidth());
        entries[i] = e;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        QLineEdit* e = entries[i];
        e->setObjectName(Record::fieldName(form.record().table(), kGabFields[i].field));
        ui::acceptDigitsOnly(e);
        const GabPart part = GabPart(i);
        // After the kit has taken the text: a part must be a number; the other four stand right-justified.
        QObject::connect(e, &QLineEdit::editingFinished, &form, [self, state, e, part, i] {
            if (self->readOnly() || state->refusing)
                return;
            Record& r = self->record();
            if (!isGabPartNumber(e->text())) {
                state->refusing = true;
                r.set(kGabFields[i], state->gabShown[i]);
                platform::messages().ask(
                    QStringLiteral("GAB-nummerets %1 kan bare inneholde sifre.").arg(gabPartName(part)));
                e->setText(state->gabShown[i]);
                self->focusOn(e);
                state->refusing = false;
                return;
            }
            if (part != GabPart::Kommune)
                r.set(kGabFields[i], justifyGabPart(part, e->text()));
            state->gabShown[i] = r.text(kGabFields[i]);
            // The window shows the accepted number afresh (the number written out on the pictures tab).
            self->refreshControls();
        });
    }
    QObject::connect(&form, &ui::FormWindow::refreshed, &form, [self, state] {
        for (size_t i = 0; i < kGabFields.size(); ++i)
            state->gabShown[i] = self->record().text(kGabFields[i]);
    });
}

void buildPropertyPage(ui::FormWindow& form, QWidget* page, std::shared_ptr<PropertyState> state)
{
    QPointer<ui::FormWindow> self(&form);
    const auto entry = [&](const char* prompt, data::FieldRef field, const char* tip,
                           const QString& picture = {}) {
        QLineEdit* e = form.addEntry(QString::fromUtf8(prompt), field, picture, page);
        if (*tip)
            e->setToolTip(QString::fromUtf8(tip));
        return e;
    };
    const auto unit = [&](QLineEdit* e, const char* text) {
        form.addBeside(e, new QLabel(QString::fromUtf8(text), &form));
    };
    addGabEntries(form, page, state);
    entry("Navn:", EIE::EIENDOMMENS_NAVN, "Eiendommens navn");
    QLineEdit* address1 = entry("Adresse1:", EIE::ADRESSE1, "Adresse linje 1");
    auto* fromBuilding = new QToolButton(&form);
    fromBuilding->setIcon(ui::Icons::get(u"IVARE"));
    fromBuilding->setToolTip(QStringLiteral("Hent adresse fra 1. tilknyttet bygning."));
    fromBuilding->setObjectName(QStringLiteral("adresseFraBygning"));
    fromBuilding->setEnabled(!form.readOnly());
    form.addBeside(address1, fromBuilding);
    QObject::connect(fromBuilding, &QToolButton::clicked, &form, [self] {
        if (!self->takeOverEntry())
            return;
        Record& p = self->record();
        const QVariantList range = buildingsOf(p);
        if (!range.front().isValid())
            return;
        std::optional<Record> first;
        const data::Result read = self->context()
                                      .data()
                                      .file(Tables::Bygning)
                                      .forEach(BYG::BYGNING_KEY2, range, [&first](const Record& b) {
                                          first = b;
                                          return false;
                                      });
        if (read != data::Result::Ok || !first)
            return;
        p.set(EIE::ADRESSE1, first->value(BYG::ADRESSE1));
        p.set(EIE::ADRESSE2, first->value(BYG::ADRESSE2));
        p.set(EIE::POSTNUMMER, first->value(BYG::PNR));
        self->refreshControls();
    });
    entry("Adresse2:", EIE::ADRESSE2, "Adresse linje 2");
    QLineEdit* postal = entry("Postnummer:", EIE::POSTNUMMER, "Postnummer");
    form.addLookup(postal, EIE::POSTNUMMER, shell::postalCodeLookup());
    form.addDropList(QStringLiteral("Eierforhold:"), EIE::EIERFORHOLD,
                     shell::choiceLists().ownershipKindsOnly(), page);
    entry("Eiendomstype:", EIE::EIENDOMSTYPE, "");
    entry("Hjemmelshaver:", EIE::HJEMMELSINNEHAVER, "Hjemmelsinnehaver");
    entry("Tinglyst dato::", EIE::TINGLYST_DATO, "Tinglyst dato", ui::pictures::longDate);
    entry("Avhendet år:", EIE::AVHENDET, "Årstall for avhendet");
    unit(entry("Areal:", EIE::EIENDOMSAREAL, "Eiendomsareal", QStringLiteral("@n10`2B")), "dekar");
    unit(entry("Parkeringsplasser:", EIE::PARKERINGSPLASS_ANTALL, "Antall parkeringsplasser",
               QStringLiteral("@n4B")),
         "Stk");
    unit(entry("Plenareal:", EIE::PLEN_AREAL, "Plen areal", QStringLiteral("@n7B")), "m2");
    unit(entry("Brøytet areal:", EIE::BROYTET_AREAL, "Brøytet areal", QStringLiteral("@n7B")), "m2");
    unit(entry("Tomteverdi:", EIE::TOMTEVERDI, "", QStringLiteral("@n11B")), "kr");
    entry("Indeks:", EIE::INDEKS, "Indeks", ui::pictures::index);
    entry("Dato:", EIE::INDEKS_DATO, "Indeksens dato", ui::pictures::longDate);
    QLineEdit* indexType = entry("Indeks type:", EIE::INDEKS_TYPE, "Indeksens type");
    form.addLookup(indexType, EIE::INDEKS_TYPE, indexTypeLookup(QStringLiteral("Tabell indeks-typer")));
}

// Before the write: the save button's rewrite of the GAB number, and the ownership question.
bool beforeWrite(ui::FormWindow& form, PropertyState& state)
{
    Record& p = form.record();
    state.carry = false;
    if (!form.saveCloses()) {
        GabPart refused = GabPart::Kommune;
        if (!formatGabNumber(p, &refused)) {
            platform::messages().ask(
                QStringLiteral("GAB-nummerets %1 kan bare inneholde sifre.").arg(gabPartName(refused)));
            return false;
        }
        form.refreshControls();
    }
    if (!ownershipChanged(state.ownershipAtOpening, p.text(EIE::EIERFORHOLD)))
        return true;
    const int answer = platform::messages().ask(
        QStringLiteral("Eierforhold er endret!|Ønsker du å gjøre dette gjeldende for alle bygninger også?"),
        QStringLiteral("Advarsel!"), platform::MessageIcon::Exclamation, QStringLiteral("&Ja|&Nei"), 1);
    if (answer != 1)
        return true;
    // The buildings are changed on the user's behalf: only as far as his rights on them go.
    if (ui::formEnvironment().rights(QStringLiteral("Bygning")) < 2) {
        platform::messages().ask(QStringLiteral(
            "Du har ikke rettighet til å endre bygninger.|Eierforholdet blir ikke overført til "
            "bygningene."));
        return true;
    }
    state.carry = true;
    return true;
}

void buildPropertyForm(ui::FormWindow& form, std::shared_ptr<PropertyState> state)
{
    QPointer<ui::FormWindow> self(&form);
    const Record& p = form.record();
    state->ownershipAtOpening = p.text(EIE::EIERFORHOLD);
    state->pictures.read(p.value(EIE::GAB_NR));

    QWidget* general = form.addPage(QStringLiteral("Eiendom"));
    buildPropertyPage(form, general, state);

    addCommentPage(form, EIE::KOMMENTAR, QStringLiteral("Kommentar"));

    QWidget* picturesPage = form.addPage(QStringLiteral("Bilder"));
    auto* gabString = new QLabel(&form);
    gabString->setObjectName(QStringLiteral("gabNrString"));
    form.addRow(QStringLiteral("Gab nr:"), gabString, picturesPage);
    const auto folder = [] { return data::DataLayer::currentDataset().text(DAT::BILDEFILER).trimmed(); };
    auto* panel = new ui::PicturesPanel(state->pictures, folder, picturesPage);
    panel->setObjectName(QStringLiteral("bilder"));
    panel->setEditable(!form.readOnly());
    panel->setInfoText(QStringLiteral("Dra og slipp bildefiler fra Windows utforsker"));
    panel->saveButton(1)->setToolTip(QStringLiteral("Skriv bildet til fiel"));
    panel->saveButton(2)->setToolTip(QStringLiteral("Skriv bilde til file"));
    form.addRow(panel, picturesPage);
    form.enableAfterFirstSave(picturesPage);
    // The pictures follow the property's own save, under its GAB number as stored; a picture that cannot be
    // stored is told and leaves the property saved.
    QObject::connect(&form, &ui::FormWindow::saved, &form, [self, state] {
        if (self->request() == ui::Delete || self->request() == ui::View)
            return;
        state->pictures.store(self->record().value(EIE::GAB_NR));
    });

    QWidget* buildingsPage = form.addPage(QStringLiteral("Bygninger"));
    // The whole building number: its first eight characters are blank for any number of fewer than nine
    // digits.
    ui::BrowseSpec buildings;
    buildings.table = Tables::Bygning;
    buildings.orders = {{QString(), BYG::BYGNING_KEY2}};
    buildings.columns = {
        ui::shown(BYG::BYGNING_NR, QStringLiteral("Bygning nr"), QStringLiteral("@s11")),
        ui::shown(BYG::BYGGNAVN, QStringLiteral("Byggnavn"), QStringLiteral("@s50")),
        ui::shown(BYG::BRUTTOAREAL, QStringLiteral("Bruttoareal"), QStringLiteral("@n8`1B"))};
    buildings.filterEntry = false;
    buildings.form = FormBygning;
    buildings.totals = {{BYG::BRUTTOAREAL, QStringLiteral("Sum bruttoareal:")}};
    buildings.deleteText = QStringLiteral("&Slette");
    ui::BrowseWindow* list = form.addChildList(buildingsPage, std::move(buildings), buildingsOf);
    list->setObjectName(QStringLiteral("bygninger"));
    form.enableAfterFirstSave(buildingsPage);

    form.addRegistration(nullptr, ui::pictures::date);
    showSaveAsIcon(form);

    QObject::connect(&form, &ui::FormWindow::refreshed, &form, [self, panel, gabString] {
        gabString->setText(gabNumberString(self->record()));
        panel->refresh();
    });
    QObject::connect(&form, &ui::FormWindow::saved, &form, [self, state] {
        // A change carried with the save button is not asked about again; after "&Nei" it is.
        if (state->carry)
            state->ownershipAtOpening = self->record().text(EIE::EIERFORHOLD);
        state->carry = false;
    });
}

} // namespace

QString propertyDeleteWarning()
{
    return QStringLiteral(
        "Dersom du sletter en eiendom,|vil eiendommens bilder, dokumenter, logg, "
        "leieavtalekoblinger, tilstander og tiltak bli slettet.|Bygningene blir stående, men "
        "er ikke lenger knyttet til noen eiendom.|Vil du fortsette?");
}

QCoro::Task<> FormEiendom(std::shared_ptr<ui::Context> context)
{
    auto state = std::make_shared<PropertyState>(context->data());
    ui::FormSpec desc;
    desc.procedure = kFormEiendom;
    desc.title = QStringLiteral("Eiendom");
    desc.table = Tables::Eiendom;
    desc.rightsName = QStringLiteral("Eiendom");
    desc.viewText = QStringLiteral("Se posten");
    // F3: the original's Ctrl with the key right of L has no fixed place on Linux keyboards, and a line
    // entry takes Ctrl with a letter for its own editing keys before a shortcut sees it.
    desc.historyKey = QKeySequence(Qt::Key_F3);
    desc.mayOpen = [](ui::Context& c) {
        if (c.request() != ui::Delete)
            return true;
        return platform::messages().ask(propertyDeleteWarning(), QStringLiteral("Advarsel"),
                                        platform::MessageIcon::Exclamation, platform::Buttons::YesNo, 2) == 1;
    };
    desc.validate = [state](ui::FormWindow& form) { return beforeWrite(form, *state); };
    desc.withWrite = [state](ui::FormWindow& form) {
        data::DataLayer& layer = form.context().data();
        const Record& p = form.record();
        if (form.request() == ui::Delete)
            return removeStaffLinks(layer, p.value(EIE::GAB_NR));
        if (!state->carry)
            return true;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const bool carried = carryOwnershipToBuildings(layer, p);
        QGuiApplication::restoreOverrideCursor();
        return carried;
    };
    desc.build = [state](ui::FormWindow& form) { buildPropertyForm(form, state); };
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

// ---------------------------------------------------------------- selection

namespace {

// The municipality filter's controls and what the list reads of them; shared
// by the selection and the properties list.
struct FilterState {
    QString ownership;
};

} // namespace

// The row of the municipality filter above a list of properties: the number, "..." and the municipality's
// name, shown again whenever the list moves.
void addMunicipalityLookup(ui::FilterBar& bar)
{
    bar.addLookup(shell::values::Kommunenummer.shared<QString>(),
                  {.maxLength = 4,
                   .widthChars = 8,
                   .tip = QStringLiteral("Kommunenr"),
                   .entryName = QStringLiteral("kommunenummer"),
                   .nameName = QStringLiteral("kommunenavn"),
                   .list = shell::BrowKommuner,
                   .listTip = QStringLiteral("Tabell kommuner"),
                   .table = Tables::Kommuner,
                   .key = KOM::KOMMUNE_KEY1,
                   .code = KOM::KOMMUNENUMMER,
                   .name = KOM::KOMMUNENAVN});
}

QWidget* municipalityFilter(ui::BrowseWindow* list, QWidget* parent)
{
    auto* bar = new ui::FilterBar(list->contextPointer(), parent);
    addMunicipalityLookup(*bar);
    QObject::connect(bar, &ui::FilterBar::changed, list, &ui::BrowseWindow::refresh);
    QObject::connect(list, &ui::BrowseWindow::rowChanged, bar, &ui::FilterBar::showValues);
    return bar;
}

QCoro::Task<> SelectEiendom(std::shared_ptr<ui::Context> context)
{
    auto filter = std::make_shared<FilterState>();
    ui::BrowseSpec desc = propertyListSpec();
    desc.procedure = property::ids::SelectEiendom;
    desc.filterText = shell::sharedFilter();
    // The filter entry keeps its text in the shared filter as it is taken.
    desc.rule = [filter](const Record& r) {
        return passesPropertyFilter(
            r, {shell::glo().Kommunenummer.text(), filter->ownership, shell::glo().Filter.text()});
    };
    desc.above = [filter](ui::BrowseWindow& list) {
        auto* ownershipLabel = new QLabel(QStringLiteral("Eierforhold:"), &list);
        auto* ownership = new QComboBox(&list);
        ownership->setObjectName(QStringLiteral("eierforhold"));
        // The selection's own ownership filter, blank at every opening: none of the kinds it offers is
        // chosen.
        ownership->addItems({QStringLiteral("Alle"), QStringLiteral("Eid"), QStringLiteral("Leid"),
                             QStringLiteral("Driftet"), QStringLiteral("Festet")});
        ownership->setCurrentIndex(-1);
        ownershipLabel->setBuddy(ownership);
        QPointer<ui::BrowseWindow> self(&list);
        QObject::connect(ownership, &QComboBox::currentTextChanged, &list,
                         [self, filter](const QString& text) {
                             filter->ownership = text;
                             if (self)
                                 self->refresh();
                         });
        return ui::column(
            {municipalityFilter(&list, &list), ui::row({ownershipLabel, ownership, ui::stretch()})});
    };
    ui::BrowseWindow* list = ui::listWindow(context, std::move(desc));
    co_await list->runModal();
}

} // namespace eira::property
