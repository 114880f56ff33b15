#include "platform/core/TempFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace eira::platform {

TempFiles& TempFiles::instance()
{
    static TempFiles files;
    return files;
}

void TempFiles::setBase(const QString& base)
{
    if (base != base_ && !dir_)
        base_ = base;
}

bool TempFiles::processGone(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

void TempFiles::removeStale(const QString& directory, const QRegularExpression& pattern)
{
    const QDir dir(directory);
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch() || !processGone(match.captured(1).toLongLong()))
            continue;
        const QString path = dir.filePath(name);
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || st.st_uid != ::getuid())
            continue;
        if (S_ISDIR(st.st_mode))
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

QString TempFiles::directory()
{
    if (!dir_) {
        const QString base = base_.isEmpty() ? QDir::tempPath() : base_;
        static const QRegularExpression ours(QStringLiteral("^eiravolding-([0-9]+)-[A-Za-z0-9]{6}$"));
        const QString pattern =
            QStringLiteral("eiravolding-%1-XXXXXX").arg(QCoreApplication::applicationPid());
        removeStale(base, ours);
        dir_ = std::make_unique<QTemporaryDir>(QDir(base).filePath(pattern));
        if (!dir_->isValid()) { // a configured directory that is not there: the system's
            removeStale(QDir::tempPath(), ours);
            dir_ = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(pattern));
        }
        QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return dir_->path();
}

QString TempFiles::filePath(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(u'\0')))
        return {};
    return QDir(directory()).filePath(name);
}

void TempFiles::removeAll()
{
    dir_.reset();
}

} // namespace eira::platform
