#pragma once

#include <QString>

#include <optional>

namespace eira::platform {

// The item name of a cell as the spreadsheet exports address it: "R" row
// "C" column, both counted from 1 ("R12C3"). Numbers are written in full: the
// sessions that take these names have no four-digit limit.
QString Regneark_celle(int row, int column);

// A cell, rows and columns counted from 1.
struct CellRef {
    int row = 0;
    int column = 0;
    friend bool operator==(const CellRef&, const CellRef&) = default;
};

// A rectangle of cells; a single cell is a range of one.
struct CellRange {
    CellRef first;
    CellRef last;
    bool contains(const CellRef& cell) const
    {
        return cell.row >= first.row && cell.row <= last.row && cell.column >= first.column &&
               cell.column <= last.column;
    }
    friend bool operator==(const CellRange&, const CellRange&) = default;
};

// The sheet's limits, those of the workbook format.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// "R12C3" (letters in either case) as a cell; nothing for anything else or a
// cell outside the sheet.
std::optional<CellRef> parseCellItem(const QString& item);
// "R1C1" or "R1C1:R5C3" (corners in any order) as a range.
std::optional<CellRange> parseRangeItem(const QString& item);
// Whole columns as the column-width command names them: "C3" or "C3:C5";
// a cell range names its columns as well.
std::optional<CellRange> parseColumnItem(const QString& item);

// Column 1 is "A", 27 is "AA".
QString columnLetters(int column);
// "$O$12" or "$O$12:$O$14".
QString absoluteA1(const CellRange& range);

} // namespace eira::platform
