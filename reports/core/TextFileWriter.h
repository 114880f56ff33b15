#pragma once

#include <QString>
#include <QStringView>

#include <memory>

class QSaveFile;

namespace eira::reports {

// A text file written whole lines at a time for another program to read
// (a word processor's mail merge): UTF-8 without a byte-order mark, CR LF
// line ends, trailing blanks of each line dropped. The lines go to a
// temporary file beside the target, which replaces the old file only once
// every line is written, so a failure keeps any earlier file as it was. A
// replaced file keeps its permissions; a new one gets the program's own.
class TextFileWriter {
public:
    explicit TextFileWriter(const QString& path);
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    // False when the file cannot be created; error() says why.
    bool open();
    void writeLine(QStringView line);
    // Puts the file in place; false (the old file kept) when any write failed.
    bool commit();
    // Abandons the new file; the old one stays.
    void cancel();

    const QString& path() const { return path_; }
    // The system's reason for the last failure, for the user.
    const QString& error() const { return error_; }

private:
    QString path_;
    QString error_;
    std::unique_ptr<QSaveFile> file_;
};

} // namespace eira::reports
