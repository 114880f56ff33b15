#pragma once

#include <QString>

namespace eira::platform {

// Whether a file the user chose can be written, without touching it: the
// file is opened for writing and closed again, and its directory must take a
// new file, as the file is replaced by renaming a complete new one over it.
// A file that another program has open shows as such through the office
// programs' lock file beside it (".~lock.<name>#").
struct WriteProbe {
    enum class Result { Writable, InUse, AccessDenied, Failed };
    Result result = Result::Failed;
    bool exists = false;
    QString error; // for Failed: what the system said

    static WriteProbe of(const QString& path);
    static QString lockFileOf(const QString& path);
};

} // namespace eira::platform
