#include "platform/QtMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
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
