#include "data/RowVersion.h"

#include <QRandomGenerator>

namespace eira::data {

namespace {

// Far more writes than any row ever gets, and far less than the distance between two drawn starts.
constexpr qint64 kWritesOfARow = qint64(1) << 30;
// Starts lie above every version a row counted up from 1 may have reached, and far below the end of the
// numbers, however long a row is written.
constexpr qint64 kLowestStart = qint64(1) << 32;
constexpr qint64 kHighestStart = qint64(1) << 62;

} // namespace

qint64 firstRowVersion()
{
    return QRandomGenerator::global()->bounded(kLowestStart, kHighestStart);
}

bool sameRowSince(qint64 read, qint64 stored)
{
    return stored >= read && stored - read < kWritesOfARow;
}

} // namespace eira::data
