/*
 * Pairs property procedure ids with the functions that run them, so a caller can start a window by
 * id without including its header.
 */
#include "property/PropertyProcedures.h"

#include "property/BuildingForm.h"
#include "property/BuildingParts.h"
#include "property/BuildingsWindow.h"
#include "property/CaseLog.h"
#include "property/Drawings.h"
#include "property/Properties.h"
#include "property/Rooms.h"
#include "property/core/PropertyProcedureIds.h"
#include "ui/ProcedureRegistry.h"

namespace eira::property {

void registerPropertyProcedures()
{
    // The id and the function share a name, so the `ids::` qualifier is what tells the two
    // arguments apart.
    ui::registerProcedure(property::ids::FormBygning, FormBygning);
    ui::registerProcedure(property::ids::BrowTegninger, BrowTegninger);
    ui::registerProcedure(property::ids::FormTegning, FormTegning);
    ui::registerProcedure(property::ids::FormDokument, FormDokument);
    ui::registerProcedure(property::ids::BrowBygninger, BrowBygninger);
    ui::registerProcedure(property::ids::SelectBygninger, SelectBygninger);
    ui::registerProcedure(property::ids::BrowEiendommer, BrowEiendommer);
    ui::registerProcedure(property::ids::SelectEiendom, SelectEiendom);
    // Takes its room from the caller's `Rom` buffer; for an insert, the building number must be
    // set there first.
    ui::registerProcedure(property::ids::FormRom, FormRom);
    // Lists the rooms of the building number in the `Rom` buffer, and starts at the room number
    // there unless it is blank.
    ui::registerProcedure(property::ids::BrowRom, BrowRom);
    ui::registerProcedure(property::ids::FormBygning_del, FormBygning_del);
    ui::registerProcedure(property::ids::BrowLog, BrowLog);
    ui::registerProcedure(property::ids::SelectLog, SelectLog);
    ui::registerProcedure(property::ids::FormLog, FormLog);
}

} // namespace eira::property
