/*
 * Gives list cells their colours and alignment in the form Qt's item views ask for, one value per
 * role. An invalid QVariant means no opinion, which leaves the view's own look in place.
 */
#include "ui/RowLook.h"

#include <QBrush>

namespace eira::ui {

QColor screenColour(platform::RowColour colour)
{
    using platform::RowColour;
    switch (colour) {
    case RowColour::Red:
        return QColor(255, 0, 0);
    case RowColour::Yellow:
        return QColor(255, 255, 0);
    case RowColour::Green:
        return QColor(0, 255, 0);
    case RowColour::Orange:
        return QColor(255, 128, 64);
    case RowColour::LightRed:
        return QColor(255, 128, 128);
    case RowColour::LightYellow:
        return QColor(255, 255, 128);
    case RowColour::LightGreen:
        return QColor(128, 255, 128);
    case RowColour::Default:
        break;
    }
    // An invalid QColor, which rowBackground() turns into no background at all.
    return {};
}

QVariant rowBackground(platform::RowColour colour)
{
    const QColor c = screenColour(colour);
    return c.isValid() ? QVariant(QBrush(c)) : QVariant();
}

QVariant greyText(const data::Record&, int role)
{
    return role == Qt::ForegroundRole ? QVariant(QBrush(QColor(0x80, 0x80, 0x80))) : QVariant();
}

QVariant rightAligned(const data::Record&, int role)
{
    // A role's value replaces the whole default alignment, so the vertical centring has to be
    // given along with the right edge.
    return role == Qt::TextAlignmentRole ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
}

} // namespace eira::ui
