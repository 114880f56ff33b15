#pragma once

#include <QLineEdit>
#include <QTest>
#include <QToolTip>

namespace eira::test {

// Types keys into an entry one by one, as a user does, and gives the note a refused key left beside it (see
// ui::tellRefusedKeys); blank when every key landed.
inline QString typeKeys(QLineEdit* entry, const QString& keys)
{
    QToolTip::showText(QPoint(), QStringLiteral(" ")); // no note yet
    QTest::keyClicks(entry, keys);
    return QToolTip::isVisible() ? QToolTip::text().trimmed() : QString();
}

} // namespace eira::test
