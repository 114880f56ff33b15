#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace eira::test {

// A written workbook read back from its file (the zip and its XML parts), to
// check what a spreadsheet program would find in it.
class XlsxBook {
public:
    struct Cell {
        QString type;    // the cell's "t": "n" (or empty) number, "s"/"inlineStr"/"str" text
        QString value;   // the number as written, or the text
        QString formula; // without "="
        int style = 0;
    };

    bool load(const QString& path);

    std::optional<Cell> cell(const QString& a1) const;
    bool isBold(int style) const;
    QString numberFormat(int style) const;
    std::optional<double> columnWidth(int column) const; // from 1
    QString definedName(const QString& name) const;
    QString sheetName() const { return sheetName_; }

private:
    QHash<QString, Cell> cells_;
    QList<int> xfFonts_;
    QList<int> xfNumberFormats_;
    QList<bool> boldFonts_;
    QHash<int, QString> numberFormats_;
    QHash<int, double> widths_;
    QHash<QString, QString> names_;
    QString sheetName_;
};

} // namespace eira::test
