#include "platform/core/ProfileFile.h"

#include "platform/core/MessageBox.h"
#include "platform/core/OutputFile.h"
#include "platform/core/RegularFile.h"
#include "platform/core/TextDecoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace eira::platform {

namespace {

// A settings file is a few kilobytes; anything this large is not one, and
// reading it whole would only cost memory.
constexpr qint64 maximumSize = 4 * 1024 * 1024;

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimmedBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool isComment(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// The section name of a header line "[name]"; a header without its closing
// bracket names the rest of the line.
std::optional<QString> sectionOf(const QString& line)
{
    const QString trimmed = trimmedBlanks(line);
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    return trimmedBlanks(trimmed.mid(1, close < 0 ? -1 : close - 1));
}

struct KeyLine {
    QString key;
    qsizetype valueStart = 0; // where the value's text begins in the line
};

std::optional<KeyLine> keyOf(const QString& line)
{
    const QString trimmed = trimmedBlanks(line);
    if (trimmed.isEmpty() || isComment(trimmed) || trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    qsizetype valueStart = equals + 1;
    while (valueStart < line.size() && isBlank(line[valueStart]))
        ++valueStart;
    return KeyLine{trimmedBlanks(line.left(equals)), valueStart};
}

QString unquoted(const QString& value)
{
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
        return value.mid(1, value.size() - 2);
    return value;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A line break (LF, or CR LF) in a value becomes blanks: a value must never
// start a line of its own. A CR on its own is no line end and stays.
QString singleLine(QString value)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        const bool lineBreak = c == QLatin1Char('\n') || (c == QLatin1Char('\r') && i + 1 < value.size() &&
                                                          value[i + 1] == QLatin1Char('\n'));
        if (lineBreak || c.isNull())
            value[i] = QLatin1Char(' ');
    }
    return value;
}

bool enclosedInQuotes(const QString& value)
{
    return value.size() >= 2 && value.front() == value.back() &&
           (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''));
}

// The text to write for a value so that a read gives the value back: blanks
// and tabs at either end would be trimmed, and a CR at the end would be taken
// for part of the line end, so such a value is quoted. A value in quotes of
// its own is written as it is, and a read takes off that one pair.
QString written(const QString& value)
{
    const QString text = singleLine(value);
    if (text.isEmpty() || enclosedInQuotes(text))
        return text;
    const bool trimmed = isBlank(text.front()) || isBlank(text.back());
    return trimmed || text.contains(QLatin1Char('\r')) ? ProfileFile::quoted(text) : text;
}

void warn(const QString& text)
{
    messages().ask(text, QStringLiteral("Advarsel!"), MessageIcon::Exclamation);
}

// Files copied from Windows keep the case they had there.
QString existingSpelling(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return path;
    const QDir dir = info.absoluteDir();
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        if (sameName(name, info.fileName()))
            return dir.filePath(name);
    return path;
}

} // namespace

ProfileFile::ProfileFile(const QString& path) : path_(path) {}

bool ProfileFile::load()
{
    lines_.clear();
    lineEnd_ = QStringLiteral("\n");
    modified_ = false;
    path_ = existingSpelling(path_);
    const QFileInfo info(path_);
    exists_ = info.exists();
    state_ = State::Loaded;
    if (!exists_)
        return true;

    // A pipe, a device or a directory in a settings file's place is refused unread.
    const RegularFile::Bytes read = RegularFile::read(path_, maximumSize);
    if (read.tooLarge) {
        refuse(QStringLiteral("fila er for stor til å være en innstillingsfil"));
        return false;
    }
    if (!read.error.isEmpty()) {
        refuse(read.error);
        return false;
    }
    const QByteArray& bytes = read.data;
    if (bytes.contains('\0')) {
        refuse(QStringLiteral("fila inneholder binære data"));
        return false;
    }

    if (bytes.contains("\r\n"))
        lineEnd_ = QStringLiteral("\r\n");
    lines_ = fromUtf8OrWindows1252(bytes).split(QLatin1Char('\n'));
    for (QString& line : lines_)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    if (!lines_.isEmpty() && lines_.last().isEmpty())
        lines_.removeLast(); // the final line end
    return true;
}

void ProfileFile::refuse(const QString& reason)
{
    state_ = State::Refused;
    lines_.clear();
    warn(QStringLiteral("Kan ikke lese innstillingsfila %1!|Feil: %2|"
                        "Innstillingene i fila blir ikke brukt, og fila blir ikke endret.")
             .arg(QDir::toNativeSeparators(path_), reason));
}

ProfileFile::Range ProfileFile::findSection(const QString& section) const
{
    Range range;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const std::optional<QString> name = sectionOf(lines_[i]);
        if (!name)
            continue;
        if (range.header >= 0) {
            range.end = i;
            return range;
        }
        if (sameName(*name, section))
            range.header = i;
    }
    range.end = lines_.size();
    return range;
}

std::optional<QString> ProfileFile::value(const QString& section, const QString& key) const
{
    const Range range = findSection(section);
    if (range.header < 0)
        return std::nullopt;
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        const std::optional<KeyLine> line = keyOf(lines_[i]);
        if (line && sameName(line->key, key))
            return unquoted(trimmedBlanks(lines_[i].mid(line->valueStart)));
    }
    return std::nullopt;
}

QStringList ProfileFile::keys(const QString& section) const
{
    QStringList out;
    const Range range = findSection(section);
    for (qsizetype i = range.header + 1; range.header >= 0 && i < range.end; ++i) {
        const std::optional<KeyLine> line = keyOf(lines_[i]);
        if (line && !line->key.isEmpty() &&
            std::none_of(out.cbegin(), out.cend(), [&](const QString& k) { return sameName(k, line->key); }))
            out.append(line->key);
    }
    return out;
}

QString ProfileFile::value(const QString& section, const QString& key, const QString& defaultValue) const
{
    return value(section, key).value_or(defaultValue);
}

void ProfileFile::setValue(const QString& section, const QString& key, const QString& value)
{
    Q_ASSERT_X(state_ != State::NotLoaded, "ProfileFile::setValue", "load() first");
    const QString text = written(value);
    const Range range = findSection(section);
    if (range.header < 0) {
        lines_.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines_.append(key + QLatin1Char('=') + text);
        modified_ = true;
        return;
    }
    qsizetype lastKey = range.header;
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        const std::optional<KeyLine> line = keyOf(lines_[i]);
        if (!line)
            continue;
        if (sameName(line->key, key)) {
            const QString replaced = lines_[i].left(line->valueStart) + text;
            if (replaced != lines_[i]) {
                lines_[i] = replaced;
                modified_ = true;
            }
            return;
        }
        lastKey = i;
    }
    // After the section's last key rather than its last line: comments just
    // above the next header usually belong to that header.
    lines_.insert(lastKey + 1, key + QLatin1Char('=') + text);
    modified_ = true;
}

bool ProfileFile::save()
{
    Q_ASSERT_X(state_ != State::NotLoaded, "ProfileFile::save", "load() first");
    if (state_ != State::Loaded)
        return false; // already reported by load()
    if (!modified_)
        return true;

    const auto fail = [this](const QString& reason) {
        reportNotSaved(path_, reason);
        return false;
    };
    const QFileInfo info(path_);
    if (!info.absoluteDir().exists())
        return fail(
            QStringLiteral("katalogen %1 finnes ikke").arg(QDir::toNativeSeparators(info.absolutePath())));
    // The save writes the file a link points to. A link into another
    // directory is not followed: the settings would land in someone else's file.
    if (info.isSymLink()) {
        const QString target =
            info.canonicalFilePath().isEmpty() ? info.symLinkTarget() : info.canonicalFilePath();
        const QString ownDir = QFileInfo(info.absolutePath()).canonicalFilePath();
        const QString targetDir = QFileInfo(QFileInfo(target).absolutePath()).canonicalFilePath();
        if (targetDir.isEmpty() || targetDir != ownDir)
            return fail(
                QStringLiteral("fila er en lenke til %1, utenfor katalogen %2")
                    .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(info.absolutePath())));
    }

    QString text = lines_.join(lineEnd_);
    if (!lines_.isEmpty())
        text += lineEnd_;
    // Through the program's writer: on a full disk a saved file could otherwise come out empty while the
    // save said it went well, and every setting in it would be gone. A new file gives no access to other
    // users; a file replaced keeps its own.
    const OutputFile::Written written = OutputFile::write(path_, text.toUtf8());
    if (!written.ok)
        return fail(written.error);
    exists_ = true;
    modified_ = false;
    return true;
}

void ProfileFile::reportNotSaved(const QString& path, const QString& reason)
{
    warn(QStringLiteral("Kan ikke lagre innstillingene i %1!|Feil: %2|Fila er ikke endret.")
             .arg(QDir::toNativeSeparators(path), reason));
}

QString ProfileFile::get(const QString& path, const QString& section, const QString& key,
                         const QString& defaultValue)
{
    ProfileFile file(path);
    file.load();
    return file.value(section, key, defaultValue);
}

bool ProfileFile::put(const QString& path, const QString& section, const QString& key, const QString& value)
{
    ProfileFile file(path);
    if (!file.load())
        return false;
    file.setValue(section, key, value);
    return file.save();
}

} // namespace eira::platform
