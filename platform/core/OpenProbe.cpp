/*
 * Tries a read-write open that neither creates nor truncates, closes it at once and sorts the
 * outcome into a result. Refusals are told apart by errno; a file that opens must still be a
 * regular one and is then checked for a lock file. The answer holds only for the moment of the
 * call.
 */
#include "platform/core/OpenProbe.h"

#include "platform/core/SystemError.h"
#include "platform/core/WriteProbe.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace eira::platform {

OpenProbe OpenProbe::of(const QString& path)
{
    // Starts as Failed, so a branch that sets only `error` reports that.
    OpenProbe probe;
    if (path.trimmed().isEmpty()) {
        probe.error = QStringLiteral("Filnavnet er blankt");
        return probe;
    }
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK keeps a pipe or device from holding up the open.
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        switch (error) {
        case ENOENT:
            // ENOENT also means a missing directory: "/a/b.docx" is Missing only when "/a" is a
            // directory.
            if (QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
                probe.result = Result::Missing;
            } else {
                probe.error = QStringLiteral("Katalogen finnes ikke");
            }
            return probe;
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
            probe.result = Result::Denied;
            probe.error = QStringLiteral("Ingen skrivetilgang");
            return probe;
        case EISDIR:
            probe.error = QStringLiteral("Navnet er en katalog");
            return probe;
        case ENOTDIR:
            probe.error = QStringLiteral("En del av navnet er ikke en katalog");
            return probe;
        case ENAMETOOLONG:
            probe.error = QStringLiteral("Navnet er for langt");
            return probe;
        default:
            probe.error = SystemError::sentence(error);
            return probe;
        }
    }
    ::close(fd);
    if (!QFileInfo(path).isFile()) {
        probe.error = QStringLiteral("Navnet er ingen vanlig fil");
        return probe;
    }
    probe.result = QFileInfo::exists(WriteProbe::lockFileOf(path)) ? Result::InUse : Result::Opens;
    return probe;
}

} // namespace eira::platform
