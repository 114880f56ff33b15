#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace eira::platform {

// One command of the spreadsheet's macro language as the exports send them:
// "[FORMULA(\"'01\",\"R10C6\")]", "[Define.NAME(\"KapKost\",\"=R12C15\")]".
// Arguments are texts in double quotes ("" for a quote inside), numbers,
// TRUE/FALSE, or left out ("FORMAT.FONT(,,TRUE)").
struct SheetCommand {
    struct Argument {
        enum class Kind { Missing, Text, Number, Flag };
        Kind kind = Kind::Missing;
        QString text;
        double number = 0;
        bool flag = false;
    };

    QString name; // upper-cased: "FORMULA", "DEFINE.NAME"
    QList<Argument> arguments;

    const Argument& argument(qsizetype index) const;

    // A string of one or more bracketed commands, "[SELECT(\"R1C1\")][FORMAT.FONT(,,TRUE)]";
    // nothing, and the reason in `error`, when any part of it is malformed.
    static std::optional<QList<SheetCommand>> parse(const QString& commands, QString* error);

    // The command that enters `entry` into a cell, quoted so that any text
    // the entry holds stays inside its argument.
    static QString formula(const QString& entry, const QString& item);
    // The command that names a cell or range of the workbook, "=R12C15".
    static QString defineName(const QString& name, const QString& item);
    static QString quoted(const QString& text);
};

} // namespace eira::platform
