#include "app/Registration.h"

#include "lease/LeaseProcedures.h"
#include "shell/Procedures.h"

namespace eira::app {

void registerAllProcedures()
{
    shell::registerShellProcedures();
    lease::registerLeaseProcedures();
}

} // namespace eira::app
