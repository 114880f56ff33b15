#pragma once

#include "data/catalogue/Handles.h"

#include <vector>

namespace eira::data {

// A field of an order the user chooses (a heading clicked): texts compare as a case-blind key compares
// them (Norwegian order, letter case aside), or as a case-exact key does.
struct OrderField {
    FieldRef field{-1, -1};
    bool caseBlind = true;
};

// An order of a table's rows by fields that no key need hold: the fields in turn, all of them ascending
// or all descending, and rows that agree on every field in the order they were added (reversed with the
// rest). The storage sorts, so a list in this order still reads a page at a time.
struct FieldOrder {
    std::vector<OrderField> fields;
    bool descending = false;
};

} // namespace eira::data
