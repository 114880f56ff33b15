#pragma once

#include <QApplication>
#include <QPoint>
#include <QTest>
#include <QWidget>

namespace eira::test {

// The window a click at a point of the screen reaches, as a window system hands it on: the windows that
// stand above the others (tips, popups) first, else the active window, else any; a window transparent for
// input lets the click through to what lies under it. The offscreen platform hands a click to the window a
// test names, so a test that clicks where a note may stand asks this one.
inline QWidget* windowAt(QPoint global)
{
    QWidget* found = nullptr;
    int rank = -1;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->frameGeometry().contains(global) ||
            w->windowFlags().testFlag(Qt::WindowTransparentForInput))
            continue;
        const Qt::WindowType type = w->windowType();
        const int above = type == Qt::ToolTip || type == Qt::Popup ? 2 : w->isActiveWindow() ? 1 : 0;
        if (above > rank) {
            found = w;
            rank = above;
        }
    }
    return found;
}

// A click of the left button at a point of the screen, through the event loop to the widget the window
// system hands it to (see windowAt); false when no window is there.
inline bool clickScreen(QPoint global)
{
    QWidget* window = windowAt(global);
    if (!window)
        return false;
    QWidget* at = window->childAt(window->mapFromGlobal(global));
    if (!at)
        at = window;
    QTest::mouseClick(at, Qt::LeftButton, {}, at->mapFromGlobal(global));
    return true;
}

} // namespace eira::test
