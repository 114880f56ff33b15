#include "lease/LeaseProcedures.h"

#include "lease/Customers.h"
#include "ui/ProcedureRegistry.h"

namespace eira::lease {

void registerLeaseProcedures()
{
    ui::registerProcedure(ui::ProcedureId::BrowKunde, BrowKunde);
    ui::registerProcedure(ui::ProcedureId::SelectKunde, SelectKunde);
}

} // namespace eira::lease
