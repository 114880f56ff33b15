#pragma once

#include <QString>
#include <QStringView>

namespace eira::data {
class Record;
}

namespace eira::property {

// The name a dropped file gives its document or drawing: after the last
// separator ('\' or '/') up to the first dot after it; a name without a dot, or
// beginning with it, whole.
QString droppedFileTitle(QStringView path);
// The one category the category filter lists: none for a blank filter or
// "Alle", which list every category.
QString newDrawingCategory(QStringView filter);

// Which kinds of file a documents list tells apart by their icons: every kind, or only the office
// documents (Doc, PPT, Pdf, Prj, Xls), sound, film and programs then shown as any other document.
enum class DocumentKinds { All, Office };
// The icon of a document row, a number of the documents list's eight icons
// (Dok, Doc, PPT, Pdf, Prj, Xls, Mmp, Pc), by the file type of its file name.
int documentIcon(const QString& fileName, DocumentKinds kinds = DocumentKinds::All);
// The document lists' icons in the order documentIcon() numbers them.
QStringList documentIcons();

// The category last confirmed in a drawing form in this run: blank at start,
// never stored; every new drawing starts with it.
QString& lastDrawingCategory();

// A new drawing of a building, as "&Ny", "Kopi" and a dropped file make it:
// the record cleared (a copy keeps the highlighted drawing's values but its
// number and stamp), the building, and the chosen category with it as the
// description. "Alle" is no category a drawing can have, so it primes nothing.
// A dropped file gives the file name and the drawing's number. False (and
// nothing changed) without a building.
struct DrawingPriming {
    QString building;    // Glo:Bygning_nr, or the building of the form
    QString category;    // Glo:Tegning_kategori
    QString droppedFile; // blank unless a file was dropped
    bool copy = false;   // "Kopi": the record holds the highlighted drawing
};
bool primeDrawing(data::Record& drawing, const DrawingPriming& how);
// The drawing form's own priming of an insert: the last confirmed category, where its caller gave none.
void applyLastDrawingCategory(data::Record& drawing);

// A new document of a building: cleared, the current year, the building, and
// for a dropped file its path and base name.
void primeBuildingDocument(data::Record& document, const QString& building, const QString& droppedFile = {});

} // namespace eira::property
