#pragma once

#include <QtGlobal>

namespace eira::data {

// A row's versions. A station that stores a new row starts its versions at a number drawn at random, far
// from any other row's, and every write counts them up by one. A row another station puts in place of a
// deleted one takes its row id, but never goes on from the versions of the row that was there: what this
// station read of a row tells that row from any other.
qint64 firstRowVersion();

// Whether the row found stored at `stored` is the row read at `read`, as written since or not at all.
bool sameRowSince(qint64 read, qint64 stored);

} // namespace eira::data
