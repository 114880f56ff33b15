#pragma once

#include "data/Record.h"

#include <QString>

#include <functional>

class QAbstractButton;

namespace eira::data {
class DataLayer;
}

namespace eira::ui {

class BrowseWindow;

// A button of a list that writes its highlighted row straight back (a switch of a room, "handled" on a log
// entry), as one declaration: the window's view mode and the user's rights are checked once, the write is
// one transaction, a write that fails is reported and leaves the list as it was, and a row written is read
// again and stays the current one.
struct RowAction {
    // The rights object whose class 2 (change) the write needs; every user may when blank.
    QString rights;
    // Changes a copy of the row, which the kit then writes; false writes nothing (the hook said why).
    std::function<bool(data::Record& row)> change;
    // Or writes by itself (a computation that writes): false when nothing was written.
    std::function<bool(data::DataLayer& data, const data::Record& row)> write;
    // After a write that was kept, before the list is read again (sums that follow the row).
    std::function<void(const data::Record& row)> written;
    // Enabled only while a row is highlighted.
    bool needsRow = false;
};

// Makes the button run the action on the list's highlighted row.
void bindRowAction(BrowseWindow* list, QAbstractButton* button, RowAction action);

// Whether the list's window may write rows of a rights object: not in view mode, and the user's rights allow
// a change.
bool mayWrite(const BrowseWindow& list, const QString& rights);

} // namespace eira::ui
