#pragma once

#include "data/Record.h"
#include "data/RowSet.h"
#include "data/catalogue/Handles.h"
#include "ui/KeyListModel.h"

#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace eira::data {
class DataLayer;
}

namespace eira::ui {

// A record of another table that a list's row names ("this lease object's lease", "that lease's tenant"),
// declared once in the list's description (`BrowseSpec::joins`) and read by its columns, rule, look and
// buttons through `of()`. The list reads it for all its rows at once, by the data layer's set reads, when a
// row first asks, and forgets it whenever it reads its rows again; the window keeps no copy of its own.
//
// Copies share what was read, so a hook may capture the join by value.
class RowJoin {
public:
    RowJoin() = default;
    // The row of `table` whose `key` begins with the list row's `links`.
    RowJoin(data::TableRef table, data::KeyRef key, std::vector<data::FieldRef> links);
    // The row of `table` whose key's first component equals `link` of another join's record.
    RowJoin(data::TableRef table, data::KeyRef key, const RowJoin& via, data::FieldRef link);
    // A code's record for a list that may hold a whole table (a building's type name): read a row at a time,
    // as the rows are shown, rather than for the whole list at once.
    static RowJoin eachRow(data::TableRef table, data::KeyRef key, std::vector<data::FieldRef> links);

    // The joined record of a row of the list; none when the row names none.
    const data::Record* of(const data::Record& row) const;
    // A column's value or second line: a field of the joined record, blank without one.
    std::function<QVariant(const data::Record&)> field(data::FieldRef field) const;
    // A column that shows a field of the joined record, its picture the field's unless one is given.
    Column column(data::FieldRef field, QString header, QString picture = {}) const
    {
        return shown(field, std::move(header), std::move(picture)).computed(this->field(field));
    }
    // Whether the row has a joined record whose whole-number field is set (a flag of the tenant, say).
    bool flagged(const data::Record& row, data::FieldRef field) const;

    // For the list that declares it: where it reads, and what it reads the joins of (its rows).
    void attach(data::DataLayer& layer, std::function<data::RowSet()> rows) const;
    // What was read is forgotten: the list reads its rows again.
    void forget() const;
    // A join read a row at a time forgets what it read for rows other than these (the list has released
    // them); one read for the whole list keeps it, as it does not grow as the list is scrolled.
    void keepOnlyFor(const std::vector<const data::Record*>& rows) const;
    // The table it reads, and the key it finds its record by.
    data::TableRef table() const;
    data::KeyRef key() const;

private:
    struct State;
    std::shared_ptr<State> d_;
};

} // namespace eira::ui
