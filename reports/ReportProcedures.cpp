#include "reports/ReportProcedures.h"

#include "ui/ProcedureRegistry.h"

namespace eira::reports {

void registerReportProcedures() {}

} // namespace eira::reports
