/*
 * Gives the texts and number formats of Qt's own widgets in Norwegian Bokmål. A fixed table is
 * loaded into a hash inside a translator, which Qt asks by context and source text whenever a
 * widget needs a standard text. installNorwegianTexts() sets the default locale and puts that
 * translator behind Qt's translation file, so the table fills what the file leaves out, or answers
 * alone when the file cannot be loaded.
 */
#include "ui/NorwegianTexts.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace eira::ui {

namespace {

// One entry of the table. The pointers refer to string literals, so they stay valid for the whole
// run.
struct Text {
    // The name Qt asks under, usually the class that shows the text. The same text needs an entry
    // for each context it appears in: "Close" stands under both QPlatformTheme and QMdiSubWindow.
    const char* context;
    // Must match Qt's English text to the letter, with ampersands, dots and line breaks, or the
    // lookup misses: "Open" and "&Open" are two entries under QFileDialog.
    const char* source;
    // In UTF-8. Placeholders such as %1 must be kept, as Qt fills them in afterwards. The
    // ampersand marks the shortcut key and may move to another letter, as from "Cu&t" to "Klipp
    // &ut", but should not clash with others in the same menu.
    const char* norwegian;
};

// The standard texts the program's windows show, by Qt's own contexts.
const Text kTexts[] = {
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "Save", "Lagre"},
    {"QPlatformTheme", "Save All", "Lagre alle"},
    {"QPlatformTheme", "Open", "Åpne"},
    {"QPlatformTheme", "&Yes", "&Ja"},
    {"QPlatformTheme", "Yes to &All", "Ja til &alle"},
    {"QPlatformTheme", "&No", "&Nei"},
    {"QPlatformTheme", "N&o to All", "N&ei til alle"},
    {"QPlatformTheme", "Abort", "Avbryt"},
    {"QPlatformTheme", "Retry", "Prøv igjen"},
    {"QPlatformTheme", "Ignore", "Ignorer"},
    {"QPlatformTheme", "Close", "Lukk"},
    {"QPlatformTheme", "Cancel", "Avbryt"},
    {"QPlatformTheme", "Discard", "Forkast"},
    {"QPlatformTheme", "Help", "Hjelp"},
    {"QPlatformTheme", "Apply", "Bruk"},
    {"QPlatformTheme", "Reset", "Tilbakestill"},
    {"QPlatformTheme", "Restore Defaults", "Gjenopprett standardverdier"},
    {"QPlatformTheme", "Don't Save", "Ikke lagre"},
    {"QPlatformTheme", "Close without Saving", "Lukk uten å lagre"},
    {"QMessageBox", "OK", "OK"},
    {"QMessageBox", "Show Details...", "Vis detaljer …"},
    {"QMessageBox", "Hide Details...", "Skjul detaljer …"},
    {"QMessageBox", "About Qt", "Om Qt"},
    {"QLineEdit", "&Undo", "&Angre"},
    {"QLineEdit", "&Redo", "&Gjør om"},
    {"QLineEdit", "Cu&t", "Klipp &ut"},
    {"QLineEdit", "&Copy", "&Kopier"},
    {"QLineEdit", "&Paste", "&Lim inn"},
    {"QLineEdit", "Delete", "Slett"},
    {"QLineEdit", "Select All", "Merk alt"},
    {"QWidgetTextControl", "&Undo", "&Angre"},
    {"QWidgetTextControl", "&Redo", "&Gjør om"},
    {"QWidgetTextControl", "Cu&t", "Klipp &ut"},
    {"QWidgetTextControl", "&Copy", "&Kopier"},
    {"QWidgetTextControl", "Copy &Link Location", "Kopier &lenkeadresse"},
    {"QWidgetTextControl", "&Paste", "&Lim inn"},
    {"QWidgetTextControl", "Delete", "Slett"},
    {"QWidgetTextControl", "Select All", "Merk alt"},
    {"QAbstractSpinBox", "&Select All", "&Merk alt"},
    {"QAbstractSpinBox", "&Step up", "&Opp"},
    {"QAbstractSpinBox", "Step &down", "&Ned"},
    {"QFileDialog", "Look in:", "Søk i:"},
    {"QFileDialog", "File &name:", "Fil&navn:"},
    {"QFileDialog", "Files of type:", "Filtype:"},
    {"QFileDialog", "Back", "Tilbake"},
    {"QFileDialog", "Forward", "Fram"},
    {"QFileDialog", "Parent Directory", "Overordnet mappe"},
    {"QFileDialog", "Create New Folder", "Lag ny mappe"},
    {"QFileDialog", "List View", "Listevisning"},
    {"QFileDialog", "Detail View", "Detaljvisning"},
    {"QFileDialog", "&Open", "&Åpne"},
    {"QFileDialog", "&Save", "&Lagre"},
    {"QFileDialog", "&Choose", "&Velg"},
    {"QFileDialog", "Open", "Åpne"},
    {"QFileDialog", "Save As", "Lagre som"},
    {"QFileDialog", "Find Directory", "Finn mappe"},
    {"QFileDialog", "Directory:", "Mappe:"},
    {"QFileDialog", "All Files (*)", "Alle filer (*)"},
    {"QFileDialog", "All Files (*.*)", "Alle filer (*.*)"},
    {"QFileDialog", "Directories", "Mapper"},
    {"QFileDialog", "New Folder", "Ny mappe"},
    {"QFileDialog", "&New Folder", "&Ny mappe"},
    {"QFileDialog", "&Rename", "&Gi nytt navn"},
    {"QFileDialog", "&Delete", "&Slett"},
    {"QFileDialog", "Show &hidden files", "Vis &skjulte filer"},
    {"QFileDialog", "Recent Places", "Nylig brukte steder"},
    {"QFileDialog", "My Computer", "Min datamaskin"},
    {"QFileDialog", "Computer", "Datamaskin"},
    {"QFileDialog", "Drive", "Stasjon"},
    {"QFileDialog", "File", "Fil"},
    {"QFileDialog", "File Folder", "Filmappe"},
    {"QFileDialog", "Folder", "Mappe"},
    {"QFileDialog", "Unknown", "Ukjent"},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "Er du sikker på at du vil slette «%1»?"},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?",
     "%1 finnes fra før.\nVil du erstatte den?"},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     "%1\nFant ikke filen.\nKontroller at filnavnet er riktig."},
    {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
     "%1\nFant ikke mappen.\nKontroller at mappenavnet er riktig."},
    {"QFileSystemModel", "Name", "Navn"},
    {"QFileSystemModel", "Size", "Størrelse"},
    {"QFileSystemModel", "Kind", "Type"},
    {"QFileSystemModel", "Type", "Type"},
    {"QFileSystemModel", "Date Modified", "Endret"},
    {"QFileSystemModel", "My Computer", "Min datamaskin"},
    {"QFileSystemModel", "Computer", "Datamaskin"},
    {"QPrintDialog", "Print", "Skriv ut"},
    {"QPrintDialog", "&Print", "&Skriv ut"},
    {"QPrintDialog", "&Options >>", "&Valg >>"},
    {"QPrintDialog", "&Options <<", "&Valg <<"},
    {"QPrintDialog", "Print to File (PDF)", "Skriv til fil (PDF)"},
    {"QPrintDialog", "Local file", "Lokal fil"},
    {"QPrintDialog", "Write PDF file", "Skriv PDF-fil"},
    {"QPrintDialog", "Print To File ...", "Skriv til fil …"},
    {"QPrintWidget", "Printer", "Skriver"},
    {"QPrintWidget", "&Name:", "&Navn:"},
    {"QPrintWidget", "P&roperties", "&Egenskaper"},
    {"QPrintWidget", "Location:", "Plassering:"},
    {"QPrintWidget", "Type:", "Type:"},
    {"QPrintWidget", "Output &file:", "Utdata&fil:"},
    {"QMdiSubWindow", "&Restore", "&Gjenopprett"},
    {"QMdiSubWindow", "&Move", "&Flytt"},
    {"QMdiSubWindow", "&Size", "&Størrelse"},
    {"QMdiSubWindow", "Mi&nimize", "Mi&nimer"},
    {"QMdiSubWindow", "Ma&ximize", "Ma&ksimer"},
    {"QMdiSubWindow", "Stay on &Top", "Alltid &øverst"},
    {"QMdiSubWindow", "&Close", "&Lukk"},
    {"QMdiSubWindow", "Minimize", "Minimer"},
    {"QMdiSubWindow", "Restore Down", "Gjenopprett"},
    {"QMdiSubWindow", "Close", "Lukk"},
    {"QMdiSubWindow", "Help", "Hjelp"},
    {"QMdiSubWindow", "Menu", "Meny"},
    {"QDialogButtonBox", "OK", "OK"},
    {"QToolBar", "Customize...", "Tilpass …"},
    {"QShortcut", "Ctrl", "Ctrl"},
    {"QShortcut", "Alt", "Alt"},
    {"QShortcut", "Shift", "Shift"},
};

// Our own Bokmål texts, asked after Qt's own translations.
class OwnTexts : public QTranslator {
public:
    // The parent owns the translator, which must live as long as it is installed, since Qt keeps
    // only a pointer to it.
    explicit OwnTexts(QObject* parent) : QTranslator(parent)
    {
        // An entry that repeats an earlier context and source replaces it, so the last one in the
        // table counts.
        for (const Text& t : kTexts)
            texts_.insert(key(t.context, t.source), QString::fromUtf8(t.norwegian));
    }
    // The disambiguation and the plural count are ignored, so texts that differ only in these get
    // the same Norwegian.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // A missing key gives a null string, which tells Qt to go on to the next translator and at
        // last to the English source. An empty but non-null string would be shown as a blank text.
        return texts_.value(key(context, source));
    }
    // The base class counts as empty until a translation file is loaded, which never happens here.
    // Qt announces no language change for a translator that says it is empty.
    bool isEmpty() const override { return false; }

private:
    // Both the filling and the lookup build their keys here, so the two cannot drift apart.
    static QByteArray key(const char* context, const char* source)
    {
        // The separator keeps the boundary between the parts: without it, context "AB" with source
        // "C" and context "A" with source "BC" would share a key.
        return QByteArray(context) + '\x04' + QByteArray(source);
    }
    // Filled in the constructor and only read after that.
    QHash<QByteArray, QString> texts_;
};

} // namespace

// Call it once the application object exists and before the first window is made, so that widgets
// start out with the Norwegian locale and texts.
void installNorwegianTexts()
{
    static bool installed = false;
    // A call before there is an application returns without setting the flag, so a later call can
    // still do the work. Once it is done, further calls change nothing and add no second pair of
    // translators.
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    // Qt's own widgets (a spin box, the file dialog's dates, a calendar) write numbers with a decimal
    // comma and months in Norwegian, as the program's own entries do.
    QLocale::setDefault(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
    // Installed first, so asked last: Qt's own translations, where there are any, come first.
    QCoreApplication::installTranslator(new OwnTexts(QCoreApplication::instance()));
    // Made with the application as its parent, so it lives on after this function when it is
    // installed.
    auto* qt = new QTranslator(QCoreApplication::instance());
    // load() builds file names from the prefix, the separator and the locale, trying less specific
    // ones in turn, such as qtbase_nb_NO and then qtbase_nb, in Qt's translations folder. When
    // none is found, the unused translator is deleted at once.
    if (qt->load(QLocale(QLocale::NorwegianBokmal, QLocale::Norway), QStringLiteral("qtbase"),
                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
}

} // namespace eira::ui
