#pragma once

#include "data/catalogue/Handles.h"

#include <QString>

namespace eira::data {

class Catalogue;

// How many transactions of this station (every connection of the process, every context) have kept a
// change of a table's rows. A window that shows the rows compares it with the count it read them at when
// the user comes back to it, and reads again only when another window has stored something meanwhile.
quint64 keptChanges(const Catalogue& catalogue, TableRef table);

namespace sqlite {
// The same by the name the table is stored under, as the connections' hooks count it.
quint64 keptChanges(const QString& storedAs);
} // namespace sqlite

} // namespace eira::data
