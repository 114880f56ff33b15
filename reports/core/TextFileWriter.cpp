/*
 * Streams text into an OutputFile that exists only between a successful open() and commit() or
 * cancel(); the first write error is kept and decides whether commit() goes through.
 */
#include "reports/core/TextFileWriter.h"

#include "platform/core/OutputFile.h"

#include <QByteArray>

namespace eira::reports {

TextFileWriter::TextFileWriter(const QString& path) : path_(path) {}

TextFileWriter::~TextFileWriter()
{
    cancel();
}

bool TextFileWriter::open()
{
    error_.clear();
    targetRefused_ = false;
    file_ = std::make_unique<platform::OutputFile>(path_);
    if (!file_->begin()) {
        error_ = file_->error();
        targetRefused_ = file_->failure() == platform::OutputFile::Failure::InUse ||
                         file_->failure() == platform::OutputFile::Failure::NotRegular;
        file_.reset();
        return false;
    }
    return true;
}

void TextFileWriter::writeLine(QStringView line)
{
    if (!file_)
        return;
    // Only blanks are cut, not tabs: "Ola  " is written as "Ola" plus CR LF, and an all-blank line
    // as a bare CR LF.
    qsizetype end = line.size();
    while (end > 0 && line[end - 1] == u' ')
        --end;
    QByteArray bytes = line.first(end).toUtf8();
    bytes.append("\r\n", 2);
    if (file_->write(bytes) != bytes.size() && error_.isEmpty())
        error_ = file_->error();
}

bool TextFileWriter::commit()
{
    if (!file_)
        return false;
    // An earlier write error short-circuits this, so an incomplete file is never committed.
    const bool ok = error_.isEmpty() && file_->commit();
    if (!ok && error_.isEmpty())
        error_ = file_->error();
    file_.reset();
    return ok;
}

void TextFileWriter::cancel()
{
    file_.reset();
}

} // namespace eira::reports
