/*
 * Checks that a directory is there and makes it when needed, for paths that come straight from
 * stored fields. Each path is first brought into one form, so the tests, the question and the
 * messages all speak of the same name. checkDirectory settles the cases that need no creation,
 * asks the user, then creates through makeLevel, whose error reasonFor turns into a sentence. The
 * outcome travels back in a DirectoryCheck, and nothing is kept between calls.
 */
#include "shell/Directories.h"

#include "platform/core/MessageBox.h"
#include "platform/core/Permissions.h"
#include "platform/core/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <system_error>

namespace eira::shell {

namespace {

// The directory as it is checked and shown: stored paths may use either separator and
// carry the blanks of their field; a trailing separator names the same directory.
QString comparableDirectory(const QString& directory)
{
    QString path = directory;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.endsWith(QLatin1Char(' ')))
        path.chop(1);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString reasonFor(const QString& level, const std::error_code& error)
{
    const QFileInfo info(level);
    // Tested before the error, as checkDirectory also comes here with an empty one when a file has
    // the name.
    if (info.exists() && !info.isDir())
        return QStringLiteral("%1 er en fil, ikke en katalog.").arg(level);
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
        error == std::errc::read_only_file_system)
        return QStringLiteral("Ingen tilgang til å opprette %1.").arg(level);
    if (error == std::errc::filename_too_long)
        return QStringLiteral("Navnet %1 er for langt.").arg(level);
    if (error == std::errc::invalid_argument || error == std::errc::illegal_byte_sequence)
        return QStringLiteral("Navnet %1 inneholder tegn som filsystemet ikke godtar.").arg(level);
    return QStringLiteral("%1: %2.").arg(level, platform::SystemError::sentence(error.value()));
}

// Makes one level; an existing directory is no failure.
bool makeLevel(const QString& level, std::error_code& error)
{
    if (QFileInfo(level).isDir())
        return true;
    error.clear();
    int number = 0;
    if (!platform::Permissions::makeDirectory(level, number))
        error = std::error_code(number, std::generic_category());
    // A failure may leave the number 0, which makes an empty error; the directory itself is
    // therefore looked at too.
    return !error && QFileInfo(level).isDir();
}

} // namespace

bool Katalog_finnes(const QString& path)
{
    const QString p = comparableDirectory(path);
    return !p.isEmpty() && QFileInfo::exists(p);
}

QString DirectoryCheck::message() const
{
    return QStringLiteral("Kan ikke opprette katalogen %1!|%2").arg(directory, reason);
}

DirectoryCheck checkDirectory(const QString& directory, bool quiet)
{
    using Outcome = DirectoryCheck::Outcome;
    // Starts as Failed, so the early returns that fail set only a reason.
    DirectoryCheck check;
    check.directory = comparableDirectory(directory);
    const QString& dir = check.directory;
    if (dir.isEmpty()) {
        check.reason = QStringLiteral("Katalogen er ikke angitt.");
        return check;
    }
    if (dir.contains(QChar(0))) {
        check.reason = QStringLiteral("Navnet inneholder tegn som filsystemet ikke godtar.");
        return check;
    }
    // Comes before the full-path test, so a relative path is accepted when it already exists.
    if (QFileInfo(dir).isDir()) {
        check.outcome = Outcome::Existed;
        return check;
    }
    if (!QDir::isAbsolutePath(dir)) {
        check.reason = QStringLiteral("Katalogen må angis med full sti, fra /.");
        return check;
    }
    if (QFileInfo::exists(dir)) {
        check.reason = reasonFor(dir, {});
        return check;
    }
    if (!quiet &&
        platform::messages().ask(
            QStringLiteral("Obs! Katalogen: %1 finnes ikke! Skal den opprettes?").arg(dir),
            QStringLiteral("Advarsel"), platform::MessageIcon::Question, platform::Buttons::YesNo, 1) != 1) {
        check.outcome = Outcome::Declined;
        return check;
    }

    std::error_code error;
    if (makeLevel(dir, error)) {
        check.outcome = Outcome::Created;
        return check;
    }
    // Level by level, from the one below the root down.
    for (qsizetype slash = dir.indexOf(QLatin1Char('/'), 1); slash > 0;
         slash = dir.indexOf(QLatin1Char('/'), slash + 1)) {
        // For "/a/b/c" the loop makes "/a" and "/a/b"; the last level has no separator after it
        // and is made below. Levels already made stay when a deeper one fails.
        const QString level = dir.left(slash);
        if (!makeLevel(level, error)) {
            check.reason = reasonFor(level, error);
            return check;
        }
    }
    if (makeLevel(dir, error)) {
        check.outcome = Outcome::Created;
        return check;
    }
    check.reason = reasonFor(dir, error);
    return check;
}

bool Opprett_katalog(const QString& directory, bool quiet)
{
    return checkDirectory(directory, quiet).exists();
}

} // namespace eira::shell
