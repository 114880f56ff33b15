/*
 * Finds the room a window has, the viewport of its MDI area or the free part of its screen, and
 * fits the window into it. subWindowOf() settles which of the two applies.
 */
#include "ui/WindowRoom.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace eira::ui {

namespace {

QMdiSubWindow* subWindowOf(const QWidget* window)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    return sub && sub->mdiArea() ? sub : nullptr;
}

} // namespace

QRect roomOf(const QWidget* window)
{
    if (const QMdiSubWindow* sub = subWindowOf(window))
        return sub->mdiArea()->viewport()->rect();
    const QScreen* screen = window->screen();
    return screen ? screen->availableGeometry() : QRect();
}

QWidget* hostedWindow(QWidget* widget)
{
    QWidget* w = widget;
    // Stops at the nearest window of either kind; a null widget gives null.
    while (w && !w->isWindow() && !subWindowOf(w))
        w = w->parentWidget();
    return w;
}

void fitInRoom(QWidget* window, QSize size)
{
    const QRect room = roomOf(window);
    if (room.isEmpty())
        return;
    QMdiSubWindow* sub = subWindowOf(window);
    QWidget* frame = sub ? static_cast<QWidget*>(sub) : window;
    // The sub-window's title bar and edges, or the window manager's.
    const QSize edge = sub ? sub->size() - window->size() : window->frameGeometry().size() - window->size();
    // The edges count against the room: 800 wanted with edges of 16 in a room of 780 gives a frame
    // of 780 and 764 inside.
    const QSize whole = (size + edge).boundedTo(room.size());
    if (sub)
        sub->resize(whole);
    else
        window->resize(whole - edge);
    const QRect at = sub ? sub->geometry() : window->frameGeometry();
    // right() and bottom() are the last pixel inside, hence the + 1. The outer max lets the left
    // and top edges win when the frame is still larger than the room.
    frame->move(std::max(room.left(), std::min(at.x(), room.right() + 1 - at.width())),
                std::max(room.top(), std::min(at.y(), room.bottom() + 1 - at.height())));
}

} // namespace eira::ui
