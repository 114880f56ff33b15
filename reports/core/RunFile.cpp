/*
 * Builds the profile file that tells the report engine what to print, and the arguments that lead
 * the engine to it. The values are first turned into a list of section, key and finished text, and
 * the writer then sets that list over what the file at the path already holds, the caller's own
 * variables last. Those variables can wait in one list shared by the whole process, filled before
 * a run and emptied by whoever takes them.
 */
#include "reports/core/RunFile.h"

#include "platform/core/Decimal.h"
#include "platform/core/ProfileFile.h"
#include "platform/core/TempFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace eira::reports {

namespace {

// Cuts blanks at the end only: leading blanks, and tabs anywhere, stay. A text of nothing but
// blanks becomes empty.
QString clippedText(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

// A field at its full width between double quotes, its blanks kept.
QString quotedField(const QString& text, int width)
{
    // The last argument makes the width a limit as well: at width 4, "24" is padded with two
    // blanks and "20245" is cut to "2024". The text is padded before it is quoted, so the quotes
    // are not counted in the width.
    return platform::ProfileFile::quoted(text.leftJustified(width, QLatin1Char(' '), true));
}

QString numberText(qint64 n)
{
    return QString::number(n);
}

// Up to 15 significant digits with a decimal point, no exponent and no trailing point.
QString indexText(double value)
{
    // Infinity and NaN have no decimal form, so they are written as zero.
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // The trip through 15 digits drops the noise of binary fractions: 0.1 + 0.2 is held as
    // 0.30000000000000004 and becomes 0.3. Decimal then makes the text, as the 'g' format writes
    // large values with an exponent, such as 1e+20; that format is used only for a value Decimal
    // does not hold.
    const double rounded = QString::number(value, 'g', 15).toDouble();
    const platform::Decimal d = platform::Decimal::fromDouble(rounded);
    return d.isValid() ? d.toText(QLatin1Char('.')) : QString::number(rounded, 'g', 15);
}

// A directory with the separator its path uses after it.
QString directoryText(const QString& dir)
{
    const QString clipped = clippedText(dir);
    // A backslash is chosen only for a path that has backslashes and no slash: "C:\Data" gets "\",
    // while "C:/Data" and a path that mixes the two get "/".
    const QChar separator = clipped.contains(QLatin1Char('\\')) && !clipped.contains(QLatin1Char('/'))
                                ? QLatin1Char('\\')
                                : QLatin1Char('/');
    if (clipped.endsWith(separator))
        return clipped;
    return clipped + separator;
}

// Made at the first call and kept until the process ends. No lock guards it, so handing over and
// taking belong on the same thread.
std::vector<RunVariable>& pendingVariables()
{
    static std::vector<RunVariable> pending;
    return pending;
}

} // namespace

QString runFilePath()
{
    return platform::TempFiles::instance().filePath(QString::fromLatin1(kRunFileName));
}

// Reads nothing but the values passed in. Texts for the report variables are padded to the fixed
// width given beside each, while numbers go in bare or quoted as each key has it, so a new key
// must pick its form with care.
std::vector<RunFileKey> runFileKeys(const RunFileValues& v)
{
    const QString run = QStringLiteral("Run");
    const QString vars = QStringLiteral("Variables");
    const QString paths = QStringLiteral("Paths");
    const auto quoted = [](const QString& text) { return platform::ProfileFile::quoted(text); };
    const QString index = quoted(indexText(v.index));
    QString caseWorker =
        clippedText(v.caseWorkerFirstName) + QLatin1Char(' ') + clippedText(v.caseWorkerLastName);
    // Clipped once more because the joining blank is left over when the last name is empty. When
    // both names are empty nothing remains, and a single blank is written in their place.
    caseWorker = clippedText(caseWorker);
    if (caseWorker.isEmpty())
        caseWorker = QStringLiteral(" ");

    std::vector<RunFileKey> keys = {
        {run, QStringLiteral("LIBRARY"), clippedText(v.library)},
        {run, QStringLiteral("REPORT"), clippedText(v.report)},
        {run, QStringLiteral("COPIES"), numberText(v.copies)},
        {vars, QStringLiteral("Rpt:Avdelingsnavn"), quotedField(v.customerDepartment, 50)},
        {vars, QStringLiteral("Rpt:Navn"), quotedField(v.customerName, 50)},
        {vars, QStringLiteral("Rpt:Utleier_nr"), quotedField(v.landlordNumber, 15)},
        {vars, QStringLiteral("Rpt:Utleier_MVA"), quoted(numberText(v.landlordVat))},
        {vars, QStringLiteral("Rpt:Betegnelse_leietakere"), quotedField(v.tenantsTerm, 50)},
        {vars, QStringLiteral("Rpt:Aar"), quotedField(v.year, 4)},
        {vars, QStringLiteral("Rpt:Fra_eiendom"), quotedField(v.fromProperty, 20)},
        {vars, QStringLiteral("Rpt:Til_eiendom"), quotedField(v.toProperty, 20)},
        {vars, QStringLiteral("Rpt:Budsjettkonto"), quotedField(v.budgetAccount, 20)},
        {vars, QStringLiteral("Rpt:Eierforhold"), quotedField(v.ownership, 10)},
        {vars, QStringLiteral("Rpt:Fra_Leietaker"), quotedField(v.fromTenant, 15)},
        {vars, QStringLiteral("Rpt:Til_Leietaker"), quotedField(v.toTenant, 15)},
        {vars, QStringLiteral("Rpt:Avtale_Aar"), quotedField(v.leaseYear, 4)},
        {vars, QStringLiteral("Rpt:Avtale_Nr"), quoted(numberText(v.leaseNumber))},
        {vars, QStringLiteral("Rpt:Fra_bygning_nr"), quotedField(v.fromBuilding, 11)},
        {vars, QStringLiteral("Rpt:Til_bygning_nr"), quotedField(v.toBuilding, 11)},
        {vars, QStringLiteral("Rpt:Ansvar"), quotedField(v.responsibility, 20)},
        {vars, QStringLiteral("Rpt:Serienummer"), quotedField(v.serialNumber, 50)},
        {vars, QStringLiteral("Rpt:Indeks"), index},
        {vars, QStringLiteral("Rpt:Indeks_dato"), numberText(v.indexDate)},
        {vars, QStringLiteral("Rpt:Felleskostnader"), numberText(v.commonCosts)},
        {vars, QStringLiteral("Rpt:Avtale_status"), quotedField(v.leaseStatus, 20)},
        {vars, QStringLiteral("Rpt:Ident"), quotedField(v.ident, 10)},
        // Written again with the same value: the key keeps the place it was first given.
        {vars, QStringLiteral("Rpt:Indeks"), index},
        {vars, QStringLiteral("Rpt:Saksbehandler"), quoted(caseWorker)},
    };
    const QString data = directoryText(v.dataDirectory);
    const QString shared = directoryText(v.sharedDirectory);
    const QString assignments = directoryText(v.assignmentDirectory);
    // Points at the three directory texts above, which must outlive the loop below. The value of
    // each key is the directory alone, with its separator and without the file's name.
    const std::pair<const char*, const QString*> files[] = {
        {"*.TPS", &data},
        {"Postadresser.tps", &shared},
        {"Prosjekt.tps", &assignments},
        {"Oppdrag.tps", &assignments},
        {"Leverand.tps", &shared},
        {"Kommuner.tps", &shared},
        {"Indeks.tps", &shared},
        {"Ind_type.tps", &shared},
        {"Saksbehandler.tps", &data},
        {"Seksjon.tps", &shared},
        {"Avdeling.tps", &shared},
        {"NS3454.tps", &shared},
        {"NS3453.tps", &shared},
    };
    for (const auto& [file, dir] : files)
        keys.push_back({paths, QString::fromLatin1(file), *dir});
    return keys;
}

// For the value " 12 ", Quoted keeps both blanks inside the quotes, Number gives "12" and Plain
// gives " 12", as only the end is clipped.
QString runVariableText(const RunVariable& variable)
{
    switch (variable.form) {
    case RunVariable::Quoted:
        return platform::ProfileFile::quoted(variable.value);
    case RunVariable::Number:
        return variable.value.trimmed();
    case RunVariable::Plain:
        break;
    }
    return clippedText(variable.value);
}

bool writeRunFile(const QString& path, const RunFileValues& values,
                  const std::vector<RunVariable>& callerVariables)
{
    // The file is ours to rewrite, never a link planted to make us write elsewhere.
    const QFileInfo info(path);
    // Tested before the load, which would otherwise read through the link. Removing the path
    // deletes the link itself and leaves its target alone.
    if (info.isSymLink() && !QFile::remove(path)) {
        platform::ProfileFile::reportNotSaved(path,
                                              QStringLiteral("Filen er en lenke som ikke kan fjernes."));
        return false;
    }
    platform::ProfileFile file(path);
    if (!file.load())
        return false;
    // The keys are set on top of the loaded content, which is how keys from earlier runs survive.
    for (const RunFileKey& k : runFileKeys(values))
        file.setValue(k.section, k.key, k.value);
    // Set after the runner's keys, so a caller that uses one of their names, such as "Rpt:Aar",
    // replaces the runner's value.
    for (const RunVariable& v : callerVariables)
        file.setValue(QStringLiteral("Variables"), v.key, runVariableText(v));
    // A file that already holds these values is not written again. The test for existence makes
    // sure that a file not yet on disk is saved in any case.
    if (!file.isModified() && file.exists())
        return true;
    return file.save();
}

// Each switch and its value form one argument with no quotes added, since a list needs none: a
// printer "Office 2" gives "/DOffice 2".
QStringList engineArguments(const QString& runFile, const QString& printer)
{
    return {QStringLiteral("/I") + runFile, QStringLiteral("/D") + clippedText(printer),
            QStringLiteral("/W")};
}

// Only the printer is quoted. A blank in the program's or the run file's path looks like one
// between arguments, so this line is for reading and engineArguments is for starting the engine.
QString engineCommandLine(const QString& program, const QString& runFile, const QString& printer)
{
    return clippedText(program) + QStringLiteral(" /I") + runFile + QStringLiteral(" /D\"") +
           clippedText(printer) + QStringLiteral("\" /W");
}

// Replaces the whole list: variables handed over earlier and not yet taken are dropped, not joined
// with the new ones.
void handRunVariables(std::vector<RunVariable> variables)
{
    pendingVariables() = std::move(variables);
}

// Leaves an empty list behind, so that the variables serve one run and do not leak into the next.
std::vector<RunVariable> takeRunVariables()
{
    return std::exchange(pendingVariables(), {});
}

} // namespace eira::reports
