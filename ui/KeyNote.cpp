#include "ui/KeyNote.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QToolTip>
#include <QWindow>

#include <algorithm>

namespace eira::ui {

namespace {

QPointer<KeyNote>& current()
{
    static QPointer<KeyNote> note;
    return note;
}

} // namespace

KeyNote::KeyNote()
    : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                          Qt::WindowDoesNotAcceptFocus | Qt::BypassGraphicsProxyWidget)
{
    setObjectName(QStringLiteral("keyNote"));
    // A click on the note is a click on what it lies over; it never becomes the active window.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Drawn as the platform draws a tip.
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
    setFrameStyle(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft);
    setIndent(1);
    setWindowOpacity(style()->styleHint(QStyle::SH_ToolTipLabel_Opacity, nullptr, this) / 255.0);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &QWidget::hide);
}

void KeyNote::showFor(QLineEdit* entry, const QString& text)
{
    KeyNote* note = current();
    if (!note) {
        note = new KeyNote;
        current() = note;
    }
    note->entry_ = entry;
    note->setText(text);
    note->adjustSize();
    note->place();
    // Watched only while it stands.
    qApp->installEventFilter(note);
    note->show();
    note->raise();
    note->timer_.start(kShownMs);
}

KeyNote* KeyNote::shown()
{
    KeyNote* note = current();
    return note && note->isVisible() ? note : nullptr;
}

QString KeyNote::shownText()
{
    const KeyNote* note = shown();
    return note ? note->text() : QString();
}

void KeyNote::dismiss()
{
    if (KeyNote* note = current())
        note->hide();
}

void KeyNote::place()
{
    if (!entry_)
        return;
    // Under the entry, where a tip of it stands; above it where the screen ends below.
    QPoint at = entry_->mapToGlobal(QPoint(2, entry_->height() + 2));
    if (const QScreen* screen = entry_->screen()) {
        const QRect room = screen->availableGeometry();
        if (at.y() + height() > room.bottom())
            at.setY(entry_->mapToGlobal(QPoint(0, 0)).y() - height() - 2);
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
    }
    move(at);
}

void KeyNote::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    timer_.stop();
    QLabel::hideEvent(event);
}

void KeyNote::passOn(const QMouseEvent& click)
{
    const QPointF global = click.globalPosition();
    QWidget* under = QApplication::widgetAt(global.toPoint());
    if (!under)
        return;
    if (under->focusPolicy() & Qt::ClickFocus)
        under->setFocus(Qt::MouseFocusReason);
    const QPointF local = under->mapFromGlobal(global);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent pass(type, local, global, click.button(),
                         type == QEvent::MouseButtonPress ? click.buttons() : Qt::NoButton,
                         click.modifiers());
        QApplication::sendEvent(under, &pass);
    }
}

void KeyNote::paintEvent(QPaintEvent* event)
{
    QStylePainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_PanelTipLabel, option);
    painter.end();
    QLabel::paintEvent(event);
}

bool KeyNote::eventFilter(QObject* watched, QEvent* event)
{
    // Whatever the user does next but type on in the entry ends the note; the event itself goes on to its
    // control untouched.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A window system that hands the note the click all the same (one without input shapes): the click
        // goes on to what lies under it.
        if (watched == windowHandle() || watched == this) {
            hide();
            passOn(*static_cast<QMouseEvent*>(event));
            return true;
        }
        hide();
        break;
    case QEvent::Wheel:
        hide();
        break;
    case QEvent::KeyPress:
    case QEvent::FocusOut:
    case QEvent::Hide:
        if (watched == entry_ ? event->type() != QEvent::KeyPress : event->type() == QEvent::KeyPress)
            hide();
        break;
    case QEvent::WindowDeactivate:
    case QEvent::Move:
    case QEvent::Resize:
        if (entry_ && watched == entry_->window())
            hide();
        break;
    default:
        break;
    }
    if (!entry_ && isVisible())
        hide();
    return false;
}

} // namespace eira::ui
