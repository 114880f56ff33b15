/*
 * Turns a category code into a window title by comparing the clipped code with one letter after
 * another; a code that matches none, a blank one included, falls through to the general title.
 */
#include "fdv/core/Standardtekst.h"

#include "data/Record.h"

namespace eira::fdv {

QString standardTextsTitle(const QString& category)
{
    const QString c = data::Record::clipText(category);
    if (c == QLatin1String("U"))
        return QStringLiteral("Standardtekster [Utslippskontroll]");
    if (c == QLatin1String("D"))
        return QStringLiteral("Standardtekster [Driftsdata]");
    if (c == QLatin1String("S"))
        return QStringLiteral("Standardtekster [Slamkvalitetskontroll]");
    if (c == QLatin1String("B"))
        return QStringLiteral("Standardtekster [Befaring]");
    return QStringLiteral("Tabell standardtekster");
}

} // namespace eira::fdv
