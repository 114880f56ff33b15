#include "app/Registration.h"

#include "lease/LeaseProcedures.h"
#include "property/PropertyProcedures.h"
#include "shell/Procedures.h"

namespace eira::app {

void registerAllProcedures()
{
    shell::registerShellProcedures();
    lease::registerLeaseProcedures();
    property::registerPropertyProcedures();
}

} // namespace eira::app
