#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace eira::lease {

// The invoice texts (Faktura_tekster): numbered heading and footer texts per kind of document.

// The kinds of document a list of texts may be narrowed to, "Alle" first (every kind).
inline const QStringList kInvoiceTextTypes = {QStringLiteral("Alle"), QStringLiteral("Faktura"),
                                              QStringLiteral("Betalingspåminnelse"),
                                              QStringLiteral("Inkassovarsel"), QStringLiteral("Kreditnota")};

// Whether a kind of document stands for every kind ("Alle", or none given).
bool allInvoiceTextTypes(const QString& type);

// The range of the texts of a kind in the order of type and number: every text for "Alle".
QVariantList invoiceTextRange(const QString& type);

} // namespace eira::lease
