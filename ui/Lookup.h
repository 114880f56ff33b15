#pragma once

#include "ui/Call.h"

#include <optional>
#include <utility>
#include <vector>

namespace eira::ui {

// The property of a lookup's "..." whose list is not there: it stays off whatever else enables it.
inline constexpr char kLookupWithoutList[] = "eiraLookupWithoutList";

// A lookup on an entry: a code not found in the other table opens that
// table's list to choose from, and what the code stands for (a postal
// place, a customer's name) may stand beside the entry.
struct Lookup {
    data::TableRef table{-1};
    data::KeyRef key{-1, -1};
    data::FieldRef keyField{-1, -1}; // the field of the other table that the entry holds
    Callee list = {}; // called with the request select; "..." is disabled while it is not there
    // What stands beside the entry: a field of the record found, or a text made
    // from it; nothing when both are unset.
    data::FieldRef nameField{-1, -1};
    std::function<QString(const data::Record&)> name = {};
    QString tip = {}; // of the "..." button
    // Fields that go with the code, as pairs of the form's field and the other
    // table's: each is put into the other table's record before the code is
    // looked up (a leading part of its key), and a choice copies each back
    // (a section chosen brings its department). Such a lookup names nothing.
    std::vector<std::pair<data::FieldRef, data::FieldRef>> together = {};

    bool showsName() const { return together.empty() && (nameField.field >= 0 || bool(name)); }
    // The record of the other table whose key begins with the code, read
    // without touching the context's record buffer and without a message (a
    // missing table finds nothing). None for a blank code.
    std::optional<data::Record> find(data::DataLayer& layer, const QVariant& code) const;
    // What stands beside the entry for a code: blank when nothing is found.
    QString nameFor(data::DataLayer& layer, const QVariant& code) const;
};

} // namespace eira::ui
