#pragma once

#include "platform/core/OutputFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace eira::test {

// The disk fills up after `afterBytes` more bytes of output files, for as
// long as the object lives.
class DiskFullAfter {
public:
    explicit DiskFullAfter(qint64 afterBytes, int errorNumber = ENOSPC)
    {
        platform::OutputFile::injectFault(platform::OutputFile::Fault{afterBytes, errorNumber});
    }
    ~DiskFullAfter() { platform::OutputFile::injectFault(std::nullopt); }
    DiskFullAfter(const DiskFullAfter&) = delete;
    DiskFullAfter& operator=(const DiskFullAfter&) = delete;
};

// A full disk for this process: files stop growing at `bytes`, and a write
// past that fails (as on a full temporary directory) instead of ending the
// process. Restored at the end of the scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = old_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldSignal_)(int) = SIG_DFL;
};

// The process's umask, for as long as the object lives.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

// The permission bits of a file (of what a link names).
inline unsigned fileMode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

// The id of a process that has ended, as a killed run's.
inline qint64 endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// The name the output writer gives what it makes beside `target` in process `pid`
// of `machine` (this one by default), `tag` standing for its random part.
inline QString nameBeside(const QString& target, qint64 pid, const QString& tag,
                          const QString& machine = QSysInfo::machineHostName())
{
    return QStringLiteral(".~%1.%2.%3-%4.tmp").arg(target, machine).arg(pid).arg(tag);
}

// The same of this process: a run still at work.
inline QString nameBesideOfThisRun(const QString& target, const QString& tag)
{
    return nameBeside(target, QCoreApplication::applicationPid(), tag);
}

// What the output writer's new files left behind in a directory.
inline QStringList leftBehind(const QString& directory)
{
    return QDir(directory).entryList({QStringLiteral(".~*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace eira::test
