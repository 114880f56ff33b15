#include "property/core/Attachments.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/Record.h"
#include "platform/core/MessageBox.h"
#include "platform/core/OutputFile.h"
#include "platform/core/PathMap.h"
#include "platform/core/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eira::property {

namespace {

using data::Record;

QString trimmedRight(const QString& text)
{
    return Record::clipText(text);
}

QString localPath(const QString& stored)
{
    return platform::PathMap::workstation().toLocal(trimmedRight(stored));
}

} // namespace

quint8 Antall_vedlegg(data::DataLayer& layer, const QString& year, qint64 logNr)
{
    data::FileManager& file = layer.file(Tables::Dokumenter);
    data::KeyRead read;
    read.key = DOK::DOKUMENT_KEY12;
    read.range = {year, logNr};
    read.limit = 2;
    // A read refused (told) shows no attachment rather than a wrong count.
    const auto rows = file.read(read);
    return rows ? quint8(std::min<size_t>(rows->size(), 2)) : 0;
}

QString Url_koding(const QString& text)
{
    QString out;
    for (const QChar c : trimmedRight(text)) {
        if (c == QLatin1Char(' '))
            out += QStringLiteral("%20");
        else
            out += c;
    }
    return out.left(1000);
}

QString attachmentFileType(const QString& fileName)
{
    const QString name = trimmedRight(fileName);
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < slash)
        return {};
    const QString type = name.mid(dot);
    // "\\z", not "$": a "$" would take a type followed by a line break.
    static const QRegularExpression sound(QStringLiteral("^\\.[\\p{L}\\p{N}]{1,31}\\z"));
    return sound.match(type).hasMatch() ? type : QString();
}

namespace {

// Control characters never reach a file name: a name with a line break in it
// is another name than the one shown, and breaks every list of files.
bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

bool isAbsoluteStored(const QString& directory)
{
    static const QRegularExpression absolute(QStringLiteral("^([A-Za-z]:[\\\\/]|[\\\\/]{2}[^\\\\/]|/)"));
    return absolute.match(directory).hasMatch();
}

} // namespace

QString standardAttachmentName(const QString& directory, const QString& year, const QString& fileName,
                               qint64 logNr, qint64 documentNr, bool colonAccepted)
{
    QString dir = trimmedRight(directory).trimmed();
    if (dir.isEmpty() || !isAbsoluteStored(dir) || hasControlCharacter(dir))
        return {};
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if (!fourDigits.match(year).hasMatch() || logNr <= 0 || documentNr <= 0)
        return {};
    const QChar separator = dir.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
    while (dir.size() > 1 && (dir.endsWith(QLatin1Char('\\')) || dir.endsWith(QLatin1Char('/'))))
        dir.chop(1);
    const QString stem = colonAccepted ? QStringLiteral("Logg: ") : QStringLiteral("Logg_ ");
    return dir + (dir.endsWith(separator) ? QString() : QString(separator)) + stem + year + QLatin1Char('-') +
           QString::number(logNr) + QLatin1Char('-') + QString::number(documentNr) +
           attachmentFileType(fileName);
}

namespace {

// Whether a file named with a colon can be made in the directory: most Linux
// file systems take one, those shared with Windows do not.
bool directoryAcceptsColon(const QString& localDirectory)
{
    QTemporaryFile probe(localDirectory + QStringLiteral("/Logg: probe-XXXXXX"));
    return probe.open();
}

} // namespace

QString Vedlegg_filnavn(const QString& year, const QString& fileName, qint64 logNr, qint64 documentNr)
{
    const QString stored = trimmedRight(data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER)).trimmed();
    if (stored.isEmpty() || !isAbsoluteStored(stored))
        return {};
    const QFileInfo local(localPath(stored));
    if (!local.isAbsolute() || !local.isDir())
        return {};
    const QString name = standardAttachmentName(stored, year, fileName, logNr, documentNr,
                                                directoryAcceptsColon(local.absoluteFilePath()));
    if (name.isEmpty())
        return {};
    // The name is made of checked parts, but the place it names is what counts.
    const QFileInfo target(localPath(name));
    if (QFileInfo(target.absolutePath()).canonicalFilePath() != local.canonicalFilePath())
        return {};
    return name;
}

// ------------------------------------------------------------ copy or rename

namespace {

// What a test of a file gives, as the platform's file operations number it.
enum ProbeCode : int { Opened = 0, NotFound = 2, PathNotFound = 3, AccessDenied = 5 };

// Opens the file for reading and writing, as a test of whether it exists and may be used.
int probe(const QString& local)
{
    const QByteArray path = QFile::encodeName(local);
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return Opened;
    }
    const int error = errno;
    switch (error) {
    case ENOENT:
        return QFileInfo(QFileInfo(local).absolutePath()).isDir() ? NotFound : PathNotFound;
    case ENOTDIR:
        return PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return AccessDenied;
    default:
        return error;
    }
}

QString quoted(const QString& before, const QString& name, const QString& after)
{
    return before + QLatin1Char('"') + trimmedRight(name) + QLatin1Char('"') + after;
}

void tell(const QString& text)
{
    platform::messages().ask(text);
}

const QString kCannot = QStringLiteral("Kan ikke endre filnavn!|");

// The test of the source; false ends the operation (with the message the outcome asks for).
bool sourcePasses(const QString& source, const QString& local, bool rename)
{
    const int code = probe(local);
    switch (code) {
    case Opened:
        // A pipe or a device would be read for ever; only a file is copied or moved.
        if (QFileInfo(local).isFile())
            return true;
        tell(quoted(kCannot + QStringLiteral("Kildefila: "), source,
                    QStringLiteral(" er ikke en vanlig fil!")));
        return false;
    case AccessDenied:
        if (rename)
            tell(
                quoted(kCannot + QStringLiteral("Kildefila: "), source, QStringLiteral(" kan være i bruk!")));
        return false;
    case NotFound:
        tell(quoted(kCannot + QStringLiteral("Kildefila: "), source, QStringLiteral(" eksisterer ikke!")));
        return false;
    case PathNotFound:
        tell(quoted(kCannot + QStringLiteral("Katalogen for Kildefila: "), source,
                    QStringLiteral(" eksisterer ikke!")));
        return false;
    default:
        tell(quoted(kCannot + QStringLiteral("Kildefila: "), source,
                    QStringLiteral(". Feilkode: ") + QString::number(code)));
        return false;
    }
}

// The test of the target. An existing target is asked about; `replace` tells
// that the user agreed to its being replaced.
bool targetPasses(const QString& target, const QString& local, bool& replace)
{
    const int code = probe(local);
    switch (code) {
    case NotFound:
        return true;
    case Opened:
        if (platform::messages().ask(quoted(QStringLiteral("Fila: "), target,
                                            QStringLiteral(" finnes fra før!|Skal den oversrives?")),
                                     QStringLiteral("Advarsel!"), platform::MessageIcon::Question,
                                     QStringLiteral("&Ja|&Nei"), 2) != 1)
            return false;
        replace = true;
        return true;
    case PathNotFound:
        tell(quoted(kCannot + QStringLiteral("Katalogen for målfila: "), target,
                    QStringLiteral(" eksisterer ikke!")));
        return false;
    case AccessDenied:
        tell(quoted(kCannot + QStringLiteral("Målfila: "), target, QStringLiteral(" kan være i bruk!")));
        return false;
    default:
        tell(quoted(kCannot + QStringLiteral("Målfila: "), target,
                    QStringLiteral(". Feilkode: ") + QString::number(code)));
        return false;
    }
}

// Whether two names are one file: the same text, the same path once cleaned
// ("//", "."), or one file on the disk (a link, letter case on a file system
// that ignores it).
bool sameFile(const QString& source, const QString& target)
{
    if (trimmedRight(source) == trimmedRight(target))
        return true;
    const QString a = QDir::cleanPath(QFileInfo(localPath(source)).absoluteFilePath());
    const QString b = QDir::cleanPath(QFileInfo(localPath(target)).absoluteFilePath());
    if (a == b)
        return true;
    struct stat sa {};
    struct stat sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Puts the new file in place: an existing target only when the user agreed,
// and then in one step, so that a failure leaves the target as it was.
bool moveInto(const QString& from, const QString& to, bool replace, int& error)
{
    if (!replace && QFileInfo::exists(to)) {
        error = EEXIST;
        return false;
    }
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    error = errno;
    return false;
}

// A copy of the source, put in the target's place once it is whole on the disk.
bool copyInto(const QString& from, const QString& to, bool replace)
{
    // Only a regular file is copied: a pipe would wait for a writer, a device never ends.
    QFile in;
    if (!platform::RegularFile::open(in, from).isEmpty())
        return false;
    platform::OutputFile out(to);
    out.setReplacing(replace);
    if (!out.begin())
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            return false;
    }
    return out.commit();
}

} // namespace

QString Kopier_eller_endre_fil(const QString& source, const QString& target)
{
    if (sameFile(source, target)) {
        tell(QStringLiteral("Kildefile og målfile har samme navn!"));
        return source;
    }
    const int choice = platform::messages().ask(QStringLiteral("Skal dokumentet: ") + trimmedRight(source) +
                                                    QStringLiteral("|kopieres eller endres til: ") +
                                                    trimmedRight(target) + QLatin1Char('?'),
                                                QStringLiteral("Advarsel!"), platform::MessageIcon::Question,
                                                QStringLiteral("&Kopier|&Endre|&Overse|&Avbryt"), 2);
    if (choice == 3)
        return target;
    if (choice != 1 && choice != 2)
        return source;
    const bool rename = choice == 2;
    const QString from = localPath(source);
    const QString to = localPath(target);
    if (!sourcePasses(source, from, rename))
        return source;
    bool replace = false;
    if (!targetPasses(target, to, replace))
        return source;

    if (!rename) {
        if (copyInto(from, to, replace))
            return target;
        tell(QStringLiteral("Kan ikke kopiere dokumentet!"));
        return source;
    }

    if (platform::messages().ask(
            QStringLiteral("Dersom filnavnet endres, kan koblingen til andre dokumenter brytes. Fortsette?"),
            QStringLiteral("Advarsel!"), platform::MessageIcon::Exclamation,
            QStringLiteral("&Fortsett|&Avbryt"), 2) != 1)
        return source;
    // A target that came while the user answered is asked about too.
    if (!replace && QFileInfo::exists(to)) {
        if (platform::messages().ask(QStringLiteral("Målfila: ") + trimmedRight(target) +
                                         QStringLiteral(" finnes allerede! Skal den erstattes?"),
                                     QStringLiteral("Advarsel!"), platform::MessageIcon::Exclamation,
                                     QStringLiteral("&Erstatt|&Avbryt"), 2) != 1)
            return source;
        replace = true;
    }
    int error = 0;
    if (moveInto(from, to, replace, error))
        return target;
    // Another file system: the file is copied there, and the source goes only once the copy stands.
    if (error == EXDEV && copyInto(from, to, replace)) {
        QFile::remove(from);
        return target;
    }
    tell(replace ? QStringLiteral("Kan ikke erstatte fila!")
                 : QStringLiteral("Kan ikke kopiere dokumentet!"));
    return source;
}

// ------------------------------------------------------------------ e-mail

namespace {

// The start of a text kept within `room` characters of the address as Url_koding writes it (a blank as
// "%20", every other character as one), never half of a character or of a blank's three: what the mail
// keeps of it. `used` is what it takes of the room.
struct Kept {
    QString text;
    qsizetype used = 0;
};

Kept keptOf(const QString& text, qsizetype room, bool blanksCoded)
{
    Kept kept;
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype step = text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const qsizetype cost = blanksCoded && text[end] == QLatin1Char(' ') ? 3 : 1;
        if (kept.used + cost > room)
            break;
        kept.used += cost;
        end += step;
    }
    kept.text = text.left(end);
    return kept;
}

} // namespace

QUrl logMailUrl(const QString& address, const QString& subject, const QString& body)
{
    // Line breaks of a mail body are CR LF.
    QString text = trimmedRight(body);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // What the whole address keeps of each part, in the order they stand in it, measured as written before
    // the parts are percent-encoded: 50 characters of the subject, 1000 of the body, 255 of it all.
    qsizetype room = 255 - QLatin1String("mailto:").size();
    const Kept to = keptOf(address.trimmed(), room, false);
    room -= to.used + QLatin1String("?subject=").size();
    const Kept title = keptOf(trimmedRight(subject), std::clamp<qsizetype>(room, 0, 50), true);
    room -= title.used + QLatin1String("&body=").size();
    const Kept message = keptOf(text, std::clamp<qsizetype>(room, 0, 1000), true);
    const QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(to.text, "@") +
                               "?subject=" + QUrl::toPercentEncoding(title.text) +
                               "&body=" + QUrl::toPercentEncoding(message.text);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

QString contactMailAddress(const Record& contact)
{
    const QString local = trimmedRight(contact.text(FRB::LOKAL_EMAIL)).trimmed();
    if (!local.isEmpty())
        return local;
    return trimmedRight(contact.text(FRB::EMAIL)).trimmed();
}

// ------------------------------------------------------ removing a file

namespace {

// Whether any row of a table other than `except` names the file in the field.
bool named(data::DataLayer& layer, data::TableRef table, data::KeyRef key, data::FieldRef field,
           const QString& file, const QString& path, qint64 except)
{
    data::FileManager& f = layer.file(table);
    data::KeyRead read;
    read.key = key;
    // Rows that name the file at all, however the path before it is written.
    read.contains = QFileInfo(localPath(file)).fileName();
    read.limit = 200;
    for (;;) {
        const auto rowsRead = f.read(read);
        // Names that cannot be read (told) may name the file: it counts as named.
        if (!rowsRead)
            return true;
        const std::vector<Record>& rows = *rowsRead;
        for (const Record& row : rows)
            if (row.position != except) {
                const QString other = trimmedRight(row.text(field)).trimmed();
                if (QString::compare(other, file, Qt::CaseInsensitive) == 0 ||
                    QFileInfo(localPath(other)).canonicalFilePath() == path)
                    return true;
            }
        if (int(rows.size()) < read.limit)
            return false;
        read.from = f.keyValues(read.key, rows.back());
        read.fromRow = rows.back().position;
        read.inclusive = false;
    }
}

} // namespace

bool documentFileMayBeRemoved(data::DataLayer& layer, const Record& document)
{
    const QString file = trimmedRight(document.text(DOK::FILNAVN)).trimmed();
    const QString directory =
        trimmedRight(data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER)).trimmed();
    if (file.isEmpty() || directory.isEmpty())
        return false;
    const QString root = QFileInfo(localPath(directory)).canonicalFilePath();
    const QString path = QFileInfo(localPath(file)).canonicalFilePath();
    if (root.isEmpty() || path.isEmpty() || !QFileInfo(path).isFile() ||
        !path.startsWith(root + QLatin1Char('/')))
        return false;
    return !named(layer, Tables::Dokumenter, DOK::DOKUMENT_KEY1, DOK::FILNAVN, file, path,
                  document.position) &&
           !named(layer, Tables::Tegninger, TEG::TEGNING_KEY1, TEG::FILNAVN, file, path, -1) &&
           !named(layer, Tables::Leieavtale, L_A::LEIEAVTALE_KEY, L_A::FIL_NAVN, file, path, -1);
}

} // namespace eira::property
