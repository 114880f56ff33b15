#pragma once

#include "reports/core/LeaseReportSelection.h"
#include "shell/Regneark.h"

#include <QString>

#include <functional>
#include <memory>

namespace eira::data {
class DataLayer;
}

namespace eira::reports {

// The leases the report list and the report date window chose (the shell's globals).
LeaseReportSelection chosenLeaseReportSelection();

// The workbook a spreadsheet report writes: the name last chosen for the report (its `key` in
// section "Regneark" of the workstation settings), else `baseName` in the dataset's documents
// directory with ".xlsx" (".xls" without Glo:Xlsx), confirmed by the user through
// Regneark_aapne and then kept under the key. Nothing when the user gives up.
std::unique_ptr<shell::Regneark> openReportWorkbook(const QString& key, const QString& baseName);

// Fills the workbook under the wait cursor (`fill` gives the number of rows it wrote), writes it and
// opens it for the user; a failed write is told and leaves any earlier file as it was. When rows were
// written, tells how many, right-aligned in three places, followed by `told`.
// Nothing is written when a read of `layer` failed while `fill` ran (told).
void finishReportWorkbook(data::DataLayer& layer, shell::Regneark& book,
                          const std::function<qsizetype()>& fill, const QString& told);

} // namespace eira::reports
