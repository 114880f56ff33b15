#pragma once

#include <QString>

#include <memory>

class QRegularExpression;
class QTemporaryDir;

namespace eira::platform {

// This process's own directory for temporary files (pictures handed to the
// desktop, report run files), private to the user and removed at the end of
// the run with everything in it. Its name holds the process id, so that the
// directories of runs that were killed are removed when the next run makes
// its own; nothing else is ever deleted, so two runs, or other programs,
// never lose each other's files.
class TempFiles {
public:
    // Made on first use under `base` (the configured temporary directory).
    static TempFiles& instance();
    void setBase(const QString& base);
    QString directory();
    // The path of a file of that name in the directory. A name that would
    // reach outside it (a separator of either kind, "..") gives an empty path.
    QString filePath(const QString& name);
    // Removes the directory and its files; a later use makes a new one.
    void removeAll();

    // Whether the process of that id has ended (its files left behind are stale).
    static bool processGone(qint64 pid);
    // Removes what ended runs of the program left in `directory`: entries owned
    // by this user whose names match `pattern`, whose first capture is the
    // id of the process that made them, and whose process has ended.
    static void removeStale(const QString& directory, const QRegularExpression& pattern);

private:
    QString base_;
    std::unique_ptr<QTemporaryDir> dir_;
};

} // namespace eira::platform
