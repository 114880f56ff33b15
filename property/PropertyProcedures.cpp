#include "property/PropertyProcedures.h"

#include "property/BuildingParts.h"
#include "property/Buildings.h"
#include "property/BuildingsList.h"
#include "property/CaseLog.h"
#include "property/Drawings.h"
#include "property/Properties.h"
#include "property/Rooms.h"
#include "ui/ProcedureRegistry.h"

namespace eira::property {

void registerPropertyProcedures()
{
    ui::registerProcedure(ui::ProcedureId::FormBygning, FormBygning);
    ui::registerProcedure(ui::ProcedureId::BrowTegninger, BrowTegninger);
    ui::registerProcedure(ui::ProcedureId::FormTegning, FormTegning);
    ui::registerProcedure(ui::ProcedureId::FormDokument, FormDokument);
    ui::registerProcedure(ui::ProcedureId::BrowBygninger, BrowBygninger);
    ui::registerProcedure(ui::ProcedureId::SelectBygninger, SelectBygninger);
    ui::registerProcedure(ui::ProcedureId::BrowEiendommer, BrowEiendommer);
    ui::registerProcedure(ui::ProcedureId::SelectEiendom, SelectEiendom);
    ui::registerProcedure(ui::ProcedureId::FormRom, FormRom);
    ui::registerProcedure(ui::ProcedureId::BrowRom, BrowRom);
    ui::registerProcedure(ui::ProcedureId::FormBygning_del, FormBygning_del);
    ui::registerProcedure(ui::ProcedureId::BrowLog, BrowLog);
    ui::registerProcedure(ui::ProcedureId::SelectLog, SelectLog);
    ui::registerProcedure(ui::ProcedureId::FormLog, FormLog);
}

} // namespace eira::property
