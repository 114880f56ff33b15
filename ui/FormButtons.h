#pragma once

#include "ui/Call.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace eira::ui {

class FormWindow;

// Pairs of a form's field and another table's field.
using FieldPairs = std::vector<std::pair<data::FieldRef, data::FieldRef>>;

// A "..." beside an entry that chooses a record of another table from its list
// (a procedure, called with the request select) and takes fields of the choice
// into the form's record. Disabled while the list is not registered, and in a
// form that writes nothing unless the value chosen is the user's own.
struct Pick {
    Callee list;
    data::TableRef table{-1}; // the table the list chooses from
    QString tip = {};
    // The list opens on a blank record of its table holding the form's values of these fields
    // (own, theirs) ...
    FieldPairs prime = {};
    // ... and the choice gives back these (own, theirs).
    FieldPairs take = {};
    // Priming and taking that pairs of fields cannot say; run after the pairs.
    std::function<void(data::Record& other, const data::Record& own)> primeWith = {};
    std::function<void(data::Record& own, const data::Record& chosen)> takeWith = {};
    // Run once the list has closed, whether or not a row was chosen (after a choice is taken).
    std::function<void(FormWindow& form)> afterList = {};
    // The entry's value is checked as it is accepted: the primed fields, in
    // order, are this key of the other table, and a value not found there
    // opens the list. Nothing is checked while `blank` says the value is blank.
    std::optional<data::KeyRef> check = {};
    std::function<bool(const data::Record& own)> blank = {};
    // Whether the value typed is found, where the key cannot say it (a building looked up by its number with
    // a blank part): asked in place of `check`, and the value is checked as it is accepted as well.
    std::function<bool(FormWindow& form)> found = {};
    // What a choice made for a value typed that was not found gives back, in place of `take` and
    // `takeWith` (the part of it the value typed stands for); the same as "..." when unset.
    std::function<void(data::Record& own, const data::Record& chosen)> takeNotFound = {};
    // The value chosen is the user's own, not the record's: chosen in every mode.
    bool anyMode = false;
    // Asked as "..." is pressed, before the list opens: false opens nothing (the hook has said why). It may
    // point the other table at the file the list is to show.
    std::function<bool(FormWindow& form)> before = {};
};

// How a button of a form looks: an icon by its name in the icon registry,
// a caption beside it, a tip, and the object name tests find it by. A push
// button rather than a tool button stands out as the one that works a value out.
// A pick whose entry's fields, in order, are the other table's key (a room of a building, an account of a
// year): checked when the entry is accepted, chosen from the list when not found or when "..." is pressed.
// A choice gives back the fields from `takenFrom` on.
Pick keyedPick(Callee list, data::TableRef table, data::KeyRef key, const FieldPairs& fields,
               std::function<bool(const data::Record& own)> blank, const QString& tip, size_t takenFrom = 0);

// What the pick's key finds for the form record's values, as the text of one of its fields: for the name
// beside the entry (FormWindow::addShown). Blank while the value is blank or finds nothing.
std::function<QString(FormWindow&)> pickedText(const Pick& pick, data::FieldRef field);

struct ButtonLook {
    QString icon = {};
    QString text = {};
    QString tip = {};
    QString name = {};
    bool push = false;
};

} // namespace eira::ui
