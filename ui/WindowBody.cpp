#include "ui/WindowBody.h"

#include "ui/WindowRoom.h"

#include <QEvent>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace eira::ui {

WindowBody::WindowBody(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // The rows take the focus, never the part that scrolls them.
    setFocusPolicy(Qt::NoFocus);
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("rows"));
    setWidget(rows);
}

QSize WindowBody::wanted() const
{
    return widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
}

QSize WindowBody::sizeHint() const
{
    return wanted().expandedTo(minimumSizeHint());
}

QSize WindowBody::minimumSizeHint() const
{
    // As wide as the rows need beside the scroll bar, so that they scroll sideways only in a room narrower
    // than that; a few rows high, the rest reached by scrolling.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QSize least = widget()->minimumSizeHint();
    return {least.width() + bar, std::min(least.height(), fontMetrics().height() * 4)};
}

bool WindowBody::event(QEvent* event)
{
    const bool done = QScrollArea::event(event);
    if (event->type() == QEvent::LayoutRequest) {
        // The rows changed what they want; the window around learns it.
        updateGeometry();
        const QSize now = wanted();
        const QSize before = std::exchange(known_, now);
        if (before.isValid())
            growWindow(now - before);
    }
    return done;
}

void WindowBody::growWindow(QSize more)
{
    QWidget* window = hostedWindow(this);
    // Before it shows, its host gives the window its size.
    if (!window || !window->isVisible())
        return;
    // Only by what the rows have come to want beyond what they show: a window the user made smaller stays so.
    const QSize missing = wanted() - viewport()->size();
    const QSize grow(std::clamp(more.width(), 0, std::max(0, missing.width())),
                     std::clamp(more.height(), 0, std::max(0, missing.height())));
    if (grow.width() > 0 || grow.height() > 0)
        fitInRoom(window, window->size() + grow);
}

} // namespace eira::ui
