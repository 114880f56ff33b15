#pragma once

#include "tests/support/EventLoop.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace eira::test {

// The user goes to another window and comes back to this one, which becomes the active window again;
// whether it did.
inline bool comeBackTo(QWidget* window)
{
    // What the windows do as they open (taking the activation, say) is done first.
    settle();
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    if (!QTest::qWaitForWindowActive(&elsewhere))
        return false;
    QApplication::setActiveWindow(window);
    const bool active = QTest::qWaitForWindowActive(window);
    settle();
    return active;
}

} // namespace eira::test
