/*
 * Gives a form or a sheet a documents tab: a list of the owner's documents, buttons for opening
 * the file and the folder, and a place to drop files. Both addDocumentsTab functions build the
 * same list description, add the dropping to it, then create the list and put the buttons on it.
 * They differ in where the owner comes from: a form's stored record or the highlighted row of a
 * sheet's master list. The owner is asked for through a function at each use, because it changes
 * while the list stands. The DocumentLinks serve both to select the rows and to fill in new
 * documents.
 */
#include "fdv/DocumentsTab.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "property/core/DocumentFiles.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/SharedLists.h"
#include "shell/ShellOpen.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/FormWindow.h"
#include "ui/Layout.h"
#include "ui/Sheet.h"

#include <QDate>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <optional>
#include <vector>

namespace eira::fdv {

namespace {

using data::Record;

// The owner whose documents a list shows now: the form's stored record, or the master's highlighted row.
using OwnerOf = std::function<std::optional<Record>()>;

// What goes with every documents list: files dropped on it, each a new document through the document form,
// and the note under it that says so. Nothing is dropped while the owner is not stored, nor in a list for
// looking only.
void describeDrops(ui::BrowseSpec& desc, DocumentLinks of, OwnerOf owner, std::function<bool()> writes,
                   const QString& dropNote)
{
    // Three things must hold: the list is not for looking only, its host allows writing, and there
    // is an owner to link to.
    const auto takes = [owner, writes](const ui::BrowseWindow& list) {
        return list.mode() != ui::View && writes() && owner();
    };
    desc.fileDrop = ui::ListFileDrop{
        .storedIn = DOK::FILNAVN,
        .taking = takes,
        .dropped =
            [of, owner, takes](ui::BrowseWindow& list, const QStringList& files) {
                // Owner and permission are tested again at the drop itself, and one copy of the
                // owner serves all files of that drop.
                const std::optional<Record> o = owner();
                if (!takes(list) || !o)
                    return;
                std::vector<Record> primed;
                for (const QString& file : files) {
                    // The reference is used up before the next round: another emplace_back may
                    // move the records and leave it dangling.
                    Record& r = primed.emplace_back(list.context().data().file(Tables::Dokumenter).table());
                    primeDocument(r, of, *o, file);
                }
                QPointer<ui::BrowseWindow> l(&list);
                // The form gets all prepared records in one call: three dropped files make three
                // records. The list is read again whatever the form answers, provided it still
                // exists by then.
                ui::callFrom(&list, property::ids::FormDokument, ui::Insert, std::move(primed), [l](quint8) {
                    if (l)
                        l->refresh();
                });
            },
    };
    desc.below = [dropNote](ui::BrowseWindow& list) {
        auto* hint = new QLabel(dropNote, &list);
        // Disabling the label only greys its text, to set the note apart from the list.
        hint->setEnabled(false);
        return ui::column({hint});
    };
}

// The buttons of every documents list: the document's own file and the documents folder.
void addDocumentButtons(ui::BrowseWindow* list, const QString& folderTip)
{
    QPointer<ui::BrowseWindow> l(list);
    QPushButton* open = list->addButton(QString(), QStringLiteral("Åpne valgt dokument"), u"DOK.ICO");
    open->setObjectName(QStringLiteral("aapneDokument"));
    // A document can be opened only when a row is current and has a file name. Both signals are
    // needed, as a refresh can change the row's content without moving to another row; the direct
    // call below sets the state at the start.
    const auto follow = [l, open] {
        const Record* r = l ? l->currentRecord() : nullptr;
        open->setEnabled(r && !r->text(DOK::FILNAVN).trimmed().isEmpty());
    };
    QObject::connect(list, &ui::BrowseWindow::rowChanged, open, follow);
    QObject::connect(list, &ui::BrowseWindow::refreshed, open, follow);
    follow();
    QObject::connect(open, &QPushButton::clicked, list, [l] {
        if (const Record* r = l ? l->currentRecord() : nullptr)
            shell::Aapne_fil_verb(QStringLiteral("Open"), r->text(DOK::FILNAVN));
    });
    QPushButton* folder = list->addButton(QString(), folderTip, u"Explorer.ico");
    folder->setObjectName(QStringLiteral("dokumentkatalog"));
    // The folder is read from the current dataset at the click, so a changed setting takes effect
    // without rebuilding the list.
    QObject::connect(folder, &QPushButton::clicked, list, [] {
        shell::Aapne_katalog(data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER));
    });
}

} // namespace

void primeDocument(Record& document, const DocumentLinks& of, const Record& owner, const QString& droppedFile)
{
    // The record is emptied before anything is set, so nothing from an earlier row follows into
    // the new document.
    document.clear();
    const QVariantList links = of.links(owner);
    // Link values go into the key by position: for condition 7 of 2021, component 0 becomes 2021
    // and component 1 becomes 7. The order that `links` returns must therefore match the key.
    for (qsizetype i = 0; i < links.size(); ++i)
        document.setKeyComponent(of.key, int(i), links[i]);
    document.set(DOK::AAR, QString::number(QDate::currentDate().year()));
    if (!droppedFile.isEmpty()) {
        document.set(DOK::FILNAVN, droppedFile);
        document.set(DOK::BESKRIVELSE, property::droppedFileTitle(droppedFile));
    }
}

ui::BrowseSpec documentsList(const DocumentLinks& of, property::DocumentKinds kinds)
{
    ui::BrowseSpec desc = shell::documentsList(of.key, {.kinds = kinds});
    desc.insertTip = QStringLiteral("Nytt dokument");
    desc.changeTip = QStringLiteral("Endre dokument");
    desc.deleteTip = QStringLiteral("Slett dokument");
    return desc;
}

ui::BrowseWindow* addDocumentsTab(ui::FormWindow& form, QWidget* page, DocumentLinks of, DocumentTexts texts)
{
    QPointer<ui::FormWindow> self(&form);
    ui::BrowseSpec desc = documentsList(of, texts.kinds);
    desc.deleteText = texts.deleteText;
    // The dropping has to be described before the list is created, since the description is moved
    // into it.
    describeDrops(
        desc, of,
        [self]() -> std::optional<Record> {
            // Returns a copy, so the caller's owner does not depend on the form's record staying
            // in place.
            if (const Record* r = self ? self->storedRecord() : nullptr)
                return *r;
            return std::nullopt;
        },
        [self] { return self && !self->readOnly(); }, texts.dropNote);
    ui::BrowseWindow* list = form.addChildList(page, std::move(desc), of.links);
    list->setObjectName(QStringLiteral("dokumenter"));
    addDocumentButtons(list, texts.folderTip);
    return list;
}

ui::SheetPage* addDocumentsTab(ui::Sheet& sheet, DocumentLinks of)
{
    QPointer<ui::Sheet> s(&sheet);
    ui::BrowseSpec desc = documentsList(of);
    describeDrops(
        desc, of,
        [s]() -> std::optional<Record> {
            // The condition covers both pointers, since && binds tighter than ?:. Without a sheet,
            // a master list or a highlighted row there is no owner, and drops are refused.
            if (const Record* r = s && s->master() ? s->master()->currentRecord() : nullptr)
                return *r;
            return std::nullopt;
        },
        [] { return true; }, DocumentTexts().dropNote);
    // A sheet has no read-only state of its own in this test, so the list's mode and the owner
    // alone decide whether files are taken.
    ui::SheetPage* page = sheet.addTab(QStringLiteral("Dokumenter"), std::move(desc), of.links);
    page->list()->setObjectName(QStringLiteral("dokumenter"));
    addDocumentButtons(page->list(), DocumentTexts().folderTip);
    return page;
}

} // namespace eira::fdv
