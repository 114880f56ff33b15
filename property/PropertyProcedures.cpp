#include "property/PropertyProcedures.h"

#include "property/Buildings.h"
#include "property/Properties.h"
#include "ui/ProcedureRegistry.h"

namespace eira::property {

void registerPropertyProcedures()
{
    ui::registerProcedure(ui::ProcedureId::FormBygning, FormBygning);
    ui::registerProcedure(ui::ProcedureId::BrowEiendommer, BrowEiendommer);
    ui::registerProcedure(ui::ProcedureId::SelectEiendom, SelectEiendom);
}

} // namespace eira::property
