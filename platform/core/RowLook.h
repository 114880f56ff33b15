#pragma once

#include <QList>

namespace eira::platform {

// The colours a list gives a row or a cell. Rules name them; the kit alone
// turns them into the screen's colours, so that every list shows "red" alike.
enum class RowColour { Default, Red, Yellow, Green, Orange, LightRed, LightYellow, LightGreen };

// What a row of a list looks like: its background and the icons of the
// columns that show one, in column order, each a number of the list's icons
// counted from 1 (0 for none).
struct RowLook {
    RowColour colour = RowColour::Default;
    QList<int> icons;

    // The icon of the n-th icon column; 0 when the look gives it none.
    int icon(qsizetype n) const { return n < icons.size() ? icons[n] : 0; }

    friend bool operator==(const RowLook&, const RowLook&) = default;
};

} // namespace eira::platform
