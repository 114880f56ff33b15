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

ProgramLauncher* installed = nullptr;

} // namespace

ProgramLauncher& launcher()
{
    if (installed)
        return *installed;
    static ProcessLauncher process;
    return process;
}

ScopedLauncher::ScopedLauncher(ProgramLauncher& l) : previous_(installed)
{
    installed = &l;
}

ScopedLauncher::~ScopedLauncher()
{
    installed = previous_;
}

QString directoryOfPath(const QString& path)
{
    const qsizetype at = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return at < 0 ? QString() : path.left(at + 1);
}

} // namespace eira::platform
