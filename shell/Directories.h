#pragma once

#include <QString>

namespace eira::shell {

// Whether a path names something that exists: a directory or a file.
bool Katalog_finnes(const QString& path);

// What became of a directory that has to exist.
struct DirectoryCheck {
    enum class Outcome { Existed, Created, Declined, Failed };
    Outcome outcome = Outcome::Failed;
    QString directory; // as it was checked: trimmed, "/" separators, no trailing separator
    QString reason;    // why it could not be made, in words for the user

    bool exists() const { return outcome == Outcome::Existed || outcome == Outcome::Created; }
    // "Kan ikke opprette katalogen …!" with the reason on a line of its own.
    QString message() const;
};

// Makes sure a directory exists. Unless quiet, the user is asked before it is
// created, and it is created only after a yes: first in one step, and when
// that fails level by level from the top, stopping at the first level that
// cannot be made. Paths may be stored with "\" or "/". Only a full path is
// created: a relative one would land wherever the program happens to run.
// Something that is not a directory in the way counts as a failure.
DirectoryCheck checkDirectory(const QString& directory, bool quiet);

// True when the directory exists afterwards.
bool Opprett_katalog(const QString& directory, bool quiet);

} // namespace eira::shell
