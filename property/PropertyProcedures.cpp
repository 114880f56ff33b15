#include "property/PropertyProcedures.h"

#include "property/Buildings.h"
#include "ui/ProcedureRegistry.h"

namespace eira::property {

void registerPropertyProcedures()
{
    ui::registerProcedure(ui::ProcedureId::FormBygning, FormBygning);
}

} // namespace eira::property
