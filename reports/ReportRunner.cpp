/*
 * Prints the report held in the context's Rapport buffer and starts the external report programs.
 * Kjor_rapport first loads the customer and staff records, then branches on INTERN: a nonzero
 * value turns the report name into a registered procedure and awaits it, while zero writes a run
 * file and hands its path to the engine. The run file takes its values from those two buffers, the
 * Rapport record, the current dataset and the shell globals, so both fetches must come before
 * runValues. startReportProgram checks a program before launching it and tells the user what
 * stopped the start.
 */
#include "reports/ReportRunner.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "platform/ProgramLauncher.h"
#include "platform/core/MessageBox.h"
#include "reports/core/Reports.h"
#include "reports/core/RunFile.h"
#include "shell/Globals.h"
#include "ui/Call.h"
#include "ui/ProcedureRegistry.h"

#include <QDir>
#include <QFileInfo>

namespace eira::reports {

namespace {

using shell::glo;

// The record of `key` whose field holds `value` in the context's buffer; a cleared buffer
// when there is none.
void fetchOrClear(ui::Context& context, data::TableRef table, data::KeyRef key, data::FieldRef field,
                  const QString& value)
{
    // The value set after clear() is the key that tryFetch looks up. On a miss the buffer is
    // cleared again, because the bare key left in it would look like a record that was found.
    data::FileManager& file = context.data().file(table);
    file.record().clear();
    file.record().set(field, value);
    if (!file.tryFetch(key))
        file.record().clear();
}

// Fetches nothing itself: customer and staff are read from the buffers that Kjor_rapport has just
// filled, so a record that was not found there gives cleared fields here.
RunFileValues runValues(ui::Context& context)
{
    const data::Record& report = context.record(Tables::Rapport);
    const data::Record& dataset = data::DataLayer::currentDataset();
    const data::Record& customer = context.record(Tables::Kunder);
    const data::Record& staff = context.record(Tables::Medarbeidere);
    RunFileValues v;
    // A library field of nothing but spaces falls back to the standard library; any other text
    // goes in untrimmed.
    v.library = report.text(RAP::RAPPFILE).trimmed().isEmpty() ? glo().StandardRapportFile.text()
                                                               : report.text(RAP::RAPPFILE);
    v.report = report.text(RAP::RAPPORTNAVN);
    v.copies = glo().Kopier;
    v.customerDepartment = customer.text(KUN::AVDELING);
    v.customerName = customer.text(KUN::NAVN);
    v.landlordNumber = glo().Utleier_nr.text();
    v.landlordVat = glo().Utleier_MVA;
    v.tenantsTerm = dataset.text(DAT::BETEGNELSE_LEIETAKERE);
    v.year = glo().Aar.text();
    v.fromProperty = glo().Fra_eiendom.text();
    v.toProperty = glo().Til_eiendom.text();
    v.budgetAccount = glo().Budsjettkonto.text();
    v.ownership = glo().Eierforhold.text();
    v.fromTenant = glo().Fra_leietaker.text();
    v.toTenant = glo().Til_leietaker.text();
    v.leaseYear = glo().Avtale_aar.text();
    v.leaseNumber = glo().Avtale_nr;
    v.fromBuilding = glo().Fra_bygning_nr.text();
    v.toBuilding = glo().Til_bygning_nr.text();
    v.responsibility = glo().Ansvar.text();
    v.serialNumber = glo().Serienummer.text();
    v.index = glo().Indeks;
    v.indexDate = glo().Indeks_dato;
    v.commonCosts = glo().Felleskostnader;
    v.leaseStatus = glo().Avtale_status.text();
    v.ident = glo().Ident.text();
    v.caseWorkerFirstName = staff.text(MED::FORNAVN);
    v.caseWorkerLastName = staff.text(MED::ETTERNAVN);
    v.dataDirectory = dataset.text(DAT::DATAKATALOG);
    v.sharedDirectory = dataset.text(DAT::FELLESFILER);
    v.assignmentDirectory = dataset.text(DAT::OPPDRAGFILER);
    return v;
}

// A box of the runner's own says whose it is; the report list may not be the window in front.
const QString kRunnerTitle = QStringLiteral("Rapporter");

// The two-argument arg() fills both places in one pass, so a path that itself contains "%2" is not
// filled in a second time.
void refuseProgram(const QString& program, const QString& why)
{
    platform::messages().ask(QStringLiteral("Rapportgeneratoren kunne ikke startes:|%1|%2").arg(program, why),
                             kRunnerTitle, platform::MessageIcon::Exclamation);
}

} // namespace

bool startReportProgram(const QString& program, const QStringList& arguments)
{
    // Spaces around the path are dropped before the checks and the start, so a path of only spaces
    // counts as not named.
    const QString file = program.trimmed();
    if (file.isEmpty()) {
        platform::messages().ask(QStringLiteral("Programfil for rapportgeneratoren er ikke angitt.|"
                                                "Velg den under Innstillinger i Rapporter."),
                                 kRunnerTitle, platform::MessageIcon::Exclamation);
        return false;
    }
    // A directory exists too, so isFile() is what turns one away.
    const QFileInfo info(file);
    if (!info.exists() || !info.isFile()) {
        refuseProgram(file, QStringLiteral("Filen finnes ikke."));
        return false;
    }
    if (!info.isExecutable()) {
        refuseProgram(file, QStringLiteral("Filen kan ikke kjøres."));
        return false;
    }
    if (!platform::launcher().start({file, arguments, {}})) {
        refuseProgram(file, QStringLiteral("Programmet ville ikke starte."));
        return false;
    }
    return true;
}

QCoro::Task<> Kjor_rapport(std::shared_ptr<ui::Context> context)
{
    // Both buffers are filled before the branch, so a built-in report, which runs on this same
    // context, finds them loaded as well.
    fetchOrClear(*context, Tables::Kunder, KUN::KUNDER_KEY, KUN::KUNDE_NR,
                 data::DataLayer::currentDataset().text(DAT::KUNDE_NR));
    fetchOrClear(*context, Tables::Medarbeidere, MED::MEDARBEIDERE_KEY, MED::IDENT, glo().Ident.text());
    const data::Record& report = context->record(Tables::Rapport);
    if (report.number(RAP::INTERN) != 0) {
        // What a caller handed over is for the engine's run file only.
        takeRunVariables();
        const QString name = report.text(RAP::RAPPORTNAVN).trimmed();
        const std::optional<platform::ProcedureId> builtIn = builtInReport(report.text(RAP::RAPPORTNAVN));
        // Two different refusals: here the name matches no built-in report, below it matches one
        // whose procedure is not registered.
        if (!builtIn) {
            platform::messages().ask(
                QStringLiteral("Rapporten «%1» er ikke en av programmets innebygde rapporter.|"
                               "Ingenting er skrevet ut.")
                    .arg(name),
                kRunnerTitle, platform::MessageIcon::Exclamation);
        } else if (!ui::isRegistered(*builtIn)) {
            platform::messages().ask(
                QStringLiteral(
                    "Rapporten «%1» finnes ikke i denne versjonen av programmet.|Ingenting er skrevet ut.")
                    .arg(name),
                kRunnerTitle, platform::MessageIcon::Exclamation);
        } else {
            const ui::Callee callee(*builtIn);
            co_await ui::call(context, callee, ui::NoRequest);
        }
    } else {
        const QString runFile = runFilePath();
        // Taken before the path is checked, so a run that stops for want of a folder has still
        // taken what was handed over.
        const std::vector<RunVariable> handed = takeRunVariables();
        if (runFile.isEmpty()) {
            platform::messages().ask(QStringLiteral("Finner ingen mappe for midlertidige filer."),
                                     kRunnerTitle, platform::MessageIcon::Exclamation);
        } else if (writeRunFile(runFile, runValues(*context), handed)) {
            // Reached only when the run file has been written. The result is not looked at, since
            // startReportProgram has already told the user of a refusal.
            startReportProgram(glo().RappGenRunFile.text(),
                               engineArguments(runFile, glo().PrinterDevice.text()));
        }
    }
    // Runs after either branch; a blank program path leaves the current directory as it is.
    if (!glo().Path.text().trimmed().isEmpty())
        QDir::setCurrent(glo().Path.text().trimmed());
}

} // namespace eira::reports
