/*
 * Picks the area total with its label and maps a list's caption to a one-letter report category,
 * both from the arguments alone.
 */
#include "property/core/Building.h"

namespace eira::property {

AreaTotal buildingAreaTotal(double grossTotal, double usableTotal)
{
    if (grossTotal != 0)
        return {grossTotal, QStringLiteral("Sum:")};
    if (usableTotal != 0)
        return {usableTotal, QStringLiteral("Sum bruksareal:")};
    return {0, QStringLiteral("Sum:")};
}

QString reportCategory(QStringView tab)
{
    // Captions are compared exactly, so other letter case or added blanks end in "A".
    if (tab == u"Bygninger")
        return QStringLiteral("B");
    if (tab == u"Leieobjekter")
        return QStringLiteral("L");
    if (tab == u"FDV-objekt")
        return QStringLiteral("F");
    if (tab == u"Tilstand" || tab == u"Tiltak")
        return QStringLiteral("T");
    return QStringLiteral("A");
}

} // namespace eira::property
