#pragma once

#include "data/RowSet.h"
#include "data/catalogue/Handles.h"

#include <QString>
#include <QtGlobal>

namespace eira::data {
class DataLayer;
}

namespace eira::fdv {

// What a delete of maintenance records takes with it through the relations of its tables, counted before
// the delete so that the question before it can say so. The delete itself is one transaction of the
// relation manager: all of it goes, or nothing does.
struct CascadeCounts {
    qint64 orders = 0;
    qint64 documents = 0; // of the records themselves and of their log entries
    qint64 logEntries = 0;
    qint64 conditionsAndMeasures = 0; // those that point at one of the log entries, which go with it
    // A count could not be read (told): what would go with the record is not known, so it stays.
    bool unread = false;

    bool empty() const
    {
        return orders == 0 && documents == 0 && logEntries == 0 && conditionsAndMeasures == 0;
    }
    friend bool operator==(const CascadeCounts&, const CascadeCounts&) = default;
};

// Adds to `counts` the documents that `documents` joins to the rows of `owners` (a set of `table`), and
// the log entries that `log` joins to them, with what goes with those entries.
void addDocumentsAndLog(data::DataLayer& layer, data::TableRef table, const data::RowSet& owners,
                        const data::Join& documents, const data::Join& log, CascadeCounts& counts);

// The question before a record that takes others with it is deleted: what it is ("Serviceavtalen",
// "Pålegget", "Påleggstypen \"BRANN\""), what goes with it, and "Vil du slette?". Blank when nothing does.
QString cascadeQuestion(const QString& what, const CascadeCounts& counts);

} // namespace eira::fdv
