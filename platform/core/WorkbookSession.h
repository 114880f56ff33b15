#pragma once

#include "platform/core/CellEntry.h"
#include "platform/core/SheetReference.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace eira::platform {

struct SheetCommand;

// One workbook being filled by an export, in place of a remote-controlled
// spreadsheet program: the export pokes values into cells by item name
// ("R2C11") and sends its own commands, the session keeps the sheet, and
// write() puts it into a real .xlsx file. Each session belongs to the window
// or procedure that opened it; two exports never share one.
//
// Commands understood (names in either case, several in one string):
//   FORMULA(entry[, "R1C1"])          enter into a cell, or the active cell
//   Define.NAME(name[, "=R1C1[:R2C2]" or "=formula"])   a workbook name, or the selection
//   SELECT("R1C1[:R2C2]"[, "R1C1"])   the selection and its active cell
//   FORMAT.FONT(name, size, bold, italic, underline, strike)   on the selection
//   FORMAT.NUMBER(format)             number format of the selection, in the file's own notation
//   COLUMN.WIDTH(width[, "C3[:C5]"])  width in characters, of the given or the selected columns
// A command that is unknown or malformed, or an item that names no cell, is
// a problem: logged, kept in problems(), and thrown in strict mode (tests).
class WorkbookSession {
public:
    explicit WorkbookSession(const QString& fileName);
    ~WorkbookSession();
    WorkbookSession(const WorkbookSession&) = delete;
    WorkbookSession& operator=(const WorkbookSession&) = delete;

    const QString& fileName() const { return fileName_; }
    // The workbook's one sheet, named as a Norwegian spreadsheet names it.
    static QString sheetName() { return QStringLiteral("Ark1"); }

    // A data value typed into a cell: numbers, dates and text as CellEntry
    // reads them; a value beginning with "=" stays text.
    bool poke(const QString& item, const QString& value);
    void poke(CellRef cell, const QString& value);
    // The caller's own formula, "=SUMMER(K6:N6)".
    bool pokeFormula(const QString& item, const QString& formula);
    void pokeFormula(CellRef cell, const QString& formula);
    // The caller's commands, as listed above. False when any part was refused.
    bool execute(const QString& commands);

    struct StyleChange {
        std::optional<QString> fontName;
        std::optional<double> fontSize;
        std::optional<bool> bold;
        std::optional<bool> italic;
        std::optional<bool> underline;
        std::optional<bool> strike;
        std::optional<QString> numberFormat;
    };
    void enter(CellRef cell, const CellEntry& entry);
    void format(const CellRange& range, const StyleChange& change);
    void setColumnWidth(int firstColumn, int lastColumn, double width);
    // A workbook name for a range of the sheet.
    bool defineName(const QString& name, const CellRange& range);

    struct WriteResult {
        bool ok = false;
        QString error; // why the file was not written, for the user
    };
    // Writes the workbook to fileName(). It goes to a temporary file beside it
    // that replaces the old file only once complete and read back whole, so a
    // failed write leaves any earlier file as it was. The new file keeps the
    // old one's permissions, a link is written through to the file it names,
    // and a file an office program has open (its lock file beside it) is
    // refused. The reasons are in Norwegian.
    WriteResult write() const;

    const QStringList& problems() const { return problems_; }
    // In strict mode (the test programs) a problem throws std::invalid_argument
    // as well, so that no export can send a command nobody carries out.
    static void setStrict(bool strict);

    // Tests put a stream of their own between the library and the scratch
    // file it writes the sheet's rows to, to make a write of it fail as a
    // failing disk would: given the library's stream, the hook returns the one
    // the library writes through, which closes the library's own when it is
    // closed. No hook (the default) leaves the library's stream as it is.
    using ScratchHook = std::function<FILE*(FILE* scratch)>;
    static void setScratchHook(ScratchHook hook);

private:
    struct Cell;
    class TextStore;
    class SheetCheck;
    struct StyleRule {
        CellRange range;
        StyleChange change;
    };

    bool run(const SheetCommand& command);
    Cell& cellAt(CellRef cell);
    bool problem(const QString& text);
    std::optional<double> knownResult(const char* formula) const;
    QString verify(const QByteArray& path) const;

    QString fileName_;
    std::vector<std::vector<Cell>> rows_; // index row - 1, cells by column
    std::unique_ptr<TextStore> texts_;
    std::vector<StyleRule> styleRules_;
    std::map<int, double> columnWidths_; // by column from 1
    std::vector<std::pair<QString, QString>> names_;
    CellRange selection_{{1, 1}, {1, 1}};
    CellRef active_{1, 1};
    QStringList problems_;
};

} // namespace eira::platform
