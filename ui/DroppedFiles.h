#pragma once

#include "data/Record.h"
#include "ui/FileDrop.h"

#include <functional>

namespace eira::ui {

class BrowseWindow;
class ProcedureWindow;

// Files dropped on a list, each a new record of the list's table through the list's form: one form after the
// other, as the user completes or cancels each. Nothing is taken in view mode.
struct DroppedFiles {
    // The field that stores a file's name: a name longer than it refuses the drop (see FileDrop).
    data::FieldRef storedIn;
    // Fills the new record of a file; false takes none of the drop's files (nothing to add them to).
    std::function<bool(data::Record& record, const QString& file)> prime;
    // What the user is told when the list's form is not there.
    QString formMissing;
    // After the last form, with its answer.
    std::function<void(quint8 answer)> then = {};
};

FileDrop* takeDroppedFiles(ProcedureWindow* window, BrowseWindow* list, DroppedFiles how);

} // namespace eira::ui
