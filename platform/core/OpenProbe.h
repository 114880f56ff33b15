#pragma once

#include <QString>

namespace eira::platform {

// Whether an existing file can be opened for writing, as a test before a file
// is replaced, renamed or removed; nothing is changed. A file another program
// has open shows as such through the office programs' lock file beside it.
struct OpenProbe {
    enum class Result {
        Opens,   // it exists and may be written
        Missing, // no such file in a directory that exists
        InUse,   // an office program has it open
        Denied,  // no write access
        Failed   // anything else: no such directory, not a file, …
    };
    Result result = Result::Failed;
    QString error; // for Denied and Failed: what the system said, in Norwegian where known

    static OpenProbe of(const QString& path);
};

} // namespace eira::platform
