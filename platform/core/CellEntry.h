#pragma once

#include <QDate>
#include <QString>

namespace eira::platform {

// What a cell holds once a text has been entered into it, read as a
// spreadsheet reads what a user types: whole and decimal numbers (decimal
// comma) become numbers, dd.mm.yy and dd.mm.yyyy dates become dates, a
// leading apostrophe makes the rest text ("'01" stays "01"), anything else is
// text. Only the caller's own commands make formulas: a value poked as data
// that begins with "=" is text, so data can never become a formula.
struct CellEntry {
    enum class Kind { Blank, Number, Date, Text, Formula };
    enum class Source { Data, Command };

    Kind kind = Kind::Blank;
    double number = 0;  // a number, or a date as the workbook's day serial
    QString text;       // a text, or a formula in the file's form (SheetFormula.h)
    QString dateFormat; // "dd.mm.yy" or "dd.mm.yyyy", as the date was typed

    static CellEntry typed(const QString& entry, Source source);
    // The date itself in a date cell shown as `format`; blank for a date the workbook's days do not hold
    // (an invalid one, or one before 1 March 1900). Entered as the date, not typed as text: two digits of the
    // year would be read into the wrong century for dates far ahead.
    static CellEntry date(const QDate& date, const QString& format = QStringLiteral("dd.mm.yy"));
};

} // namespace eira::platform
