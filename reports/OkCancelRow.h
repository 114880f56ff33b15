#pragma once

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

namespace eira::reports {

// "&OK", the default button, and "&Avbryt" at the right of the last row of a small window that asks
// for a report's inputs; Avbryt closes the window. What OK does is the caller's.
inline QPushButton* addOkCancelRow(QBoxLayout* layout, QWidget* window)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("&OK"), window);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Avbryt"), window);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, window, &QWidget::close);
    return ok;
}

} // namespace eira::reports
