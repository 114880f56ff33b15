#pragma once

#include <QString>

namespace eira::data::sqlite {

// The tables stored under this name hold row versions: the connections' hooks keep which of their rows this
// station changed or deleted, and from which version.
void noteVersioned(const QString& storedAs);
// Whether this station (a window of this program, of any context) did what befell the row at `rowid` of the
// table stored under `storedAs` in the database file `file` since it was read at version `read`: every change
// up to the version `stored` it is found at, or its delete where it is gone (`stored` negative). A table
// whose rows this station cannot tell of any more is taken as written here: what is said of it then must be
// true either way.
bool ownWritesSince(const QString& file, const QString& storedAs, qint64 rowid, qint64 read, qint64 stored);

} // namespace eira::data::sqlite
