/*
 * Runs LibreOffice as a child process to turn one document into another format and hands back the
 * path of the result. Each conversion looks the program up again, blocks the caller until the
 * child ends or its time is up, and then checks that the expected file is there. An installed
 * converter takes precedence over this one.
 */
#include "platform/core/OfficeConverter.h"

#include "platform/core/TempFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace eira::platform {

namespace {

class LibreOfficeConverter : public OfficeConverter {
public:
    bool available() override { return !program().isEmpty(); }

    QString convert(const QString& source, const QString& format, const QString& directory,
                    QString& error) override
    {
        const QString soffice = program();
        if (soffice.isEmpty()) {
            error = QStringLiteral("LibreOffice er ikke installert");
            return {};
        }
        // A profile of its own, so that a LibreOffice the user has open does not take the job.
        const QString profile = TempFiles::instance().filePath(QStringLiteral("lo-profil"));
        QProcess process;
        process.setProgram(soffice);
        // The profile is passed as a file URL, the form this setting takes. The paths are separate
        // arguments, so blanks in them need no quoting.
        process.setArguments(
            {QStringLiteral("--headless"), QStringLiteral("--norestore"),
             QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
             QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), directory, source});
        // The child resolves relative paths from here, so `source` and `directory` should be
        // absolute.
        process.setWorkingDirectory(directory);
        process.start();
        // waitForFinished() is false both when the program never started and when it still runs
        // after 120 seconds; the kill ends the latter.
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            process.kill();
            process.waitForFinished(5000);
            error = QStringLiteral("LibreOffice kunne ikke lage en .%1 av %2")
                        .arg(format, QDir::toNativeSeparators(source));
            return {};
        }
        // Only the last suffix is exchanged: "brev.v2.doc" converted to "docx" is expected as
        // "brev.v2.docx".
        const QString made =
            QDir(directory).filePath(QFileInfo(source).completeBaseName() + QLatin1Char('.') + format);
        if (!QFileInfo(made).isFile()) {
            error = QStringLiteral("LibreOffice kunne ikke lage en .%1 av %2")
                        .arg(format, QDir::toNativeSeparators(source));
            return {};
        }
        return made;
    }

private:
    static QString program()
    {
        QString found = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (found.isEmpty())
            found = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
        return found;
    }
};

} // namespace

OfficeConverter& officeConverter()
{
    static LibreOfficeConverter real;
    if (OfficeConverter* installed = Installed<OfficeConverter>::current())
        return *installed;
    return real;
}

} // namespace eira::platform
