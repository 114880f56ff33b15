#include "reports/core/TextFileWriter.h"

#include "platform/core/Permissions.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace eira::reports {

TextFileWriter::TextFileWriter(const QString& path) : path_(path) {}

TextFileWriter::~TextFileWriter()
{
    cancel();
}

bool TextFileWriter::open()
{
    error_.clear();
    const QFileInfo target(path_);
    if (target.exists() && !target.isFile()) {
        error_ = QStringLiteral("Ikke en vanlig fil");
        return false;
    }
    file_ = std::make_unique<QSaveFile>(path_);
    if (!file_->open(QIODevice::WriteOnly)) {
        error_ = file_->errorString();
        file_.reset();
        return false;
    }
    const QFile::Permissions mode =
        target.exists() ? target.permissions()
                        : QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                             QFile::WriteUser | QFile::ReadGroup | QFile::WriteGroup);
    static_assert(platform::Permissions::file == 0660);
    file_->setPermissions(mode);
    return true;
}

void TextFileWriter::writeLine(QStringView line)
{
    if (!file_)
        return;
    qsizetype end = line.size();
    while (end > 0 && line[end - 1] == u' ')
        --end;
    QByteArray bytes = line.first(end).toUtf8();
    bytes.append("\r\n", 2);
    if (file_->write(bytes) != bytes.size() && error_.isEmpty())
        error_ = file_->errorString();
}

bool TextFileWriter::commit()
{
    if (!file_)
        return false;
    const bool ok = error_.isEmpty() && file_->commit();
    if (!ok && error_.isEmpty())
        error_ = file_->errorString();
    file_.reset();
    return ok;
}

void TextFileWriter::cancel()
{
    if (file_)
        file_->cancelWriting();
    file_.reset();
}

} // namespace eira::reports
