/*
 * Runs the registration functions of the shell and the window libraries in turn.
 */
#include "app/Registration.h"

#include "fdv/FdvProcedures.h"
#include "lease/LeaseProcedures.h"
#include "property/PropertyProcedures.h"
#include "reports/ReportProcedures.h"
#include "shell/Procedures.h"

namespace eira::app {

// Must run before the deadline checks, which pass over any kind whose list is unregistered.
void registerAllProcedures()
{
    shell::registerShellProcedures();
    lease::registerLeaseProcedures();
    property::registerPropertyProcedures();
    fdv::registerFdvProcedures();
    reports::registerReportProcedures();
}

} // namespace eira::app
