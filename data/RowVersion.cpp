#include "data/RowVersion.h"

#include <QRandomGenerator>

namespace eira::data {

namespace {

// A row's block: the versions that share their bits above the lowest 40. The blocks drawn lie above the
// numbers a row stored by hand counts up through from 1, and far below the end of the numbers.
constexpr int kBlockBits = 40;
constexpr qint64 kBlock = qint64(1) << kBlockBits;
constexpr qint64 kWithinBlock = kBlock - 1;
constexpr qint64 kHighestStart = qint64(1) << 62;
// A row counted up from 1 steps by less, so that it stays below the blocks for thousands of writes.
constexpr int kCountedStepShift = 12;

} // namespace

qint64 firstRowVersion()
{
    return QRandomGenerator::global()->bounded(kBlock, kHighestStart);
}

qint64 drawVersionStep()
{
    // Never a whole block: the version always moves.
    return QRandomGenerator::global()->bounded(qint64(1), kBlock);
}

qint64 nextRowVersion(qint64 version, qint64 step)
{
    if (version < kBlock)
        return version + 1 + (step >> kCountedStepShift);
    return (version & ~kWithinBlock) | ((version + step) & kWithinBlock);
}

QString nextRowVersionSql()
{
    return QStringLiteral(
               "CASE WHEN _ver < %1 THEN _ver + 1 + (? >> %2) ELSE (_ver & %3) | ((_ver + ?) & %4) END")
        .arg(kBlock)
        .arg(kCountedStepShift)
        .arg(~kWithinBlock)
        .arg(kWithinBlock);
}

bool sameRowSince(qint64 read, qint64 stored)
{
    // Counted up from 1, a row is told from one put in its place (stored by hand, starting at 1 again) only
    // by rising.
    if (read < kBlock)
        return stored >= read && stored - read < kBlock;
    return (stored & ~kWithinBlock) == (read & ~kWithinBlock);
}

} // namespace eira::data
