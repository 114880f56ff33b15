/*
 * Shows and edits the drawings of buildings, and edits single documents. The list reads the chosen
 * building and category from the shared globals: the building limits the rows read, and the
 * category is tested on each row. A new drawing, copied, dropped or blank, is primed in the
 * context's buffer of Tegninger, and the drawing form is then called on that same buffer. When the
 * form is completed, the list is read again and placed on the new drawing. The category last
 * confirmed in the form is remembered for the next new one.
 */
#include "property/Drawings.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "platform/FileDialogs.h"
#include "platform/core/PathMap.h"
#include "property/core/DocumentFiles.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/BuildingLookup.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "shell/SharedValues.h"
#include "shell/ShellOpen.h"
#include "ui/BrowseWindow.h"
#include "ui/Entries.h"
#include "ui/FileDrop.h"
#include "ui/FilterBar.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/Layout.h"
#include "ui/Lookup.h"
#include "ui/NamedPictures.h"
#include "ui/ProcedureId.h"

#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace eira::property {

namespace {

using data::Record;

// The key the form's fields take their value from the record saved last in the same window.
const QKeySequence kHistoryKey(Qt::CTRL | Qt::SHIFT | Qt::Key_H);

void bold(QLineEdit* entry)
{
    QFont f = entry->font();
    f.setBold(true);
    entry->setFont(f);
}

// "..." beside a file name: an open dialog on every file (also those without a type), starting at the file
// or else in the dataset's directory of such files.
ui::PathChoice fileChoice(const QString& title, const QString& tip, std::function<QString()> directory)
{
    // The directory is handed on as a function rather than a finished path, so this helper does
    // not read the dataset itself.
    return {.kind = ui::PathChoice::Kind::OpenFile,
            .title = title,
            .filter = QStringLiteral("All Files|*.*"),
            .tip = tip,
            .startIn = std::move(directory)};
}

// A blank setting gives an empty path and is not sent through the path map, so the dialog gets no
// made-up directory to start in.
QString drawingDirectory()
{
    const QString d = Record::clipText(data::DataLayer::currentDataset().text(DAT::TEGNINGSFILER)).trimmed();
    return d.isEmpty() ? QString() : platform::PathMap::workstation().toLocal(d);
}

// Follows the same rule as the drawings' directory, with the dataset's setting for documents.
QString documentDirectory()
{
    const QString d = Record::clipText(data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER)).trimmed();
    return d.isEmpty() ? QString() : platform::PathMap::workstation().toLocal(d);
}

// Used by the drawing form to turn a building number into the building's name.
const ui::Lookup kBuildings{Tables::Bygning, BYG::BYGNING_KEY1, BYG::BYGNING_NR,
                            property::ids::SelectBygninger, BYG::BYGGNAVN};

// Year and document number identify the document, so they are shown but cannot be typed over;
// description, file name and comment are what the user may change.
void buildDocumentForm(ui::FormWindow& form)
{
    QLineEdit* year = form.addEntry(QStringLiteral("Dokument:"), DOK::AAR, QStringLiteral("@s4"));
    QLineEdit* number = form.addEntry(QString(), DOK::DOKUMENT_NR, QStringLiteral("@n9.B"));
    for (QLineEdit* e : {year, number}) {
        ui::showAsReadOnly(e);
        bold(e);
    }
    form.addBeside(year, number);
    form.addEntry(QStringLiteral("Beskrivelse:"), DOK::BESKRIVELSE, QStringLiteral("@s50"))
        ->setToolTip(QStringLiteral("Beskrivelse av dokumentet"));
    QLineEdit* file = form.addEntry(QStringLiteral("Filnavn:"), DOK::FILNAVN, QStringLiteral("@s200"));
    file->setToolTip(QStringLiteral("Navn på datafil"));
    // The field takes 200 characters, but the entry asks for room for about 60; a longer path
    // scrolls within it.
    file->setMinimumWidth(file->fontMetrics().averageCharWidth() * 60);
    form.addPathChooser(
        file, DOK::FILNAVN,
        fileChoice(QStringLiteral("Dokumentfiler"), QStringLiteral("Velg filnavn"), documentDirectory));
    form.addMemo(QStringLiteral("Kommentar:"), DOK::KOMMENTAR)
        ->setToolTip(QStringLiteral("Eventuell kommentar"));
}

// The building cannot be changed here: it is set when the drawing is primed, before the form is
// called. The rest of the form is built around that record.
void buildDrawingForm(ui::FormWindow& form)
{
    QPointer<ui::FormWindow> self(&form);
    // Done before any entry is made, so the fields show the remembered category from the start.
    // Only a new drawing gets it; one being changed or deleted keeps its own.
    if (form.request() == ui::Insert)
        applyLastDrawingCategory(form.record());
    ui::showAsReadOnly(form.addEntry(QStringLiteral("Tegning nr:"), TEG::TEGNING_NR, QStringLiteral("@n_9")));
    QLineEdit* building =
        form.addEntry(QStringLiteral("Bygning nr:"), TEG::BYGNING_NR, QStringLiteral("@s11"));
    ui::showAsReadOnly(building);
    auto* name = new QLabel(&form);
    name->setMinimumWidth(name->fontMetrics().averageCharWidth() * 40);
    form.addBeside(building, name);
    // The name is no field of the drawing, so it is looked up again whenever the form refreshes.
    // Having the label as the receiver ends the connection when the label goes.
    QObject::connect(&form, &ui::FormWindow::refreshed, name, [self, name] {
        name->setText(kBuildings.nameFor(self->context().data(), self->record().value(TEG::BYGNING_NR)));
    });
    form.addDropList(QStringLiteral("Tegning kategori:"), TEG::TEGNING_KATEGORI,
                     shell::choiceLists().drawingCategories)
        ->setToolTip(QStringLiteral("Kategori tegning"));
    form.addEntry(QStringLiteral("Oppdrag nr:"), TEG::OPPDRAG_NR, QStringLiteral("@s10"))
        ->setToolTip(QStringLiteral("Oppdragets nr"));
    form.addEntry(QStringLiteral("Tegningens nr:"), TEG::TEGNINGENS_NR, QStringLiteral("@s50"))
        ->setToolTip(QStringLiteral("Tegningens nummer (angitt på tegningen)"));
    form.addEntry(QStringLiteral("Tegning betegnelse:"), TEG::TEGNING_BETEGNELSE, QStringLiteral("@s50"))
        ->setToolTip(QStringLiteral("Tegning betegnelse"));
    form.addEntry(QStringLiteral("Målestokk:"), TEG::MAALESTOKK, QStringLiteral("@s20"))
        ->setToolTip(QStringLiteral("Målestokk"));
    form.addSpin(QStringLiteral("Revidert nr:"), TEG::REVIDERT_NR,
                 {.picture = ui::pictures::smallCount, .tip = QStringLiteral("Revisjonsnummer")});
    form.addEntry(QStringLiteral("Revidert dato:"), TEG::REVIDERT_DATO, ui::pictures::date)
        ->setToolTip(QStringLiteral("Sist revidert"));
    QLineEdit* file = form.addEntry(QStringLiteral("Filnavn:"), TEG::FILNAVN, QStringLiteral("@s200"));
    file->setToolTip(QStringLiteral("Filnavn"));
    file->setMinimumWidth(file->fontMetrics().averageCharWidth() * 60);
    form.addPathChooser(file, TEG::FILNAVN,
                        fileChoice(QStringLiteral("Velg tegningsfile"), QStringLiteral("Velg tegningsfile"),
                                   drawingDirectory));
    form.addRegistration(nullptr, ui::pictures::date);
    // The category confirmed last, a deleted drawing's too, is what the next new drawing starts with.
    const QString shown = form.record().text(TEG::TEGNING_KATEGORI);
    // For a deletion the category read while the form was built is used, not the record as it is
    // after the delete. Otherwise the saved record's category counts, so changing a drawing from
    // category A to B makes B the start for the next one.
    QObject::connect(&form, &ui::FormWindow::saved, &form, [self, shown] {
        lastDrawingCategory() =
            self->request() == ui::Delete ? shown : self->record().text(TEG::TEGNING_KATEGORI);
    });
}

} // namespace

void openStoredFile(const QString& path)
{
    // The path is passed on as stored, without mapping it to the workstation here.
    shell::Aapne_fil_verb(QStringLiteral("Open"), path);
}

QColor paleGreenRows()
{
    return QColor(0xE1, 0xFF, 0xE1);
}

namespace {

// The document and drawing forms: called with the record their caller primed.
ui::FormSpec fileFormSpec(ui::ProcedureId procedure, const QString& title, data::TableRef table,
                          const QString& rights, std::function<void(ui::FormWindow&)> build)
{
    // Holds what the two forms have in common; each caller then adjusts the returned description
    // before running it.
    ui::FormSpec desc;
    desc.procedure = procedure;
    desc.title = title;
    desc.table = table;
    desc.rightsName = rights;
    desc.historyKey = kHistoryKey;
    // Without the separate save button, the form has no way of saving while it stays open through
    // that button.
    desc.saveButton = false;
    desc.build = std::move(build);
    return desc;
}

} // namespace

QCoro::Task<> FormDokument(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc = fileFormSpec(property::ids::FormDokument, QStringLiteral("Dokument"),
                                     Tables::Dokumenter, QStringLiteral("Dokumenter"), buildDocumentForm);
    // A document keeps the stamp of whoever registered it where it came from.
    desc.registrationStamp = false;
    // The context and the description are moved into the run, so neither may be used after this
    // line.
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

QCoro::Task<> FormTegning(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc = fileFormSpec(property::ids::FormTegning, QStringLiteral("Tegning"), Tables::Tegninger,
                                     QStringLiteral("Tegninger"), buildDrawingForm);
    // Set only for drawings; the document form keeps the default text.
    desc.deleteText = QStringLiteral("Tast OK for å slette");
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

namespace {

// A new drawing of the chosen building, through the drawing form: "&Ny",
// "Kopi" (the highlighted drawing's values) or one dropped file.
QCoro::Task<> addDrawing(QPointer<ui::BrowseWindow> list, bool copy, QString droppedFile)
{
    // The list may be gone by the time a queued file gets its turn, and a list opened for viewing
    // adds nothing.
    if (!list || list->mode() == ui::View)
        co_return;
    // A shared pointer of its own keeps the context alive while the form is open, even if the list
    // is closed meanwhile.
    auto context = list->contextPointer();
    // A reference, not a copy: what is primed here is what the drawing form finds in the buffer.
    Record& drawing = context->record(Tables::Tegninger);
    if (copy) {
        const Record* current = list->currentRecord();
        if (!current)
            co_return;
        // The whole record is copied first; primeDrawing is then told that it is a copy and
        // adjusts it.
        drawing = *current;
    }
    // The building and category are read from the globals at this moment. When priming is refused,
    // no form is opened.
    if (!primeDrawing(drawing, {shell::glo().Bygning_nr.text(), shell::glo().Tegning_kategori.text(),
                                droppedFile, copy}))
        co_return;
    // Kept in a local variable because the call below is suspended while the form is open and
    // still needs it.
    const ui::Callee form(FormTegning);
    const quint8 answer = co_await ui::call(context, form, ui::Insert);
    // The list is tested again, since it can have been closed while the form was open. A cancelled
    // form leaves the rows as they were.
    if (list && answer == ui::Completed) {
        // Read afresh: the building or the category may have changed since; from the start when the new
        // drawing is not among the rows shown.
        list->refresh();
        // The record is still in the buffer after the form. It is not found among the rows when,
        // say, its category was changed in the form to another than the one filtered on.
        if (!list->showRecord(context->record(Tables::Tegninger)))
            list->refresh();
    }
}

// The list of files is taken by value, since the coroutine goes on after the drop handler has
// returned.
QCoro::Task<> addDroppedDrawings(QPointer<ui::BrowseWindow> list, QStringList files)
{
    for (const QString& file : files) {
        if (!list)
            co_return;
        // Waiting here opens the forms one after another: three files give three forms in turn,
        // and cancelling one still brings up the next. Started together, they would share the one
        // buffer.
        co_await addDrawing(list, false, file);
    }
}

} // namespace

// Describes the list, opens it and adds its extra buttons, then waits until the window is closed.
// Copying and dropping both end in addDrawing, as does the button for a new drawing.
QCoro::Task<> BrowTegninger(std::shared_ptr<ui::Context> context)
{
    ui::BrowseSpec desc;
    desc.procedure = property::ids::BrowTegninger;
    desc.title = QStringLiteral("Tegninger");
    desc.icon = QStringLiteral("Tegning");
    desc.table = Tables::Tegninger;
    desc.orders = {{QString(), TEG::TEGNING_KEY2}};
    desc.filterEntry = false;
    desc.columns = {
        // The whole number: the first eight characters of a right-justified number would show a wrong one.
        ui::shown(TEG::BYGNING_NR, QStringLiteral("Bygn. nr"), QStringLiteral("@s11")),
        ui::shown(TEG::OPPDRAG_NR, QStringLiteral("Oppdrag nr"), QStringLiteral("@s10")),
        ui::shown(TEG::TEGNINGENS_NR, QStringLiteral("Tegningens nr\nTegning betegnelse"),
                  QStringLiteral("@s50"))
            .withLower(TEG::TEGNING_BETEGNELSE, QStringLiteral("@s50"))
            .withGreyLines(),
        ui::shown(TEG::MAALESTOKK, QStringLiteral("Målestokk"), QStringLiteral("@s20")),
    };
    desc.form = FormTegning;
    // No building chosen gives an empty range, and the drawings of the whole dataset are read. The
    // blank test uses a trimmed copy, but the number itself is passed on untouched.
    desc.range = [](ui::Context&) {
        const QString building = shell::glo().Bygning_nr.text();
        return building.trimmed().isEmpty() ? QVariantList{} : QVariantList{building};
    };
    // An empty category or "Alle" lets every row through. Otherwise the two are compared without
    // regard to case or outer blanks, so a filter of "plan" keeps a row with "Plan ". The category
    // is read afresh for each row tested.
    desc.rule = [](const Record& r) {
        const QString category = shell::glo().Tegning_kategori.text().trimmed();
        return category.isEmpty() || category.compare(QLatin1String("Alle"), Qt::CaseInsensitive) == 0 ||
               Record::clipText(r.text(TEG::TEGNING_KATEGORI))
                       .trimmed()
                       .compare(category, Qt::CaseInsensitive) == 0;
    };
    desc.style = [](const Record& r, int column, int role) -> QVariant {
        // Columns are counted from 0, so 3 is the scale, which is written in mid grey. The other
        // cells and roles return an empty value and keep their default look.
        if (role == Qt::ForegroundRole && column == 3)
            return QBrush(QColor(0x80, 0x80, 0x80));
        Q_UNUSED(r);
        return {};
    };
    desc.selectTip = QStringLiteral("Velg tegning");
    desc.insertTip = QStringLiteral("Ny tegning");
    desc.alternateRows = paleGreenRows();
    // The building and the category above the list; a number no building has opens the buildings on it.
    ui::FilterBar::LookupOptions building = shell::buildingNumberLookup(12, QStringLiteral("bygning"));
    building.unknownOpensList = true;
    desc.filters = {ui::filterLookup(shell::settings::Bygning_nr.shared<QString>(), building),
                    ui::filterChoice(shell::values::Tegning_kategori.shared<QString>().labelled(
                                         QStringLiteral("Tegn.kategori:")),
                                     shell::choiceLists().drawingCategories)};
    desc.below = [](ui::BrowseWindow& list) {
        // The bar has the list as parent and is deleted with it.
        auto* info = new ui::FilterBar(list.contextPointer(), &list);
        auto* infoIcon = new QLabel(info);
        infoIcon->setPixmap(ui::Icons::get(u"Info").pixmap(16, 16));
        info->addWidget(infoIcon);
        info->addLabel(QStringLiteral("Dra og slipp tegningsfiler fra Windows utforsker"));
        info->addStretch();
        return ui::row({info});
    };
    // "&Ny" and "Kopi" make a drawing of the chosen building only; so does each file dropped. "Ny" waits for
    // the building and says so.
    desc.insertAction = [](ui::BrowseWindow& list) { addDrawing(&list, false, {}); };
    // Tests the same global that the range and addDrawing use, so a drawing cannot be begun from
    // the button without a building to put it on.
    desc.insertWhen = [](const Record*) { return !shell::glo().Bygning_nr.text().trimmed().isEmpty(); };
    desc.insertWaits = QStringLiteral("Velg bygning først");
    desc.fileDrop = ui::ListFileDrop{.storedIn = TEG::FILNAVN,
                                     .dropped = [](ui::BrowseWindow& list, const QStringList& files) {
                                         // Files dropped while no building is chosen are passed
                                         // over, because a drawing must belong to one.
                                         if (!shell::glo().Bygning_nr.text().trimmed().isEmpty())
                                             addDroppedDrawings(&list, files);
                                     }};
    // The description is moved into the window here; anything needed from it later has to be asked
    // of the list, as the copy button does.
    ui::BrowseWindow* list = ui::listWindow(context, std::move(desc));
    QPointer<ui::BrowseWindow> self(list);
    // The bar shows the building and category as the rows were read with them.
    QObject::connect(list, &ui::BrowseWindow::rowsReplaced, list, &ui::BrowseWindow::showFilterValues);
    QPushButton* copy = list->addButtonAfter(ui::BrowseWindow::UpdateButton::Change, QStringLiteral("Kopi"),
                                             QStringLiteral("Kopier tegningen"));
    // Set once, since neither the list's mode nor the right to the form is followed further. A
    // missing current row is dealt with in addDrawing instead.
    copy->setEnabled(list->mode() != ui::View && list->desc().form.available());
    // A QCoro task starts when it is called and runs on by itself, so the click handler returns
    // without waiting for the form.
    QObject::connect(copy, &QPushButton::clicked, list, [self] { addDrawing(self, true, {}); });
    QPushButton* open = list->addButton(QStringLiteral("Åpne tegning"),
                                        QStringLiteral("Åpne tegningen i program tilknyttet filtypen"));
    // Opening only reads, so unlike copying it is offered in a list for viewing too.
    QObject::connect(open, &QPushButton::clicked, list, [self] {
        if (const Record* r = self->currentRecord())
            openStoredFile(r->text(TEG::FILNAVN));
    });
    QPushButton* explorer = list->addButton(QString());
    explorer->setIcon(ui::Icons::get(u"Explorer"));
    explorer->setToolTip(QStringLiteral("Windows utfosker tegningskatalog"));
    QObject::connect(explorer, &QPushButton::clicked, list, [] {
        shell::Aapne_katalog(data::DataLayer::currentDataset().text(DAT::TEGNINGSFILER));
    });
    // The coroutine rests here while the list is open, which keeps the caller waiting until it
    // closes.
    co_await list->runModal();
}

} // namespace eira::property
