/*
 * Takes a workbook from the choice of its file name to the written file. Regneark_aapne asks for a
 * name through Velg_fil until one is usable or the user gives up, and returns the workbook object
 * made with it. Regneark_lukk later writes that workbook and, unless it was only to be saved,
 * opens it for the user. The chosen name is kept both in the caller's variable and in
 * glo().Filnavn, and the two are changed together once a name is chosen.
 */
#include "shell/Regneark.h"

#include "data/Record.h"
#include "platform/Desktop.h"
#include "platform/FileDialogs.h"
#include "platform/ProgramLauncher.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PathMap.h"
#include "platform/core/WriteProbe.h"
#include "shell/Globals.h"

#include <QFileInfo>
#include <QUrl>

namespace eira::shell {

namespace {

const QString warning = QStringLiteral("Advarsel!");

// The probe of a chosen name, and the warning when it cannot be written.
bool mayWrite(const QString& name)
{
    const platform::WriteProbe probe = platform::WriteProbe::of(name);
    // A file in use or closed to the user gets the hint that it may be open already; other
    // failures leave the switch and show the probe's own error text.
    switch (probe.result) {
    case platform::WriteProbe::Result::Writable:
        return true;
    case platform::WriteProbe::Result::InUse:
    case platform::WriteProbe::Result::AccessDenied:
        platform::messages().ask(
            QStringLiteral("Ingen tilgang til %1!|Fila kan allerede være åpen. ").arg(name), warning,
            platform::MessageIcon::Exclamation);
        return false;
    case platform::WriteProbe::Result::Failed:
        break;
    }
    platform::messages().ask(
        QStringLiteral("Ingen tilgang til %1!|Feil: %2").arg(name, probe.error.trimmed()), warning,
        platform::MessageIcon::Exclamation);
    return false;
}

// Matches "liste.xls" and "LISTE.XLS" but not "liste.xlsx", so the x is never added twice.
bool hasOldExtension(const QString& name)
{
    return name.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive);
}

} // namespace

// False has two meanings: after a cancelled dialog both names are untouched, after a failed probe
// they already hold the new choice.
bool Velg_fil(const QString& filter, QString& fileName)
{
    const QString proposed = platform::PathMap::workstation().toLocal(data::Record::clipText(fileName));
    const std::optional<QString> chosen =
        platform::fileDialogs().chooseSaveFile(QStringLiteral("Velg file"), filter, proposed);
    if (!chosen)
        return false;
    fileName = *chosen;
    glo().Filnavn = *chosen;
    return mayWrite(data::Record::clipText(*chosen));
}

std::unique_ptr<Regneark> Regneark_aapne(const QString& program, QString& fileName)
{
    const QString filter = QStringLiteral("Excelfiler|*.xlsx|Alle filer|*.*");
    // An old proposal is renewed before the dialog shows it: "liste.xls" is offered as
    // "liste.xlsx".
    if (hasOldExtension(data::Record::clipText(fileName)))
        fileName = data::Record::clipText(fileName) + QLatin1Char('x');
    // A new round starts when the user declines to replace a file or wants to retry a name that is
    // too long, and the dialog then proposes the name from the last round. Cancelling, Abort and a
    // file that cannot be written end with null.
    for (;;) {
        if (!Velg_fil(filter, fileName))
            return nullptr;
        QString name = data::Record::clipText(fileName);
        // The user can still pick an .xls name. Velg_fil has then probed that name and not the one
        // to be written, so the question about replacing and the probe are made here for the new
        // name.
        if (hasOldExtension(name)) {
            name += QLatin1Char('x');
            fileName = name;
            glo().Filnavn = name;
            platform::messages().ask(
                QStringLiteral("Regneark lagres i formatet .xlsx.|Arbeidsboka lagres som %1").arg(name),
                QStringLiteral("Regneark"), platform::MessageIcon::Information);
            // Only answer 1, Yes, goes on; the second button, No, is the default, so an existing
            // file is not replaced by a hasty key press.
            if (QFileInfo::exists(name) &&
                platform::messages().ask(QStringLiteral("%1 finnes allerede.|Vil du erstatte den?").arg(name),
                                         QStringLiteral("Velg file"), platform::MessageIcon::Question,
                                         platform::Buttons::YesNo, 2) != 1)
                continue;
            if (!mayWrite(name))
                return nullptr;
        }
        // The whole path counts, not just the last part: 79 characters pass, 80 bring up the box.
        if (name.size() < 80)
            return std::make_unique<Regneark>(name, program);
        const int answer = platform::messages().ask(
            QStringLiteral(
                "Filnavnet har %1 karakterer.|Windows har en begrensning for denne funksjonen ved at "
                "|filnavnet kan ikke være lenger enn 79 karakterer!")
                .arg(name.size(), 3),
            QStringLiteral("For langt filnavn"), platform::MessageIcon::Exclamation,
            platform::Buttons::AbortRetry);
        if (answer == 1)
            return nullptr;
    }
}

bool Regneark_lukk(Regneark& regneark, bool save)
{
    // Written before anything else, so that no program is started on a workbook that failed to
    // save.
    const platform::WorkbookSession::WriteResult written = regneark.write();
    if (!written.ok) {
        platform::messages().ask(
            QStringLiteral("Regnearket %1 ble ikke lagret!|Feil: %2").arg(regneark.fileName(), written.error),
            warning, platform::MessageIcon::Exclamation);
        return false;
    }
    if (save)
        return true;
    const QFileInfo book(regneark.fileName());
    const QFileInfo program(
        platform::PathMap::workstation().toLocal(data::Record::clipText(regneark.program())));
    // The named program is started only if it is an existing executable file. If the name is
    // blank, the file unfit or the start fails, the desktop opens the workbook instead.
    if (!regneark.program().trimmed().isEmpty() && program.isFile() && program.isExecutable() &&
        platform::launcher().start(
            {program.absoluteFilePath(), {book.absoluteFilePath()}, book.absolutePath()}))
        return true;
    platform::desktop().open(QUrl::fromLocalFile(book.absoluteFilePath()));
    // True tells that the workbook was written; whether the desktop managed to open it is not part
    // of the answer.
    return true;
}

} // namespace eira::shell
