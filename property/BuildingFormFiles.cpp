/*
 * Builds the building form's lists of drawings and documents and turns files dropped on them into
 * records. Both lists are child lists ranged on the building's number, and they share one path for
 * new records: addFiles primes a record in the context's buffer, opens the matching form on it and
 * shows the result in the list. Forms opened this way are wrapped so that the building's buffer is
 * restored afterwards. The coroutine can outlive the windows, so it holds them weakly and checks
 * them again for each file.
 */
#include "property/BuildingFormListsParts.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "fdv/core/CostTotal.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/core/LeaseComputations.h"
#include "lease/core/LeaseObjects.h"
#include "lease/core/LeaseProcedureIds.h"
#include "lease/core/LeaseTotals.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "property/Drawings.h"
#include "property/FormParts.h"
#include "property/core/AreaTotals.h"
#include "property/core/BuildingValues.h"
#include "property/core/DocumentFiles.h"
#include "property/core/LetRoomArea.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "shell/SharedLists.h"
#include "shell/SharedValues.h"
#include "shell/ShellOpen.h"
#include "ui/BoundControls.h"
#include "ui/BrowseWindow.h"
#include "ui/FileDrop.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/Layout.h"
#include "ui/NamedPictures.h"
#include "ui/RowJoin.h"
#include "ui/SharedValue.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVariant>

#include <optional>
#include <vector>

namespace eira::property {

using data::Record;

namespace buildinglists {

// The range is the building number alone, as the leading part of the list's key, so a key given to
// a list here has to begin with that field.
QVariantList buildingRange(const Record& b)
{
    return {b.value(BYG::BYGNING_NR)};
}

// A list of one table of the building, in the order of a key, without a filter entry.
ui::BrowseSpec childSpec(data::TableRef table, data::KeyRef key)
{
    ui::BrowseSpec desc;
    desc.table = table;
    desc.orders = {{QString(), key}};
    desc.filterEntry = false;
    return desc;
}

// A call of a form of another window from one of the lists: the building's
// buffer comes back as it was, whatever the called form read into it.
QCoro::Task<> callKeepingBuilding(std::shared_ptr<ui::Context> context, ui::Callee inner, quint8 request)
{
    // A copy, not a reference: the called form may read another building into the same buffer. The
    // context is taken by value so that it stays alive while the coroutine is suspended.
    const Record kept = context->record(Tables::Bygning);
    const quint8 answer = co_await ui::call(context, inner, request);
    // Restored before the answer is passed on, so whoever reacts to the answer already finds the
    // right building in the buffer.
    context->record(Tables::Bygning) = kept;
    context->answer(answer);
}

ui::Callee keepingBuilding(ui::Callee inner)
{
    // Wrapping turns the callee into a procedure of its own, which would hide that there is
    // nothing behind it; an unavailable one is therefore returned as it is.
    if (!inner.available())
        return inner; // its buttons stay disabled until the window is there
    return ui::Context::Procedure(
        [inner](std::shared_ptr<ui::Context> c) { return callKeepingBuilding(c, inner, c->request()); });
}

QToolButton* toolButton(QWidget* parent, QStringView icon, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setIcon(ui::Icons::get(icon));
    b->setToolTip(tip);
    return b;
}

// A list of the building on a page of the form, under its name.
ui::BrowseWindow* addList(Lists& lists, QWidget* page, ui::BrowseSpec desc, const char* name,
                          bool beforeFirstSave)
{
    // The list's rows are bound to the building through buildingRange, and desc is moved in, so
    // callers must have finished it before they come here.
    ui::BrowseWindow* list =
        lists.form->addChildList(page, std::move(desc), buildingRange, true, beforeFirstSave);
    list->setObjectName(QString::fromLatin1(name));
    return list;
}

// What a file becomes in one of the building's file lists: a record of its table, primed for the building
// and the file, and stored through its form.
struct FileKind {
    data::TableRef table;
    data::FieldRef fileName;
    platform::ProcedureId form;
    // A plain function pointer, so only lambdas without captures fit. False means that no record
    // is to be made, and addFiles then stops.
    bool (*prime)(Record& record, const QString& building, const QString& file);
};

// Lives at namespace scope because callbacks and suspended coroutines keep a pointer to it.
// Priming a document cannot refuse.
const FileKind documentFiles{Tables::Dokumenter, DOK::FILNAVN, property::ids::FormDokument,
                             [](Record& record, const QString& building, const QString& file) {
                                 primeBuildingDocument(record, building, file);
                                 return true;
                             }};
const FileKind drawingFiles{
    Tables::Tegninger, TEG::FILNAVN, property::ids::FormTegning,
    [](Record& record, const QString& building, const QString& file) {
        // The category is read when the record is primed, so a new drawing gets the one chosen
        // above the list at that moment.
        return primeDrawing(record, {building, shell::glo().Tegning_kategori.text(), file, false});
    }};

// The file names are taken by value and the windows as weak pointers, since both must hold across
// the waits. The kind is a bare pointer and has to outlive the coroutine.
QCoro::Task<> addFiles(QPointer<ui::BrowseWindow> list, QPointer<ui::FormWindow> form, QStringList files,
                       const FileKind* kind)
{
    // "&Ny" passes no files; one empty name makes the loop run once and opens a single new record
    // without a file.
    if (files.isEmpty())
        files << QString();
    for (const QString& file : files) {
        // Checked for each file and not just once: while the previous form was open, the windows
        // may have closed or the mode may have changed.
        if (!list || !form || form->readOnly() || list->mode() == ui::View)
            co_return;
        // The building the list shows the rows of: as stored, or as typed before the first save while no
        // other building has that number.
        const std::optional<QVariantList> under = form->childRange(list);
        const QString building = under && !under->isEmpty() ? under->front().toString() : QString();
        // Trimmed only for this test; the number itself is passed on unchanged, as it is part of
        // the key.
        if (building.trimmed().isEmpty())
            co_return;
        auto context = list->contextPointer();
        // Primes the context's buffer for the table, the same one that is read back after the form
        // has closed.
        if (!kind->prime(context->record(kind->table), building, file))
            co_return;
        list->noteMadeUnder(context->record(kind->table));
        const ui::Callee callee = keepingBuilding(ui::Callee(kind->form));
        // The list is tested after the wait, as it may have gone meanwhile. A cancelled form skips
        // only its own file: with three files and the second cancelled, the first and third are
        // still shown.
        if (co_await ui::call(context, callee, ui::Insert) == ui::Completed && list)
            list->showRecord(context->record(kind->table));
    }
}

// "&Ny" of the drawings and documents lists primes the new record itself, and files dropped on them become
// one new record each.
void primedInsert(ui::BrowseSpec& desc, ui::FormWindow& form, const FileKind& kind)
{
    QPointer<ui::FormWindow> f(&form);
    // The address is kept in the callbacks, so kind must be one of the namespace constants; a
    // temporary would dangle.
    const FileKind* k = &kind;
    // The task is not awaited: the callback returns at the first wait and the coroutine goes on by
    // itself.
    desc.insertAction = [f, k](ui::BrowseWindow& list) { addFiles(&list, f, {}, k); };
    desc.fileDrop = ui::ListFileDrop{.storedIn = kind.fileName,
                                     .dropped = [f, k](ui::BrowseWindow& list, const QStringList& files) {
                                         if (f)
                                             addFiles(&list, f, files, k);
                                     }};
}

void addDrawingsList(std::shared_ptr<Lists> lists, QWidget* page)
{
    ui::FormWindow& form = *lists->form;
    const ui::SharedValue<QString> shown = shell::values::Tegning_kategori.shared<QString>();
    auto* category =
        new ui::BoundChoice(shell::choiceLists().drawingCategories, shown, page, {.everyChange = true});
    auto* categoryLabel = new QLabel(shown.label, page);
    lists->form->addRow(
        ui::holder(ui::row(withInfo(page, QStringLiteral("Dra og slipp tegningsfiler fra Windows utforsker"),
                                    {categoryLabel, category, ui::spacing(12)})),
                   page),
        page);
    ui::BrowseSpec desc = childSpec(Tables::Tegninger, TEG::TEGNING_KEY2);
    desc.columns = {
        ui::shown(TEG::TEGNINGENS_NR, QStringLiteral("Tegningens nr\nTegning betegnelse"),
                  QStringLiteral("@s50"))
            .withLower(TEG::TEGNING_BETEGNELSE, QStringLiteral("@s50")),
        ui::shown(TEG::MAALESTOKK, QStringLiteral("Målestokk\nRev. nr"), QStringLiteral("@s20"))
            .withLower(TEG::REVIDERT_NR, ui::pictures::smallCount),
        ui::shown(TEG::REVIDERT_DATO, QStringLiteral("Rev. dato"), ui::pictures::longDate),
    };
    // No category, or "Alle" in any case, lets all drawings through. Otherwise both sides are
    // trimmed and compared without case, so "Fasade" matches a stored "fasade ". The category is
    // read at each call, so a refresh is enough after a new choice.
    desc.rule = [](const Record& r) {
        const QString c = shell::glo().Tegning_kategori.text().trimmed();
        return c.isEmpty() || c.compare(QLatin1String("Alle"), Qt::CaseInsensitive) == 0 ||
               Record::clipText(r.text(TEG::TEGNING_KATEGORI)).trimmed().compare(c, Qt::CaseInsensitive) == 0;
    };
    desc.form = keepingBuilding(property::ids::FormTegning);
    desc.alternateRows = paleGreenRows();
    // Must come before addList, which takes desc over.
    primedInsert(desc, form, drawingFiles);
    ui::BrowseWindow* list = addList(*lists, page, std::move(desc), "tegninger", true);
    lists->drawings = list;
    // The list is the context object, so the connection ends with it.
    QObject::connect(category, &ui::BoundChoice::accepted, list, [lists] { lists->drawings->refresh(); });
    QPointer<ui::BrowseWindow> l(list);
    QPushButton* open = list->addButton(QStringLiteral("Åpne tegning"),
                                        QStringLiteral("Åpne tegningen i program tilknyttet filtypen"));
    QObject::connect(open, &QPushButton::clicked, list, [l] {
        // No window or no current row means that the click does nothing.
        if (const Record* r = l ? l->currentRecord() : nullptr)
            openStoredFile(r->text(TEG::FILNAVN));
    });
    QPushButton* explorer = list->addButton(QString(), QStringLiteral("Windows utfosker tegningskatalog"));
    explorer->setIcon(ui::Icons::get(u"Explorer"));
    QObject::connect(explorer, &QPushButton::clicked, list, [] {
        // The folder is read at the click, so it follows a change of the current dataset.
        shell::Aapne_katalog(data::DataLayer::currentDataset().text(DAT::TEGNINGSFILER));
    });
}

void addDocumentsList(std::shared_ptr<Lists> lists, QWidget* page)
{
    ui::FormWindow& form = *lists->form;
    lists->form->addRow(
        ui::holder(ui::row(withInfo(page, QStringLiteral("Dra og slipp dokumenter fra Windows utforsker"))),
                   page),
        page);
    ui::BrowseSpec desc = shell::documentsList(DOK::DOKUMENT_KEY3);
    // Replaces the form of the shared list description, so that opening a document from here also
    // leaves the building's buffer as it was.
    desc.form = keepingBuilding(property::ids::FormDokument);
    primedInsert(desc, form, documentFiles);
    ui::BrowseWindow* list = addList(*lists, page, std::move(desc), "dokumenter", true);
    lists->documents = list;
    QPointer<ui::BrowseWindow> l(list);
    QPushButton* open = list->addButton(QString(), QStringLiteral("Åpne valgt dokument"));
    open->setIcon(ui::Icons::get(u"DOK"));
    QObject::connect(open, &QPushButton::clicked, list, [l] {
        if (const Record* r = l ? l->currentRecord() : nullptr)
            openStoredFile(r->text(DOK::FILNAVN));
    });
    QPushButton* explorer = list->addButton(QString(), QStringLiteral("Windows utfosker dokumentkatalog"));
    explorer->setIcon(ui::Icons::get(u"Explorer"));
    QObject::connect(explorer, &QPushButton::clicked, list, [] {
        shell::Aapne_katalog(data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER));
    });
    lists->form->addRow(QStringLiteral("Kommentar:"), documentComment(list, page), page);
}

} // namespace buildinglists

} // namespace eira::property
