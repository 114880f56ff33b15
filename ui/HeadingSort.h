#pragma once

#include "data/FieldOrder.h"

#include <vector>

namespace eira::ui {

class BrowseWindow;

// What a click on a column's heading sorts its list by: the column's own fields in turn (the name, then the
// number) rather than its field alone.
struct HeadingOrder {
    int column = -1;
    std::vector<data::OrderField> fields;
    // Kept by the storage (see data::FieldOrder::kept): for a worked-out value of a large register.
    bool kept = false;
};

// Makes a list's headings sort it: a click on a heading sorts by that column, a second click on the same
// heading reverses the order, and the heading shows which way it runs. The storage sorts, so the list still
// reads a page at a time whatever its size, and its range, filter and rows' looks stay as they were. A
// column listed in `orders` sorts by its fields (a value worked out as the storage sorts, such as a name
// looked up elsewhere, among them); any other column that shows a field of the list's table by that
// field; any other column worked out from the row sorts nothing.
void sortByHeadings(BrowseWindow* list, std::vector<HeadingOrder> orders = {});

} // namespace eira::ui
