#pragma once

#include "data/FileManager.h"
#include "data/Record.h"

#include <functional>

namespace eira::ui {

// What another station had done to a row whose write was refused.
enum class Refusal {
    NotByOther, // refused for a reason of its own (a duplicate key, a busy file): the window keeps its row
    Changed,    // stored anew: the window shows the row as it is stored now
    Deleted,    // gone: nothing of it can be stored, and the window lets it go
};

// What a window does with each refusal that is another station's.
struct AfterRefusal {
    // The row as another station stored it, in the file's buffer too: what the window shows from now on, and
    // what its next write stores.
    std::function<void(const data::Record& stored)> changed;
    // The row another station deleted.
    std::function<void()> deleted;
};

// What every window does after a refused write of a stored row (`written`: the row as this station read it,
// its place and version): a form's save, a row stored in place, a list's delete and a row action all come
// here, so that none of them shows, or stores, a row that is no longer as it shows it. The data layer has
// told the user already (changed: "read again"; deleted: "cannot be stored"); the row is looked up as it is
// stored now and the window takes it up or lets it go.
Refusal afterRefusedWrite(data::FileManager& file, const data::Record& written, const AfterRefusal& then);

} // namespace eira::ui
