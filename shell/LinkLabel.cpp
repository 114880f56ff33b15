/*
 * Pairs a left press with a left release inside the label to emit activated(), while enter and
 * leave events drive the colour.
 */
#include "shell/LinkLabel.h"

#include <QMouseEvent>

namespace eira::shell {

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setHovered(false);
}

void LinkLabel::setHovered(bool hovered)
{
    hovered_ = hovered;
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, hovered ? QColor(Qt::red) : QColor(Qt::blue));
    setPalette(colours);
}

void LinkLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    setHovered(true);
}

void LinkLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    pressed_ = false;
    setHovered(false);
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // The label keeps the mouse while a button is held, so a release dragged outside its rectangle
    // still arrives here.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    // Emitted last, with pressed_ already reset: no member is touched after the slots have run.
    if (click)
        emit activated();
}

} // namespace eira::shell
