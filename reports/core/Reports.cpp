/*
 * Holds the rules of the report list: which tab a report appears under, its icon, the filter
 * fields each tab shows, the designer's arguments and the built-in reports. Most functions are
 * plain lookups without shared state. The built-in table links two of them: seedBuiltInReports
 * writes its entries to the report table, and the dispatch names stored there are the ones
 * builtInReport turns back into procedure ids.
 */
#include "reports/core/Reports.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/Record.h"
#include "reports/core/ReportProcedureIds.h"

namespace eira::reports {

namespace {

QString clippedUpper(const QString& text)
{
    qsizetype end = text.size();
    // Only blanks at the end are dropped. A leading blank stays and keeps a name from matching in
    // builtInReport.
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end).toUpper();
}

} // namespace

QString reportTabTitle(ReportTab tab)
{
    switch (tab) {
    case ReportTab::Properties:
        return QStringLiteral("Eiendommer");
    case ReportTab::Buildings:
        return QStringLiteral("Bygninger");
    case ReportTab::Leases:
        return QStringLiteral("Leieavtaler");
    case ReportTab::Log:
        return QStringLiteral("Log");
    case ReportTab::Conditions:
        return QStringLiteral("Tilstand/Tiltak");
    case ReportTab::FdvObjects:
        return QStringLiteral("FDV-objekter");
    case ReportTab::Others:
        return QStringLiteral("Andre");
    }
    // Reached only by a value outside the enumeration; the switch has no default, so a compiler
    // can warn when a new tab is left out.
    return {};
}

bool listedUnder(ReportTab tab, const QString& category)
{
    // Categories are stored as typed: compared as the list's own tabs name them.
    const QString c = category.trimmed();
    switch (tab) {
    case ReportTab::Properties:
        return c == QLatin1String("E");
    case ReportTab::Buildings:
        return c == QLatin1String("B");
    case ReportTab::Leases:
        return c == QLatin1String("L");
    case ReportTab::Log:
        return c == QLatin1String("Log");
    case ReportTab::Conditions:
        return c == QLatin1String("T");
    case ReportTab::FdvObjects:
        return c == QLatin1String("F");
    case ReportTab::Others:
        // "Log" is not among the exclusions, so such a report is listed both here and under its
        // own tab. The comparison is case-sensitive: "e" counts as a category without a tab and
        // lands here.
        return c != QLatin1String("E") && c != QLatin1String("B") && c != QLatin1String("L") &&
               c != QLatin1String("T") && c != QLatin1String("F");
    }
    return false;
}

bool offeredFor(const QString& selectionCategory, const QString& category)
{
    // Both sides are padded or cut to four characters, so "E" equals "E   " and anything after the
    // fourth character is ignored. Unlike in listedUnder, a leading blank makes a difference.
    return selectionCategory.leftJustified(4, QLatin1Char(' '), true) ==
           category.leftJustified(4, QLatin1Char(' '), true);
}

ReportIcon reportIcon(const data::Record& report)
{
    // The output kind is tested first because a report can be both: "Kostnadsfordeling" is seeded
    // with INTERN 1 and "XLS" and gets the spreadsheet icon, while "Eiendomsoversikt", with a
    // blank EXT, gets the document icon.
    if (report.text(RAP::EXT).trimmed().toUpper() == QLatin1String("XLS"))
        return ReportIcon::Spreadsheet;
    if (report.number(RAP::INTERN) != 0)
        return ReportIcon::Document;
    return ReportIcon::Printer;
}

const char* reportIconName(ReportIcon icon)
{
    switch (icon) {
    case ReportIcon::Spreadsheet:
        return "Xls";
    case ReportIcon::Document:
        return "Dok";
    case ReportIcon::Printer:
        return "Print";
    }
    return "";
}

bool fieldShown(ReportTab tab, ReportField field, bool settingsTab)
{
    // Tested before the tab, so the tab passed along with settingsTab has no effect.
    if (settingsTab)
        return false;
    using F = ReportField;
    switch (tab) {
    case ReportTab::Properties:
        return field == F::Ownership || field == F::BuildingRange || field == F::LeaseStatus;
    case ReportTab::Buildings:
        return field == F::Ownership || field == F::BuildingRange || field == F::TenantRange;
    case ReportTab::Leases:
        return field == F::Year || field == F::BuildingRange || field == F::TenantRange ||
               field == F::LeaseStatus;
    case ReportTab::Log:
        return field == F::Year;
    case ReportTab::Conditions:
        return field == F::Ownership || field == F::TenantRange || field == F::SecondYear;
    case ReportTab::FdvObjects:
        return field == F::BuildingRange;
    case ReportTab::Others:
        return false;
    }
    return false;
}

bool listDesignerEnabled(const QString& designer, const QString& standardLibrary)
{
    // A path of blanks counts as not set, matching the trimming done when the arguments are built.
    return !designer.trimmed().isEmpty() && !standardLibrary.trimmed().isEmpty();
}

QStringList listDesignerArguments(const QString& standardLibrary)
{
    return {standardLibrary.trimmed()};
}

QStringList formDesignerArguments(const QString& library, const QString& standardLibrary)
{
    const QString own = library.trimmed();
    const QString chosen = own.isEmpty() ? standardLibrary.trimmed() : own;
    // With both libraries blank the list is empty, rather than holding one blank argument.
    if (chosen.isEmpty())
        return {};
    return {chosen};
}

std::optional<platform::ProcedureId> builtInReport(const QString& name)
{
    const QString upper = clippedUpper(name);
    const platform::ProcedureId table[] = {ids::Rapport01, ids::Rapport02, ids::Rapport03,
                                           ids::Rapport05, ids::Rapport06, ids::Rapport07,
                                           ids::Rapport08, ids::Rapport09, ids::Rapport10};
    // Both sides are upper-cased, so the stored "RAPPORT01" finds the id "Rapport01". The id's
    // name is converted with its explicit length and need not end in a null character.
    for (const platform::ProcedureId& id : table)
        if (upper == QString::fromLatin1(id.name().data(), qsizetype(id.name().size())).toUpper())
            return id;
    return std::nullopt;
}

const std::vector<BuiltInReport>& builtInReports()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid. A new
    // entry's name must also be in builtInReport's table, or it resolves to no procedure. The
    // category must be one that listedUnder knows, or the report falls under "Andre".
    static const std::vector<BuiltInReport> reports = {
        {"Eiendomsoversikt", "E", "RAPPORT01", "",
         "Eiendommene med bygninger, leietakere, tilstand og summer per eiendom."},
        {"Eiendomsoversikt med energidata", "E", "RAPPORT02", "",
         "Eiendomsoversikten med bygningenes energidata."},
        {"Leietakere med bygninger", "L", "RAPPORT03", "",
         "Leietakere og leieavtaler med de leide bygningene, arealer og kostnader."},
        {"Regulerte terminbeløp", "L", "RAPPORT05", "XLS",
         "Husleieterminer med indeksregulering, i regneark."},
        {"Kostnadsfordeling", "L", "RAPPORT06", "XLS",
         "Fordeling av energi- og fellesskostnader, i regneark."},
        {"Kvartalsgrunnlag", "L", "RAPPORT07", "XLS", "Grunnlag for kvartalsvis kostnadsleie, i regneark."},
        {"Flettefil leietakere", "L", "RAPPORT08", "",
         "Flettefil av leietakere og leieavtaler for brevfletting."},
        {"Husleie per bygning", "B", "RAPPORT09", "XLS",
         "Areal, kostnader og husleie per bygning, i regneark."},
        {"Flett adresser", "L", "RAPPORT10", "",
         "Adressefil med valgt skilletegn for de valgte leieavtalene."},
    };
    return reports;
}

bool seedBuiltInReports(data::DataLayer& layer)
{
    data::FileManager& file = layer.file(Tables::Rapport);
    // Only a list known to be empty is seeded: a refused count (told) adds nothing.
    const auto n = file.count(RAP::RAPPORTKEY);
    if (!n)
        return false;
    // A table that already holds reports counts as success, so calling this again is harmless and
    // does not bring back an entry the user has deleted while others remain.
    if (*n > 0)
        return true;
    if (!layer.beginRun({Tables::Rapport}))
        return false;
    bool ok = true;
    for (const BuiltInReport& r : builtInReports()) {
        // A new record is primed for each report before its fields are set. The first failure
        // leaves the loop instead of returning, so that the run begun above is still ended.
        if (file.prime() != data::Result::Ok) {
            ok = false;
            break;
        }
        data::Record& rec = file.record();
        // Title and comment are read as UTF-8 because they hold letters such as "ø"; the other
        // columns are plain ASCII.
        rec.set(RAP::RAPPORT, QString::fromUtf8(r.title));
        rec.set(RAP::RAPPKAT, QString::fromLatin1(r.category));
        rec.set(RAP::INTERN, 1);
        rec.set(RAP::EXT, QString::fromLatin1(r.ext));
        rec.set(RAP::RAPPORTNAVN, QString::fromLatin1(r.name));
        rec.set(RAP::KOMMENTAR, QString::fromUtf8(r.comment));
        if (file.insert() != data::Result::Ok) {
            ok = false;
            break;
        }
    }
    // endRun comes first in the expression so that it is called after a failure too; with the
    // operands swapped, a failed insert would leave the run open. The result is true only when all
    // inserts and the ending succeeded.
    return layer.endRun(ok) && ok;
}

} // namespace eira::reports
