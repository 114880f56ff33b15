/*
 * Opens a path and checks the type on the open descriptor, not on the path, so the file that was
 * checked is the file that gets read even if the path is replaced in between. One entry point
 * hands the descriptor to a QFile, which then owns it; the other reads it into memory and closes
 * it itself. Failure travels as text for the user, and an empty text means success.
 */
#include "platform/core/RegularFile.h"

#include "platform/core/SystemError.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eira::platform {

namespace {

QString systemReason(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("fila finnes ikke");
    case EACCES:
    case EPERM:
        return QStringLiteral("ingen tilgang til fila");
    case ENAMETOOLONG:
        return QStringLiteral("navnet er for langt");
    default:
        return SystemError::text(error);
    }
}

// A descriptor of the regular file, or -1 with the reason.
int openRegular(const QString& path, QString& error)
{
    // O_NONBLOCK makes opening a pipe without a writer return at once, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = systemReason(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = systemReason(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = QStringLiteral("det er ikke en vanlig fil");
    } else {
        // Reads of the file itself wait as reads of a file do.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags != -1)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        return fd;
    }
    ::close(fd);
    return -1;
}

} // namespace

QString RegularFile::open(QFile& file, const QString& path)
{
    QString error;
    const int fd = openRegular(path, error);
    if (fd < 0)
        return error;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // Copied first, since ::close may overwrite errno.
        const int error = errno;
        ::close(fd);
        return systemReason(error);
    }
    return {};
}

RegularFile::Bytes RegularFile::read(const QString& path, qint64 limit)
{
    Bytes out;
    const int fd = openRegular(path, out.error);
    if (fd < 0)
        return out;
    struct stat st {};
    ::fstat(fd, &st);
    // One byte more than the limit tells a file that grew past it.
    out.data.resize(qsizetype(std::min<qint64>(st.st_size, limit) + 1));
    qsizetype got = 0;
    // With a limit of 100, a 40-byte file gets a 41-byte buffer and the loop ends on a read of 0;
    // a 500-byte file fills all 101 bytes, and 101 > 100 marks it too large.
    while (got < out.data.size()) {
        const ssize_t n = ::read(fd, out.data.data() + got, size_t(out.data.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            out.error = systemReason(errno);
            break;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    out.data.truncate(got);
    if (out.error.isEmpty() && got > limit) {
        out.tooLarge = true;
        out.error = QStringLiteral("fila er for stor");
    }
    // Bytes read before a failure are dropped, so no caller mistakes part of a file for the whole.
    if (!out.error.isEmpty())
        out.data.clear();
    return out;
}

} // namespace eira::platform
