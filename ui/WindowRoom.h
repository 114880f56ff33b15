#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace eira::ui {

// The room a window has: the visible part of the workspace that hosts it, or the available area of its
// screen when it stands on its own; in the coordinates its frame is placed in.
QRect roomOf(const QWidget* window);
// The procedure window a widget lies in: the one whose sub-window the workspace holds, or the top-level one.
QWidget* hostedWindow(QWidget* widget);
// Makes a shown window `size` large, as far as its room allows, and moves its frame to lie whole within the
// room, as near to where it stood as it fits.
void fitInRoom(QWidget* window, QSize size);

} // namespace eira::ui
