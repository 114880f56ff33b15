#include "lease/LeaseProcedures.h"

#include "lease/Customers.h"
#include "lease/core/LeaseProcedureIds.h"
#include "ui/ProcedureRegistry.h"

namespace eira::lease {

void registerLeaseProcedures()
{
    ui::registerProcedure(lease::ids::BrowKunde, BrowKunde);
    ui::registerProcedure(lease::ids::SelectKunde, SelectKunde);
}

} // namespace eira::lease
