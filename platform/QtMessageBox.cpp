#include "platform/QtMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace eira::platform {

namespace {

QMessageBox::Icon toQt(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Hand:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The window the user is in, which raised the question: the workspace's sub-window around the control with
// the focus, or that control's own window; the active window when no control has the focus.
QWidget* raisingWindow()
{
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* w = focus; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    return focus ? focus->window() : QApplication::activeWindow();
}

} // namespace

int QtMessageBox::show(const MessageRequest& request)
{
    QWidget* over = raisingWindow();
    QMessageBox box(over ? over->window() : nullptr);
    box.setWindowTitle(request.title.isEmpty() ? QStringLiteral(" ") : request.title);
    box.setText(request.lines().join(QLatin1Char('\n')));
    box.setIcon(toQt(request.icon));
    if (!request.details.isEmpty())
        box.setDetailedText(request.details);

    const QStringList texts = request.buttonTexts();
    QList<QAbstractButton*> buttons;
    for (const QString& text : texts)
        buttons.append(box.addButton(text, QMessageBox::AcceptRole));
    const int defaultIndex = qBound(1, request.defaultButton, int(buttons.size())) - 1;
    box.setDefaultButton(qobject_cast<QPushButton*>(buttons.at(defaultIndex)));
    // Escape answers like the last button: "Nei", "Avbryt", "Ignore" or the lone OK.
    box.setEscapeButton(buttons.last());

    // The box sizes itself to its text, and a window manager cuts a longer title ("Stop" above
    // "Exit?"): make room for the title beside the frame's icon and buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        QFont titleFont = box.font();
        titleFont.setBold(true);
        const int room = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + 160;
        grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0,
                      1, grid->columnCount());
    }

    // Centred over the window that asks, not over the frame around the workspace or another window.
    if (over && over->isVisible()) {
        box.layout()->activate();
        const QSize size = box.sizeHint();
        const QPoint centre = over->mapToGlobal(over->rect().center());
        box.move(centre - QPoint(size.width() / 2, size.height() / 2));
    }
    // A box that comes after a wait (a busy dataset tried again for a while) comes without a fresh key or
    // click of the user's, and a window manager that guards the focus may leave it with the window below:
    // the box asks for the activation itself, so that Enter and Esc answer it.
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
    });
    box.exec();
    // The user goes on where the question took him from: the window that asked is active again, with the
    // focus where it was (or where the asker has put it meanwhile), also where no window manager gives the
    // activation back.
    if (over && over->isVisible())
        over->window()->activateWindow();
    const int pressed = int(buttons.indexOf(box.clickedButton()));
    return pressed >= 0 ? pressed + 1 : int(buttons.size());
}

void useWidgetMessageBox()
{
    static QtMessageBox widgetBox;
    setDefaultMessageBox(&widgetBox);
}

} // namespace eira::platform
