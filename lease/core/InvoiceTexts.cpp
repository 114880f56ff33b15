/*
 * Treats a blank type, or "Alle" in any letter case, as no restriction and gives an empty range;
 * another type bounds the range by its trimmed text.
 */
#include "lease/core/InvoiceTexts.h"

namespace eira::lease {

bool allInvoiceTextTypes(const QString& type)
{
    const QString t = type.trimmed();
    return t.isEmpty() || t.compare(QStringLiteral("Alle"), Qt::CaseInsensitive) == 0;
}

QVariantList invoiceTextRange(const QString& type)
{
    if (allInvoiceTextTypes(type))
        return {};
    return {type.trimmed()};
}

} // namespace eira::lease
