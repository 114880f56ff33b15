#include "property/PropertyProcedures.h"

#include "property/BuildingParts.h"
#include "property/Buildings.h"
#include "property/Rooms.h"
#include "ui/ProcedureRegistry.h"

namespace eira::property {

void registerPropertyProcedures()
{
    ui::registerProcedure(ui::ProcedureId::FormBygning, FormBygning);
    ui::registerProcedure(ui::ProcedureId::FormRom, FormRom);
    ui::registerProcedure(ui::ProcedureId::BrowRom, BrowRom);
    ui::registerProcedure(ui::ProcedureId::FormBygning_del, FormBygning_del);
}

} // namespace eira::property
