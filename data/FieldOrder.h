#pragma once

#include "data/RowSet.h"
#include "data/catalogue/Handles.h"

#include <optional>
#include <vector>

namespace eira::data {

// A field of an order the user chooses (a heading clicked): texts compare as a case-blind key compares
// them (Norwegian order, letter case aside), or as a case-exact key does.
// A value the row does not store sorts too, worked out by the storage as it sorts: a field of the row a
// join finds for it (a name kept with the tenant; blank, or 0, where it finds none), a field with some of
// the row's own numbers added to it (a total), and either of them only for the rows that meet conditions
// of their own fields, the others sorting by what `otherwise` names (blank, or 0, when it is empty).
struct OrderField {
    FieldRef field{-1, -1};
    bool caseBlind = true;
    // The field is the joined table's, of the first row of its key that begins with the links' values.
    std::optional<Join> through = std::nullopt;
    std::vector<FieldRef> plus = {};
    std::vector<Condition> when = {};
    std::vector<OrderField> otherwise = {}; // at most one

    // Whether the row's own values do not give it.
    bool worked() const { return through || !plus.empty() || !when.empty(); }
};

// An order of a table's rows by fields that no key need hold: the fields in turn, all of them ascending
// or all descending, and rows that agree on every field in the order they were added (reversed with the
// rest). The storage sorts, so a list in this order still reads a page at a time.
struct FieldOrder {
    std::vector<OrderField> fields;
    bool descending = false;
    // Kept by the storage in an index of its own, which every write of the table and of the tables its
    // values are looked up in keeps current (whichever station makes it): a page is then read from that
    // index, not sorted out of every row. For an order of worked-out values over a large register that
    // lists page through; where the file cannot take one now (opened for reading only, inside a
    // transaction, another station writing) the rows are sorted.
    bool kept = false;
};

} // namespace eira::data
