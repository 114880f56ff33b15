#pragma once

#include <QString>
#include <QStringView>

#include <memory>

namespace eira::platform {
class OutputFile;
}

namespace eira::reports {

// A text file written whole lines at a time for another program to read
// (a word processor's mail merge): UTF-8 without a byte-order mark, CR LF
// line ends, trailing blanks of each line dropped. Written through the
// program's one output writer (platform::OutputFile): the old file is replaced
// only once every line is on the disk, so a failure keeps it as it was.
class TextFileWriter {
public:
    explicit TextFileWriter(const QString& path);
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    // False when the file cannot be created; error() says why, and
    // targetRefused() whether it was the file standing at the name that could
    // not be opened (open in another program, not a regular file).
    bool open();
    void writeLine(QStringView line);
    // Puts the file in place; false (the old file kept) when any write failed.
    bool commit();
    // Abandons the new file; the old one stays.
    void cancel();

    const QString& path() const { return path_; }
    // The system's reason for the last failure, for the user.
    const QString& error() const { return error_; }
    bool targetRefused() const { return targetRefused_; }

private:
    QString path_;
    QString error_;
    bool targetRefused_ = false;
    std::unique_ptr<platform::OutputFile> file_;
};

} // namespace eira::reports
