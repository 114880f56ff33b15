#include "lease/LeaseProcedures.h"

#include "lease/Customers.h"
#include "shell/Procedures.h"

namespace eira::lease {

void registerLeaseProcedures()
{
    shell::registerProcedure(QStringLiteral("BrowKunde"), BrowKunde);
    shell::registerProcedure(QStringLiteral("SelectKunde"), SelectKunde);
}

} // namespace eira::lease
