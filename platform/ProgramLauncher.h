#pragma once

#include "platform/core/Installed.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace eira::platform {

// A program to run: its file, its arguments one by one and the directory it
// runs in. Never a command line for a shell, and the program's own current
// directory is left as it is.
struct LaunchRequest {
    QString program;
    QStringList arguments;
    QString workingDirectory;
};

class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // Starts the program without waiting for it; false when it could not be started.
    virtual bool start(const LaunchRequest& request) = 0;
};

ProgramLauncher& launcher();

using ScopedLauncher = Installed<ProgramLauncher>::Scope;

// Records what would have been started, for tests.
class RecordingLauncher : public ProgramLauncher {
public:
    bool start(const LaunchRequest& request) override
    {
        started.append(request);
        return true;
    }
    QList<LaunchRequest> started;
};

// The directory part of a stored program path, written with either separator
// ("C:\Prog\Faktura.exe" gives "C:\Prog\"); empty when it has none.
QString directoryOfPath(const QString& path);

} // namespace eira::platform
