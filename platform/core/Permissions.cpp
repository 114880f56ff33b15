/*
 * Creates directories and empty files through system calls, then sets the mode of what was
 * created. makePath() recurses up to an existing ancestor and calls makeDirectory() for each
 * missing level on the way back.
 */
#include "platform/core/Permissions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eira::platform {

bool Permissions::makeDirectory(const QString& path, int& error)
{
    error = 0;
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), directory) == 0) {
        // The creation mask may have taken the group's write access.
        ::chmod(name.constData(), directory);
        return true;
    }
    error = errno;
    // Another process may have made the directory meanwhile; a plain file of that name still
    // fails.
    if (error == EEXIST && QFileInfo(path).isDir()) {
        error = 0;
        return true;
    }
    return false;
}

bool Permissions::makePath(const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(absolute).isDir())
        return true;
    const QString parent = QFileInfo(absolute).path();
    // The root is its own parent, which ends the recursion.
    if (parent != absolute && !makePath(parent))
        return false;
    int error = 0;
    return makeDirectory(absolute, error);
}

bool Permissions::makeFile(const QString& path, int& error)
{
    error = 0;
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL joins the existence test to the creation, so only a file made here has its mode set.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, file);
    if (fd >= 0) {
        ::fchmod(fd, file);
        ::close(fd);
        return true;
    }
    error = errno;
    if (error == EEXIST) {
        error = 0;
        return true;
    }
    return false;
}

} // namespace eira::platform
