#pragma once

#include "platform/core/ProcedureId.h"

#include <QString>

#include <optional>
#include <vector>

namespace eira::data {
class DataLayer;
class Record;
} // namespace eira::data

namespace eira::reports {

// The category tabs of the report list, in their order.
enum class ReportTab { Properties, Buildings, Leases, Log, Conditions, FdvObjects, Others };
inline constexpr int kReportTabs = 7;
QString reportTabTitle(ReportTab tab);

// Whether a report of this category is listed under the tab: "Andre" holds every
// category that has no tab of its own among E, B, L, T and F ("A", blank, and "Log").
bool listedUnder(ReportTab tab, const QString& category);
// Whether a report of this category is offered in the selection of `category`,
// compared over all four characters.
bool offeredFor(const QString& selectionCategory, const QString& category);

enum class ReportIcon { Spreadsheet, Document, Printer };
// A spreadsheet report by its kind of output, else a built-in report, else one of the engine's.
ReportIcon reportIcon(const data::Record& report);
const char* reportIconName(ReportIcon icon);

// The filter fields that lie under the report list's sheet.
enum class ReportField { Ownership, BuildingRange, LeaseStatus, TenantRange, Year, SecondYear };
// Whether the field is shown under the tab; none on the settings tab.
bool fieldShown(ReportTab tab, ReportField field, bool settingsTab = false);

// The list's designer button: the designer's program and the standard library both set.
bool listDesignerEnabled(const QString& designer, const QString& standardLibrary);
// The designer's arguments from the list: the standard library, one argument.
QStringList listDesignerArguments(const QString& standardLibrary);
// From the form: the report's own library, or the standard one when that is blank.
QStringList formDesignerArguments(const QString& library, const QString& standardLibrary);

// The built-in report of a dispatch name: upper-cased, trailing blanks aside, one of the nine.
std::optional<platform::ProcedureId> builtInReport(const QString& name);

struct BuiltInReport {
    const char* title;
    const char* category;
    const char* name;
    const char* ext;
    const char* comment;
};
const std::vector<BuiltInReport>& builtInReports();
// Stores the nine built-in reports in an empty report table, in one transaction;
// a table that holds any report is left alone. False when the write failed.
bool seedBuiltInReports(data::DataLayer& layer);

} // namespace eira::reports
