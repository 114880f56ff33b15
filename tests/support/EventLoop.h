#pragma once

#include <QCoreApplication>

namespace eira::test {

// Lets queued starts, deferred deletes and resumed procedures run, as the
// event loop would between two things a user does.
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace eira::test
