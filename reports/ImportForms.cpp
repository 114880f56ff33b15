#include "reports/ImportForms.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PathMap.h"
#include "reports/core/ImportTemplates.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/BuildingLookup.h"
#include "shell/Globals.h"
#include "shell/Rights.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/EntryValidator.h"
#include "ui/Layout.h"
#include "ui/Picture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <memory>
#include <optional>
#include <vector>

namespace eira::reports {

namespace {

using data::Record;

// The key that repeats the focused field's value from the record saved last in the form.
const QKeySequence kImportHistoryKey(Qt::CTRL | Qt::SHIFT | Qt::Key_H);

// "Type File" on a form, bound to the record's field.
void addTypeChoice(ui::FormWindow& form, data::FieldRef field)
{
    QPointer<ui::FormWindow> self(&form);
    const TypeFileChoice choice = typeFileChoice(
        &form, [self, field] { return self ? self->record().text(field) : QString(); },
        [self, field](const QString& type) {
            if (!self)
                return;
            self->record().set(field, type);
            self->refreshControls();
        });
    choice.group->setEnabled(!form.readOnly());
    form.addRow(choice.group);
    QObject::connect(&form, &ui::FormWindow::refreshed, choice.group, choice.show);
}

// Every template's name, in the templates' order, for the import-file form's drop-down.
QStringList templateNames(data::DataLayer& layer)
{
    data::RowSet all;
    all.key = I_M::IMPORT_MAL_KEY;
    QStringList names;
    const auto rows = layer.file(Tables::Import_Mal).rows(all, {I_M::DEFINISJON});
    if (!rows)
        return names; // told: nothing to choose from
    for (const QVariantList& row : *rows)
        if (!names.contains(row.value(0).toString()))
            names << row.value(0).toString();
    return names;
}

// The drop-down list's update window: a definition typed that no template of the file's type has is made in
// the template form, and chosen once it is stored; a cancel leaves the choice as it was, the focus on it.
QCoro::Task<> addTemplate(QPointer<ui::FormWindow> form, QPointer<QComboBox> box)
{
    QLineEdit* typed = box->lineEdit();
    if (!typed->isModified())
        co_return;
    typed->setModified(false);
    const QString name = data::Record::clipText(typed->text()).trimmed();
    const Record& r = form->record();
    data::FileManager& templates = form->context().data().file(Tables::Import_Mal);
    if (name.isEmpty() || templates.find(I_M::IMPORT_MAL_KEY, {r.value(IMP::TYPEFILE), name})) {
        form->record().set(IMP::DEFINISJON, name);
        form->refreshControls();
        co_return;
    }
    Record prime(templates.table());
    prime.set(I_M::TYPEFILE, r.value(IMP::TYPEFILE));
    prime.set(I_M::DEFINISJON, name);
    const ui::Callee update = ids::FormImport_mal;
    const std::shared_ptr<ui::Context> context = form->contextPointer();
    const quint8 answer = co_await ui::callWith(context, update, ui::Insert, prime);
    if (!form || !box)
        co_return;
    // The new template's name is the record's value, which the list offers with its choices.
    if (answer == ui::Completed &&
        form->context()
            .data()
            .file(Tables::Import_Mal)
            .find(I_M::IMPORT_MAL_KEY, {form->record().value(IMP::TYPEFILE), name}))
        form->record().set(IMP::DEFINISJON, name);
    form->refreshControls();
    if (answer != ui::Completed)
        box->setFocus();
}

void addTemplateWhenTyped(ui::FormWindow& form, QComboBox* box)
{
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // A name, as the field's picture holds it.
    const data::TableDef& table = form.context().data().file(Tables::Import).table();
    box->lineEdit()->setMaxLength(table.fields[size_t(IMP::DEFINISJON.field)].textWidth());
    box->lineEdit()->setValidator(new ui::EntryValidator(data::fieldPicture(table, IMP::DEFINISJON.field),
                                                         std::nullopt, box->lineEdit()));
    box->lineEdit()->setReadOnly(form.readOnly());
    QPointer<ui::FormWindow> self(&form);
    QPointer<QComboBox> held(box);
    QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, &form, [self, held] {
        if (self && held && !self->readOnly())
            addTemplate(self, held);
    });
}

// Another registration of the same file and type that the key of the files by their GAB number refuses this
// one for (it holds a file once for each type while the GAB number is blank), where that one stands under a
// building number that no building has: a number typed without its blanks in an earlier program, or of a
// building since deleted, which no window reaches to mend.
std::optional<Record> strandedRegistration(data::DataLayer& layer, const Record& own)
{
    data::FileManager& files = layer.file(Tables::Import);
    const data::KeyDef& key = files.table().keys[size_t(IMP::IMPORT_KEY2.key)];
    if (own.keyIsBlank(key))
        return std::nullopt;
    std::optional<Record> other = files.find(IMP::IMPORT_KEY2, files.keyValues(IMP::IMPORT_KEY2, own));
    if (!other || other->position == own.position ||
        other->text(IMP::BYGNING_NR) == own.text(IMP::BYGNING_NR))
        return std::nullopt;
    if (layer.file(Tables::Bygning).find(BYG::BYGNING_KEY1, {other->value(IMP::BYGNING_NR)}))
        return std::nullopt;
    return other;
}

ui::FormSpec templateForm()
{
    ui::FormSpec desc;
    desc.procedure = reports::ids::FormImport_mal;
    desc.title = QStringLiteral("Skjema importmal");
    desc.table = Tables::Import_Mal;
    desc.rightsName = QStringLiteral("Import_Mal");
    desc.historyKey = kImportHistoryKey;
    desc.saveButton = false;
    desc.mayOpen = [](ui::Context&) { return shell::Sjekk_systemrettighet(); };
    desc.validate = [](ui::FormWindow& form) {
        const QStringList tooHigh = fieldNumbersTooHigh(form.record());
        if (tooHigh.isEmpty())
            return true;
        platform::messages().ask(QStringLiteral("Et feltnummer kan ikke være større enn %1!|%2")
                                     .arg(kHighestFieldNumber)
                                     .arg(tooHigh.join(QLatin1Char('|'))));
        return false;
    };
    desc.build = [](ui::FormWindow& form) {
        form.addEntry(QStringLiteral("Definisjon:"), I_M::DEFINISJON,
                      {.tip = QStringLiteral("Betegnelse på denne definisjonen")});
        addTypeChoice(form, I_M::TYPEFILE);
        QCheckBox* autocad = form.addCheck(QStringLiteral("Auto Cad Block"), I_M::AUTOCADBLOCK);
        autocad->setToolTip(QStringLiteral("AutoCadBlock J/N"));
        QLineEdit* block = form.addEntry(QStringLiteral("Blocknavn:"), I_M::BLOCKNAVN,
                                         {.tip = QStringLiteral("Navn på objekt")});
        // Looked at whenever the form shows its record, and a click of the box shows it afresh.
        form.enableWhile(block, [](ui::FormWindow& f) { return f.record().number(I_M::AUTOCADBLOCK) != 0; });
        QObject::connect(autocad, &QCheckBox::toggled, &form, [&form] { form.refreshControls(); });
        QCheckBox* dos = form.addCheck(QStringLiteral("Dos File"), I_M::DOSFILE);
        dos->setToolTip(QStringLiteral("DosFile J/n"));

        auto* group = new QGroupBox(QStringLiteral("Feltnummer"), &form);
        group->setObjectName(QStringLiteral("feltnummer"));
        // The kit's entries join the numbers' form as they are added.
        auto* numbers = new QWidget(group);
        ui::layOut(numbers, ui::form({}));
        ui::layOut(group, ui::column({numbers}));
        form.addRow(group);
        static const struct {
            const char* prompt;
            data::FieldRef field;
            const char* picture;
            const char* tip;
        } fields[] = {
            {"Block:", I_M::BLOCK, "@n3B", "Feltnummer for block"},
            {"Romnummer:", I_M::ROMNUMMER, "@n2B", "Feltnummer for Romnummer"},
            {"Betegnelse:", I_M::BETEGNELSE, "@n2B", "Feltnummer for Betegnelse"},
            {"Bruttoreal:", I_M::BRUTTOAREAL, "@n2B", "Feltnummer for Areal"},
            {"Nettoareal", I_M::NETTOAREAL, "@n2B", "Feltnummer for nettoareal"},
            {"Renholdt areal", I_M::RENHOLDTAREAL, "@n2B", "Feltnummer for renholdt areal"},
            {"Himlingareal", I_M::HIMLINGAREAL, "@n2B", "Feltnummer for himlingareal"},
            {"Innerveggareal", I_M::INNERVEGGAREAL, "@n2B", "Feltnummer for innerveggareal"},
            {"Ytterveggareal:", I_M::YTTERVEGGAREAL, "@n2B", "Feltnummer for ytterveggareal"},
            {"Enhet:", I_M::ENHET, "@n2B", "Feltnummer for Areal"},
        };
        for (const auto& f : fields) {
            QLineEdit* entry = form.addEntry(
                QString::fromUtf8(f.prompt), f.field,
                {.picture = QLatin1String(f.picture), .tip = QString::fromUtf8(f.tip), .page = numbers});
            form.setEntryRange(entry, 0, kHighestFieldNumber);
        }
    };
    return desc;
}

} // namespace

TypeFileChoice typeFileChoice(QWidget* parent, std::function<QString()> value,
                              std::function<void(const QString&)> chosen)
{
    auto* group = new QGroupBox(QStringLiteral("Type File"), parent);
    group->setObjectName(QStringLiteral("typeFile"));
    group->setToolTip(QStringLiteral("Filtype"));
    auto* buttons = new QButtonGroup(group);
    std::vector<ui::Place> row;
    for (const QString& type : {QStringLiteral("Rom"), QStringLiteral("Objekt")}) {
        auto* button = new QRadioButton(type, group);
        button->setObjectName(type);
        buttons->addButton(button);
        row.push_back(button);
        QObject::connect(button, &QRadioButton::clicked, group, [chosen, type] { chosen(type); });
    }
    row.push_back(ui::stretch(1));
    ui::layOut(group, ui::row(std::move(row)));
    std::function<void()> show = [buttons, value] {
        const QString current = value().trimmed();
        buttons->setExclusive(false);
        for (QAbstractButton* b : buttons->buttons())
            b->setChecked(b->text() == current);
        buttons->setExclusive(true);
    };
    show();
    return {group, show};
}

ui::FormSpec importFileForm()
{
    ui::FormSpec desc;
    desc.procedure = reports::ids::Form_Import;
    desc.title = QStringLiteral("Importfile");
    desc.table = Tables::Import;
    desc.rightsName = QStringLiteral("Import");
    desc.historyKey = kImportHistoryKey;
    desc.saveButton = false;
    // The file's registration under a number no building has, which the user agreed to give up for this one.
    auto stranded = std::make_shared<std::optional<Record>>();
    desc.beforeSave = [stranded](ui::FormWindow& form) {
        stranded->reset();
        if (form.request() == ui::Delete)
            return true;
        std::optional<Record> other = strandedRegistration(form.context().data(), form.record());
        if (!other)
            return true;
        // Moved: the row under the stray number goes, and the form's record, as typed, is stored in its
        // place.
        const QString text =
            QStringLiteral("Fila er allerede registrert under bygning nr «%1», et nummer som ingen "
                           "bygning har.|Skal registreringen flyttes til bygning nr %2?")
                .arg(Record::clipText(other->text(IMP::BYGNING_NR)).trimmed(),
                     shell::buildingNumberParts().shown(form.record().text(IMP::BYGNING_NR)));
        if (platform::messages().ask(text, QStringLiteral("Importfile"), platform::MessageIcon::Question,
                                     platform::Buttons::YesNo, 2) != 1)
            return false;
        *stranded = std::move(other);
        return true;
    };
    desc.beforeWrite = [stranded](ui::FormWindow& form) {
        if (!*stranded)
            return true;
        const bool removed =
            form.context().data().file(Tables::Import).writeDelete(**stranded, false) == data::Result::Ok;
        stranded->reset();
        return removed;
    };
    desc.build = [](ui::FormWindow& form) {
        form.cancelButton()->setText(QStringLiteral("Avbryte"));
        addTypeChoice(form, IMP::TYPEFILE);
        form.addEntry(QStringLiteral("GAB_KNR:"), IMP::GAB_NR);
        form.addPartEntries(QStringLiteral("Bygning nr:"), IMP::BYGNING_NR, shell::buildingNumberParts(),
                            {.tip = QStringLiteral("Bygning nr")});
        QLineEdit* file =
            form.addEntry(QStringLiteral("Filnavn:"), IMP::FILNAVN, {.tip = QStringLiteral("NavnFile")});
        form.addPathChooser(
            file, IMP::FILNAVN,
            {.kind = ui::PathChoice::Kind::OpenFile,
             .title = QStringLiteral("Velg importfile"),
             .filter = QStringLiteral("Importfiler|*.txt|Alle filer|*.*"),
             .tip = QStringLiteral("Velg importfile"),
             .startIn = [] {
                 // The dataset's drawing directory may be stored as a Windows path.
                 return platform::PathMap::workstation().toLocal(
                     data::Record::clipText(data::DataLayer::currentDataset().text(DAT::TEGNINGSFILER))
                         .trimmed());
             }});
        QComboBox* definition = form.addDropList(QStringLiteral("Definisjon:"), IMP::DEFINISJON,
                                                 templateNames(form.context().data()));
        definition->setToolTip(QStringLiteral("Betegnelse på denne definisjonen"));
        addTemplateWhenTyped(form, definition);
        form.addPick(definition,
                     {.list = ids::BrowImport_mal,
                      .table = Tables::Import_Mal,
                      .tip = QStringLiteral("Tabell importdefinisjoner"),
                      .prime = {{IMP::TYPEFILE, I_M::TYPEFILE}, {IMP::DEFINISJON, I_M::DEFINISJON}},
                      .take = {{IMP::TYPEFILE, I_M::TYPEFILE}, {IMP::DEFINISJON, I_M::DEFINISJON}}});
    };
    return desc;
}

QCoro::Task<> Form_Import(std::shared_ptr<ui::Context> context)
{
    co_await ui::FormWindow::run(std::move(context), importFileForm());
}

QCoro::Task<> FormImport_mal(std::shared_ptr<ui::Context> context)
{
    co_await ui::FormWindow::run(std::move(context), templateForm());
}

QCoro::Task<> BrowImport_mal(std::shared_ptr<ui::Context> context)
{
    ui::BrowseSpec desc;
    desc.procedure = reports::ids::BrowImport_mal;
    desc.title = QStringLiteral("Importmaler");
    desc.table = Tables::Import_Mal;
    desc.orders = {{QString(), I_M::IMPORT_MAL_KEY}}; // typing locates on the type, the key's first part
    desc.columns = {ui::shown(I_M::DEFINISJON, QStringLiteral("Definisjon"), QStringLiteral("@s50"))};
    desc.filterEntry = false;
    desc.deleteText = QStringLiteral("&Slett");
    // A template made here is of the type the import window shows, over the table's own default.
    const ui::Context::Procedure form = [](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
        ui::FormSpec design = templateForm();
        design.insertDefaults = [](Record& t) { t.set(I_M::TYPEFILE, shell::glo().TypeFile.text()); };
        co_await ui::FormWindow::run(std::move(c), std::move(design));
    };
    desc.form = form;
    co_await ui::browse(std::move(context), std::move(desc));
}

} // namespace eira::reports
