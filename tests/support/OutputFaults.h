#pragma once

#include "platform/core/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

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

// What the output writer's new files left behind in a directory.
inline QStringList leftBehind(const QString& directory)
{
    return QDir(directory).entryList({QStringLiteral(".~*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace eira::test
