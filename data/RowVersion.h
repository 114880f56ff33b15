#pragma once

#include <QString>
#include <QtGlobal>

namespace eira::data {

// A row's versions. A station that stores a new row starts its versions at a number drawn at random: its
// high bits pick a block of numbers that is the row's own, far from any other row's. Every write of a station
// steps the version within that block by a number drawn for the write, never by one, so that a version
// comes again only by a chance of one in 2^40, even where a copy of the file put back has taken the row
// to an earlier version and it is written on from there. Any version of the block is the row, whether later
// or earlier than one read: a row another station puts in place of a deleted one takes its row id, but
// draws a block of its own (or starts at 1, stored by hand), and what this station read of a row tells that
// row from any other.
//
// A row stored by hand starts at 1 and counts up below the blocks: such a row is told from one put in its
// place only while its versions rise, and a station's write steps it up by a number drawn for the write.
qint64 firstRowVersion();

// A number drawn for one write to step the versions of the rows it writes.
qint64 drawVersionStep();

// The version a row stored at `version` gets from a write stepped by `step`.
qint64 nextRowVersion(qint64 version, qint64 step);

// nextRowVersion() of the column `_ver`, in SQL, for a statement that writes many rows: the step is bound to
// both of its marks.
QString nextRowVersionSql();

// The version a row is read at whose stored version is no whole number (a text, a REAL, a blob: the shell
// can write one): no write matches it, and no other version is its row's.
inline constexpr qint64 kDamagedVersion = -(qint64(1) << 62);

// Whether the row found stored at `stored` is the row read at `read`: as written since, as it was before
// (a copy of the file put back), or not written at all.
bool sameRowSince(qint64 read, qint64 stored);

} // namespace eira::data
