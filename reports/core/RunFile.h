#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace eira::reports {

// The run file the report engine reads: the report to print, the report variables that
// carry the caller's selections, and where the engine finds the data files.
inline constexpr const char* kRunFileName = "EiravoldingsRapport.ini";

// Where the runner writes the run file: in this process's private temporary directory,
// never in a directory other users share.
QString runFilePath();

// The values the runner writes, read at the moment of the call.
struct RunFileValues {
    QString library; // the report's own library, or the standard one when that is blank
    QString report;
    int copies = 1;
    QString customerDepartment;
    QString customerName;
    QString landlordNumber;
    int landlordVat = 0;
    QString tenantsTerm;
    QString year;
    QString fromProperty;
    QString toProperty;
    QString budgetAccount;
    QString ownership;
    QString fromTenant;
    QString toTenant;
    QString leaseYear;
    qint32 leaseNumber = 0;
    QString fromBuilding;
    QString toBuilding;
    QString responsibility;
    QString serialNumber;
    double index = 0;
    qint32 indexDate = 0;
    qint32 commonCosts = 0;
    QString leaseStatus;
    QString ident;
    QString caseWorkerFirstName;
    QString caseWorkerLastName;
    QString dataDirectory;
    QString sharedDirectory;
    QString assignmentDirectory;
};

// A key a caller hands the runner for the section "Variables".
struct RunVariable {
    enum Form { Plain, Quoted, Number };
    QString key;
    QString value;
    Form form = Plain;
};

struct RunFileKey {
    QString section;
    QString key;
    QString value; // as written
};

// The runner's keys in the order they are written.
std::vector<RunFileKey> runFileKeys(const RunFileValues& values);
// The value of a caller's variable as written.
QString runVariableText(const RunVariable& variable);

// Writes the runner's keys, then the caller's, into the run file at `path`; keys of
// earlier runs that neither writes stay. A link at the path is removed first, never
// written through. False, with the failure told to the user, when it cannot be written.
bool writeRunFile(const QString& path, const RunFileValues& values,
                  const std::vector<RunVariable>& callerVariables = {});

// The engine's arguments, one each: the run file, the printer and the preview switch.
// Blanks and quotes in a path or a printer's name stay inside their argument.
QStringList engineArguments(const QString& runFile, const QString& printer);
// The same as one line, for display: the program, "/I" and the run file, "/D" and the
// printer in quotes, "/W".
QString engineCommandLine(const QString& program, const QString& runFile, const QString& printer);

// The caller's variables waiting for the next run: a window that wants its own keys in
// the run file hands them over before it calls the runner, which takes them.
void handRunVariables(std::vector<RunVariable> variables);
std::vector<RunVariable> takeRunVariables();

} // namespace eira::reports
