#pragma once

#include "data/catalogue/Handles.h"

#include <QString>

#include <vector>

namespace eira::data {

class Catalogue;
class DataLayer;

// How many transactions of this station (every connection of the process, every context) have kept a
// change of a table's rows. A window that shows the rows compares it with the count it read them at when
// the user comes back to it, and reads again only when another window has stored something meanwhile.
quint64 keptChanges(const Catalogue& catalogue, TableRef table);

// What stands stored in a set of tables as one context sees them, taken without reading a row: this station's
// kept changes of each table, and the version of each file they are stored in as the context's connection
// sees it, which every commit of another connection moves (another station's, or another window's of this
// one). Two stamps differ when something may have been stored in the tables between them, so that a window
// that read its rows at one stamp reads them again only when the stamp taken as the user comes back differs.
struct StoredStamp {
    std::vector<qint64> parts;
    bool operator==(const StoredStamp&) const = default;
};
StoredStamp storedStamp(DataLayer& layer, const std::vector<TableRef>& tables);
// The stamp to read rows at, taken just before they are read and, where the connection can tell, without a
// read of its own: each file's version as this connection last read it, at most the version the rows will
// be read at. A change another station made since that last read then reads the rows once more when the user
// comes back, rather than going unseen; the rows' read spares the file's lock taken once more for the stamp.
StoredStamp storedStampBeforeRead(DataLayer& layer, const std::vector<TableRef>& tables);

// While one lives, the stamps taken ask each file for its version once: the lists of a window asked together
// whether anything was stored since they read are answered as of one moment, a change made after it is seen
// at the next.
class OneLook {
public:
    explicit OneLook(DataLayer& layer);
    ~OneLook();
    OneLook(const OneLook&) = delete;
    OneLook& operator=(const OneLook&) = delete;

private:
    DataLayer& layer_;
    int generation_; // a storage made anew meanwhile (new file names) began no look
};

namespace sqlite {
// The same by the name the table is stored under, as the connections' hooks count it.
quint64 keptChanges(const QString& storedAs);
} // namespace sqlite

} // namespace eira::data
