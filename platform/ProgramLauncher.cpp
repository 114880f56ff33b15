/*
 * Starts programs as detached processes, or passes the request to the installed launcher.
 */
#include "platform/ProgramLauncher.h"

#include <QProcess>

namespace eira::platform {

namespace {

class ProcessLauncher : public ProgramLauncher {
public:
    bool start(const LaunchRequest& request) override
    {
        return QProcess::startDetached(request.program, request.arguments, request.workingDirectory);
    }
};

} // namespace

ProgramLauncher& launcher()
{
    if (ProgramLauncher* installed = Installed<ProgramLauncher>::current())
        return *installed;
    static ProcessLauncher process;
    return process;
}

QString directoryOfPath(const QString& path)
{
    // The later of the two separators ends the directory and stays in it; both searches give -1
    // when neither occurs.
    const qsizetype at = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return at < 0 ? QString() : path.left(at + 1);
}

} // namespace eira::platform
