#include "reports/core/ImportFile.h"

#include "platform/core/SystemError.h"
#include "platform/core/TextDecoding.h"

#include <QFileDevice>
#include <QIODevice>
#include <QLocale>

#include <cerrno>
#include <charconv>
#include <cmath>

namespace eira::reports {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

QStringList importFields(const QString& line)
{
    const QChar quote(QLatin1Char('\''));
    const QChar comma(QLatin1Char(','));
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = line.size();
    for (;;) {
        QString field;
        while (i < n && isBlank(line[i]))
            ++i;
        if (i < n && line[i] == quote) {
            // Up to the apostrophe that is not doubled; a field left open ends with the line.
            ++i;
            while (i < n) {
                const qsizetype start = i;
                while (i < n && line[i] != quote)
                    ++i;
                field += QStringView(line).mid(start, i - start);
                if (i >= n)
                    break;
                if (i + 1 < n && line[i + 1] == quote) {
                    field += quote;
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            // What follows the closing apostrophe up to the comma belongs to the field, blanks aside.
            while (i < n && line[i] != comma) {
                if (!isBlank(line[i]))
                    field += line[i];
                ++i;
            }
        } else {
            const qsizetype start = i;
            while (i < n && line[i] != comma)
                ++i;
            qsizetype end = i;
            while (end > start && isBlank(line[end - 1]))
                --end;
            field = line.mid(start, end - start);
        }
        if (fields.size() < kImportFields)
            fields << field;
        if (i >= n)
            break;
        ++i; // the comma
    }
    return fields;
}

std::optional<double> importNumber(const QString& text)
{
    const QStringView t = QStringView(text).trimmed();
    if (t.isEmpty())
        return 0.0;
    // Digits, one mark and a sign only: no exponents, no "inf", no thousands. A number of an export is
    // short: it is read from a copy in bytes, with "." as its mark.
    char bytes[64];
    const bool short_ = t.size() < qsizetype(sizeof bytes);
    int marks = 0;
    int digits = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128)
            ++digits;
        else if (c == QLatin1Char('.') || c == QLatin1Char(','))
            ++marks;
        else if (!(i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'))))
            return std::nullopt;
        if (short_)
            bytes[i] = c == QLatin1Char(',') ? '.' : char(c.unicode());
    }
    if (digits == 0 || marks > 1)
        return std::nullopt;
    if (short_) {
        const char* begin = bytes[0] == '+' ? bytes + 1 : bytes;
        const char* end = bytes + t.size();
        double value = 0;
        const std::from_chars_result read = std::from_chars(begin, end, value, std::chars_format::fixed);
        if (read.ec == std::errc() && read.ptr == end)
            return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    }
    QString dotted = t.toString();
    dotted.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(dotted, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString decodeImportLine(const QByteArray& bytes, ImportEncoding encoding)
{
    return encoding == ImportEncoding::Dos ? platform::fromCodePage850(bytes)
                                           : platform::fromUtf8OrWindows1252(bytes);
}

ImportFileReader::ImportFileReader(QIODevice& device, ImportEncoding encoding)
    : device_(device), encoding_(encoding)
{}

bool ImportFileReader::next(Line& line)
{
    line = Line{};
    if (!error_.isEmpty() || device_.atEnd())
        return false;
    // One byte more than the limit tells a line that is too long.
    QByteArray bytes = device_.readLine(kImportLineLimit + 2);
    if (bytes.isEmpty()) {
        // A file's own error in the program's words; the system's text is English.
        if (!device_.atEnd())
            error_ = qobject_cast<QFileDevice*>(&device_) ? platform::SystemError::text(errno)
                                                          : device_.errorString();
        return false;
    }
    line.number = ++count_;
    if (!bytes.endsWith('\n') && bytes.size() > kImportLineLimit) {
        // The rest of the line is passed over in pieces, never held whole.
        for (;;) {
            const QByteArray rest = device_.readLine(kImportLineLimit + 2);
            if (rest.isEmpty() || rest.endsWith('\n'))
                break;
        }
        line.problem = QStringLiteral("linja er lengre enn %1 tegn").arg(kImportLineLimit);
        return true;
    }
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    // The end-of-file mark of old DOS programs is no part of the last line.
    if (device_.atEnd() && bytes.endsWith('\x1a'))
        bytes.chop(1);
    // A byte order mark is no part of the first field.
    if (line.number == 1 && bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = decodeImportLine(bytes, encoding_);
    if (QStringView(text).trimmed().isEmpty()) {
        line.empty = true;
        return true;
    }
    line.fields = importFields(text);
    return true;
}

} // namespace eira::reports
