#include "property/PropertyProcedures.h"

#include "property/Buildings.h"
#include "property/BuildingsList.h"
#include "ui/ProcedureRegistry.h"

namespace eira::property {

void registerPropertyProcedures()
{
    ui::registerProcedure(ui::ProcedureId::FormBygning, FormBygning);
    ui::registerProcedure(ui::ProcedureId::BrowBygninger, BrowBygninger);
    ui::registerProcedure(ui::ProcedureId::SelectBygninger, SelectBygninger);
}

} // namespace eira::property
