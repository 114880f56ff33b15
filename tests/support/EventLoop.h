#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>

namespace eira::test {

// Lets queued starts, deferred deletes and resumed procedures run, as the
// event loop would between two things a user does.
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Handles events until two passes over the queue in a row deliver none, or
// until `longest` milliseconds have gone by. What the program does after a key
// or a click goes on through queued calls and zero timers, and a box it asks
// is answered inside the pass that shows it; once a pass finds nothing to
// deliver, all that follows from the key has run, and waiting on would only
// spin. A window that keeps itself busy is let go after `longest`. With
// `deletes`, the objects deleted later are deleted in each pass, as they are
// once control is back in the event loop. How many events were delivered.
inline int settleQuiet(int longest, bool deletes = false)
{
    struct Counter : QObject {
        int seen = 0;
        bool eventFilter(QObject*, QEvent*) override
        {
            ++seen;
            return false;
        }
    } counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    QElapsedTimer waited;
    waited.start();
    int quiet = 0;
    while (quiet < 2 && waited.elapsed() < longest) {
        const int before = counter.seen;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (deletes)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        quiet = counter.seen == before ? quiet + 1 : 0;
    }
    QCoreApplication::instance()->removeEventFilter(&counter);
    return counter.seen;
}

} // namespace eira::test
