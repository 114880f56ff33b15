#include "platform/QtMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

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

} // namespace

int QtMessageBox::show(const MessageRequest& request)
{
    QMessageBox box(QApplication::activeWindow());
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

    box.exec();
    const int pressed = int(buttons.indexOf(box.clickedButton()));
    return pressed >= 0 ? pressed + 1 : int(buttons.size());
}

void useWidgetMessageBox()
{
    static QtMessageBox widgetBox;
    setDefaultMessageBox(&widgetBox);
}

} // namespace eira::platform
