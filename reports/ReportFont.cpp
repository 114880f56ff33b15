/*
 * Builds the report font, asking for a sans-serif substitute where DejaVu Sans is not installed.
 */
#include "reports/ReportFont.h"

namespace eira::reports {

QFont reportFont(double pointSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace eira::reports
