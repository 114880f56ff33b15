/*
 * Sorts a stored text into mail address, web address or local path and hands it to the desktop,
 * with a question first for files that would run. The verb variant filters its verb and then goes
 * the same way. Folders and register pages take their own shorter routes: a folder must exist, and
 * a page is built from the dataset's address, which has to pass the same web address test. Apart
 * from the dataset read for the register, no state is kept between calls.
 */
#include "shell/ShellOpen.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/Record.h"
#include "platform/Desktop.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PathMap.h"
#include "platform/core/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QUrl>

Q_LOGGING_CATEGORY(lcShellOpen, "eira.shellopen")

namespace eira::shell {

namespace {

bool isWebAddress(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QString encoded(const QString& value)
{
    // Separators are encoded too, so "A & B" becomes "A%20%26%20B" and stays one query value.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Files the desktop would run rather than show: programs, scripts and
// desktop entries, by their permission, their first bytes or their type.
bool runsWhenOpened(const QFileInfo& file)
{
    if (file.isExecutable())
        return true;
    QFile content;
    // An empty answer from open() means success. A file that cannot be opened is still judged by
    // its type below.
    if (platform::RegularFile::open(content, file.absoluteFilePath()).isEmpty() && content.peek(2) == "#!")
        return true;
    static const char* const programTypes[] = {
        "application/x-executable",
        "application/x-sharedlib",
        "application/x-shellscript",
        "application/x-desktop",
        "application/x-ms-dos-executable",
        "application/x-msdownload",
        "application/x-msi",
        "application/x-java-archive",
        "application/vnd.appimage",
        "text/x-python",
        "text/x-python3",
        "application/x-perl",
        "application/x-ruby",
        "application/x-bat",
        "application/x-ms-shortcut",
    };
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    // inherits() also holds for types derived from a listed one, so subtypes need no entry of
    // their own.
    for (const char* name : programTypes)
        if (type.inherits(QString::fromLatin1(name)))
            return true;
    return false;
}

void openLocalFile(const QString& stored)
{
    const QFileInfo file(platform::PathMap::workstation().toLocal(stored));
    if (!file.isFile())
        return;
    // Only the answer 1 lets such a file through; files that merely show something are opened
    // without a question.
    if (runsWhenOpened(file) &&
        platform::messages().ask(
            QStringLiteral("%1 er et program eller et skript.|Vil du virkelig starte det?")
                .arg(file.absoluteFilePath()),
            QStringLiteral("Åpne fil"), platform::MessageIcon::Exclamation, platform::Buttons::YesNo, 2) != 1)
        return;
    platform::desktop().open(QUrl::fromLocalFile(file.absoluteFilePath()));
}

} // namespace

void Aapne_fil(const QString& target)
{
    const QString text = data::Record::clipText(target).left(255).trimmed();
    if (text.isEmpty())
        return;
    const QLatin1String mailto("mailto:");
    if (text.startsWith(mailto, Qt::CaseInsensitive)) {
        // The return below stands outside this test, so a mail address that gives no valid URL is
        // dropped and not tried as a path.
        if (const QUrl url = platform::mailtoUrl(text.mid(mailto.size())); url.isValid())
            platform::desktop().open(url);
        return;
    }
    const QUrl url(text, QUrl::StrictMode);
    if (isWebAddress(url)) {
        platform::desktop().open(url);
        return;
    }
    // Any other kind of address is refused; a drive letter ("D:") begins a path.
    if (url.scheme().size() > 1)
        return;
    openLocalFile(text);
}

void Aapne_fil_verb(const QString& verb, const QString& file)
{
    const QString action = data::Record::clipText(verb).left(19).trimmed();
    // A blank verb counts as "open", in any letter case.
    if (!action.isEmpty() && action.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0) {
        qCWarning(lcShellOpen) << "Ukjent verb" << action << "for" << file;
        return;
    }
    Aapne_fil(data::Record::clipText(file).left(254));
}

bool Aapne_katalog(const QString& directory)
{
    const QFileInfo folder(
        platform::PathMap::workstation().toLocal(data::Record::clipText(directory).trimmed()));
    if (directory.trimmed().isEmpty() || !folder.isDir())
        return false;
    // The answer is the desktop's own, so an existing folder can also give false.
    return platform::desktop().open(QUrl::fromLocalFile(folder.absoluteFilePath()));
}

void Slaa_opp_foretak(const QString& name, const QString& organisationNumber)
{
    const QUrl base(
        data::Record::clipText(data::DataLayer::currentDataset().text(DAT::BRONNOYSUND_WEB)).trimmed(),
        QUrl::StrictMode);
    if (!isWebAddress(base))
        return;
    const QString number = organisationNumber.trimmed();
    const QString company = data::Record::clipText(name).trimmed();
    QUrl page = base;
    if (!number.isEmpty()) {
        // resolved() replaces what follows the last slash: "/sok/index.jsp" and "/sok/" both give
        // "/sok/detalj.jsp", but "/sok" gives "/detalj.jsp". A number wins over a name when both
        // are given.
        page = base.resolved(QUrl(QStringLiteral("detalj.jsp")));
        page.setQuery(QStringLiteral("orgnr=") + encoded(number), QUrl::StrictMode);
    } else if (!company.isEmpty()) {
        page = base.resolved(QUrl(QStringLiteral("treffliste.jsp")));
        page.setQuery(QStringLiteral("navn=") + encoded(company), QUrl::StrictMode);
    }
    platform::desktop().open(page);
}

} // namespace eira::shell
