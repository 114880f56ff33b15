#pragma once

#include "data/Record.h"
#include "data/RowSet.h"
#include "data/catalogue/Handles.h"

#include <QVariantList>

#include <optional>

namespace eira::fdv {

// What a tab of a register's list reads: the order's key, the range of its leading components, a set of
// values one field must hold (a building, a year, the user's ident), and a date field that must be blank
// (only what is still running or open). The free text is added by the list.
struct ListRead {
    data::KeyRef key{-1, -1};
    QVariantList range = {};
    std::optional<data::AmongValues> among = std::nullopt;
    std::optional<data::FieldRef> unset = std::nullopt;

    // Whether a row passes the blank date, as the list tests it on the rows the storage gives.
    bool passes(const data::Record& row) const { return !unset || row.number(*unset) == 0; }
    // The same read as one set of the storage, for sums and tests.
    data::RowSet rowSet(const QString& contains = {}) const
    {
        data::RowSet set;
        set.key = key;
        set.range = range;
        set.among = among;
        set.contains = contains;
        if (unset)
            set.where.push_back({*unset, data::Condition::Equal, 0});
        return set;
    }
};

} // namespace eira::fdv
