#include "reports/ReportProcedures.h"

#include "reports/GabImport.h"
#include "reports/core/ReportProcedureIds.h"

#include "ui/ProcedureRegistry.h"

namespace eira::reports {

void registerReportProcedures()
{
    ui::registerProcedure(ids::GABImport, GABImport);
}

} // namespace eira::reports
