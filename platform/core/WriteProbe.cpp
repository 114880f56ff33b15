/*
 * Finds out whether a path could be replaced by trying the real system calls and undoing them. An
 * existing target is opened for writing, then an office lock file is looked for, and last a
 * scratch file is made and removed in the directory. The first step that fails settles the result,
 * and its errno becomes either a denial without text or a Norwegian sentence.
 */
#include "platform/core/WriteProbe.h"

#include "platform/core/SystemError.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace eira::platform {

namespace {

QString errorText(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("Katalogen finnes ikke");
    case ENOTDIR:
        return QStringLiteral("En del av navnet er ikke en katalog");
    case EISDIR:
        return QStringLiteral("Navnet er en katalog");
    case ENAMETOOLONG:
        return QStringLiteral("Navnet er for langt");
    case ENOSPC:
        return QStringLiteral("Disken er full");
    default:
        return SystemError::sentence(error);
    }
}

bool deniedBy(int error)
{
    return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
}

WriteProbe failed(int error)
{
    WriteProbe probe;
    probe.result = deniedBy(error) ? WriteProbe::Result::AccessDenied : WriteProbe::Result::Failed;
    if (probe.result == WriteProbe::Result::Failed)
        probe.error = errorText(error);
    return probe;
}

} // namespace

QString WriteProbe::lockFileOf(const QString& path)
{
    const QFileInfo file(path);
    return file.dir().filePath(QStringLiteral(".~lock.%1#").arg(file.fileName()));
}

WriteProbe WriteProbe::of(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    WriteProbe probe;
    // Without O_CREAT and O_TRUNC a missing file is not created and an old one keeps its contents.
    // O_NONBLOCK keeps a pipe that nobody reads from holding up the call. ENOENT is let through,
    // as the directory is tried next.
    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        probe.exists = true;
    } else if (errno != ENOENT) {
        return failed(errno);
    }
    if (probe.exists && QFileInfo::exists(lockFileOf(path))) {
        probe.result = Result::InUse;
        return probe;
    }
    // The new file is made beside the old one; try it the same way.
    const QString directory = QFileInfo(path).absolutePath();
    const QByteArray pattern = QFile::encodeName(QDir(directory).filePath(QStringLiteral(".~probe.XXXXXX")));
    // mkstemp writes the chosen name over the X's, so unlink must use this buffer.
    QByteArray scratch = pattern;
    const int made = ::mkstemp(scratch.data());
    if (made < 0) {
        WriteProbe refused = failed(errno);
        refused.exists = probe.exists;
        return refused;
    }
    ::close(made);
    ::unlink(scratch.constData());
    probe.result = Result::Writable;
    return probe;
}

} // namespace eira::platform
