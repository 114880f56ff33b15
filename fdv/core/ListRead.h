#pragma once

#include "data/RowSet.h"
#include "data/catalogue/Handles.h"

#include <QVariantList>

#include <vector>

namespace eira::fdv {

// What a tab of a register's list reads: the order's key, the range of its leading components and the
// conditions the storage tests on each row's own fields (a building, a year, the user's ident, a date still
// blank). The free text is added by the list.
struct ListRead {
    data::KeyRef key{-1, -1};
    QVariantList range = {};
    std::vector<data::Condition> where = {};

    // The same read as one set of the storage.
    data::RowSet rowSet(const QString& contains = {}) const
    {
        data::RowSet set;
        set.key = key;
        set.range = range;
        set.contains = contains;
        set.where = where;
        return set;
    }
};

} // namespace eira::fdv
