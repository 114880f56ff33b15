#pragma once

#include "data/Record.h"
#include "property/core/DocumentFiles.h"
#include "ui/BrowseWindow.h"

#include <QString>
#include <QVariantList>

#include <functional>

class QWidget;

namespace eira::ui {
class FormWindow;
class Sheet;
class SheetPage;
} // namespace eira::ui

// The documents of a maintenance record (an object of the register, an object in a building, a condition, a
// measure): one tab that every such form and list shows alike.
namespace eira::fdv {

// Which documents belong to a record: those whose key `key` of `Dokumenter` begins with the record's link
// values, in the order of the key's first components. A new document gets them.
struct DocumentLinks {
    data::KeyRef key;
    std::function<QVariantList(const data::Record& owner)> links;
};

// A new document of an owner, as "&Ny" and a dropped file make it: cleared, the current year, the owner's
// links and, for a dropped file, its path and the name it gives (after the last separator up to its first
// dot).
void primeDocument(data::Record& document, const DocumentLinks& of, const data::Record& owner,
                   const QString& droppedFile = {});

// The list of the documents tab: "Beskrivelse" with the file type's icon, in the order of the links' key,
// updated through the document form.
ui::BrowseSpec documentsList(const DocumentLinks& of,
                             property::DocumentKinds kinds = property::DocumentKinds::All);

// What a documents tab tells the user: the tip of the documents folder's button, the note under the
// list about dropping files on it, the delete button's text and the kinds of file its icons tell apart.
// A form that words or shows them otherwise says so.
struct DocumentTexts {
    QString folderTip = QStringLiteral("Windows utforsker dokumentkatalog");
    QString dropNote = QStringLiteral("Dra og slipp dokumenter fra Windows utforsker");
    QString deleteText = QStringLiteral("&Slette");
    property::DocumentKinds kinds = property::DocumentKinds::All;
};

// The documents of the form's record on a page of the form: disabled until a new record has been stored,
// for looking only in a form that writes nothing. Under the list "Åpne valgt dokument" and the documents
// folder; files dropped on the list become one new document each, through the document form.
ui::BrowseWindow* addDocumentsTab(ui::FormWindow& form, QWidget* page, DocumentLinks of,
                                  DocumentTexts texts = {});

// The same as a tab "Dokumenter" of a sheet, following the highlighted row of its master list.
ui::SheetPage* addDocumentsTab(ui::Sheet& sheet, DocumentLinks of);

} // namespace eira::fdv
