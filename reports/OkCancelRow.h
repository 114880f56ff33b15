#pragma once

#include "ui/Layout.h"

#include <QPushButton>
#include <QWidget>

namespace eira::reports {

// The OK button, the default, and the cancel button at the right of the last row of a small window that
// asks for a report's inputs.
struct OkCancelRow {
    QPushButton* ok;
    QPushButton* cancel;

    ui::Lay row() const { return ui::row({ui::stretch(0), ok, cancel}); }
};

// "&OK" and "&Avbryt", which closes the window. What OK does is the caller's.
inline OkCancelRow okCancelRow(QWidget* window)
{
    auto* ok = new QPushButton(QStringLiteral("&OK"), window);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Avbryt"), window);
    QObject::connect(cancel, &QPushButton::clicked, window, &QWidget::close);
    return {ok, cancel};
}

} // namespace eira::reports
