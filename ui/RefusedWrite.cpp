#include "ui/RefusedWrite.h"

#include "data/Result.h"
#include "data/RowVersion.h"

namespace eira::ui {

Refusal afterRefusedWrite(data::FileManager& file, const data::Record& written, const AfterRefusal& then)
{
    if (written.position == 0)
        return Refusal::NotByOther; // a row no file holds yet
    data::Record now(file.table());
    data::Result read = file.readStored(written.position, now);
    // A row whose version the file holds damaged was told as such: the window keeps what it has.
    if (read == data::Result::Ok && now.version == data::kDamagedVersion)
        return Refusal::NotByOther;
    // Another station's row in its place (the row read deleted there, one of its own added) is no row of this
    // window's: the row read is gone.
    if (read == data::Result::Ok && !data::sameRowSince(written.version, now.version))
        read = data::Result::NotFound;
    switch (read) {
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
