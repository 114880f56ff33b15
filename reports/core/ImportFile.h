#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

namespace eira::reports {

// A room import file: text lines exported from a drawing, one room a line.
// A line holds up to ten fields separated by commas; a field enclosed in
// apostrophes may hold commas, and a doubled apostrophe inside it is one
// apostrophe. Blanks before and after a field, outside its apostrophes, are
// not part of it; fields past the tenth are ignored.

inline constexpr int kImportFields = 10;
// A line longer than this is no line of an export: it is refused, not read into memory.
inline constexpr qsizetype kImportLineLimit = 64 * 1024;
// A file larger than this is refused before it is read.
inline constexpr qint64 kImportFileLimit = 64 * 1024 * 1024;

// The fields of one line of text (without its line end).
QStringList importFields(const QString& line);

// A field's text as a number: "," or "." as the decimal mark, a blank field
// 0. Nothing for a text that is no number, or one too large to hold.
std::optional<double> importNumber(const QString& text);

enum class ImportEncoding {
    Windows, // UTF-8 when a line is valid UTF-8, else Windows-1252
    Dos,     // code page 850
};

QString decodeImportLine(const QByteArray& bytes, ImportEncoding encoding);

// Reads the lines of a file in turn. CR LF and LF both end a line; an empty
// line (or one of blanks only) is counted and given as empty.
class ImportFileReader {
public:
    ImportFileReader(QIODevice& device, ImportEncoding encoding);

    struct Line {
        qint64 number = 0; // from 1, empty lines counted
        QStringList fields;
        bool empty = false;
        QString problem; // why the line cannot be read (too long); its fields are then empty
    };
    // The next line; false at the end of the file or when it cannot be read further (error()).
    bool next(Line& line);
    QString error() const { return error_; }

private:
    QIODevice& device_;
    ImportEncoding encoding_;
    qint64 count_ = 0;
    QString error_;
};

} // namespace eira::reports
