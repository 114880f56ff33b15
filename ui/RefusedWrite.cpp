#include "ui/RefusedWrite.h"

#include "data/Result.h"

namespace eira::ui {

Refusal afterRefusedWrite(data::FileManager& file, const data::Record& written, const AfterRefusal& then)
{
    if (written.position == 0)
        return Refusal::NotByOther; // a row no file holds yet
    data::Record now(file.table());
    switch (file.readStored(written.position, now)) {
    case data::Result::NotFound:
        if (then.deleted)
            then.deleted();
        return Refusal::Deleted;
    case data::Result::Ok:
        // The same version: the write was refused for a reason of its own, and the row is as it was read.
        if (now.version == written.version)
            return Refusal::NotByOther;
        file.record() = now;
        if (then.changed)
            then.changed(now);
        return Refusal::Changed;
    default:
        return Refusal::NotByOther; // the row cannot be read now: the window keeps what it has
    }
}

} // namespace eira::ui
