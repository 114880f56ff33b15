#pragma once

#include "data/catalogue/Definitions.h"

#include <algorithm>
#include <vector>

namespace eira::test {

// Whether a field is one a table's numbers are drawn within (the year a log entry is numbered in): what a
// fixture that stores rows as other windows left them hands to the priming, setting the rest after it, so
// that the rows are no new records made under a parent.
inline bool numberedWithin(const data::TableDef& table, int field)
{
    for (const data::KeyDef& key : table.keys)
        for (int i = 0; i + 1 < key.autoComponent; ++i)
            if (key.components[size_t(i)] == field)
                return true;
    return false;
}

} // namespace eira::test
