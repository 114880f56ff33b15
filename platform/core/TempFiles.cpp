#include "platform/core/TempFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

QString TempFiles::directory()
{
    if (!dir_) {
        const QString base = base_.isEmpty() ? QDir::tempPath() : base_;
        dir_ = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("eiravolding-XXXXXX")));
        if (!dir_->isValid()) // a configured directory that is not there: the system's
            dir_ = std::make_unique<QTemporaryDir>(
                QDir(QDir::tempPath()).filePath(QStringLiteral("eiravolding-XXXXXX")));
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
