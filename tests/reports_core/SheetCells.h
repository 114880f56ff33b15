#pragma once

#include "tests/support/XlsxBook.h"

#include <QString>

// What a written workbook's cells hold, "<tom>" for a cell that holds nothing, so that a table of
// expected cells can name the empty ones.
namespace eira::test::sheet {

inline QString value(const XlsxBook& book, const QString& a1)
{
    const auto c = book.cell(a1);
    return c ? c->value : QStringLiteral("<tom>");
}

inline QString formula(const XlsxBook& book, const QString& a1)
{
    const auto c = book.cell(a1);
    return c ? c->formula : QStringLiteral("<tom>");
}

inline bool isNumber(const XlsxBook& book, const QString& a1)
{
    const auto c = book.cell(a1);
    return c && (c->type.isEmpty() || c->type == QLatin1String("n"));
}

} // namespace eira::test::sheet
