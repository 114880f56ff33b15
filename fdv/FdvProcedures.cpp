/*
 * Ties the ids of this library's procedures to the coroutines that run them. A caller that knows
 * an id needs no header of the window behind it, but the id must have been registered before it is
 * used. Lists, forms and the write-down run are entered in the same way.
 */
#include "fdv/FdvProcedures.h"

#include "fdv/Budgets.h"
#include "fdv/BuildingFdvObjects.h"
#include "fdv/CodeTables.h"
#include "fdv/Conditions.h"
#include "fdv/Contacts.h"
#include "fdv/FdvObjects.h"
#include "fdv/Investments.h"
#include "fdv/Measures.h"
#include "fdv/Orders.h"
#include "fdv/ServiceAgreements.h"
#include "fdv/Projects.h"
#include "fdv/StandardTexts.h"
#include "fdv/Suppliers.h"
#include "fdv/core/FdvProcedureIds.h"
#include "ui/ProcedureRegistry.h"

namespace eira::fdv {

void registerFdvProcedures()
{
    // In each line ids::X is the key and plain X the function of that name in this namespace. A
    // new window to be started by id needs a line here. FormFDV_objekt has none, since its list
    // opens it by its function.
    ui::registerProcedure(ids::BrowNS3453, BrowNS3453);
    ui::registerProcedure(ids::BrowNS3454, BrowNS3454);
    ui::registerProcedure(ids::BrowNS3457, BrowNS3457);
    ui::registerProcedure(ids::BrowNS3424, BrowNS3424);
    ui::registerProcedure(ids::BrowRisko_HMS, BrowRisko_HMS);
    ui::registerProcedure(ids::BrowStandardtekster, BrowStandardtekster);
    ui::registerProcedure(ids::BrowLeverand, BrowLeverand);
    ui::registerProcedure(ids::BrowForbindelser, BrowForbindelser);
    ui::registerProcedure(ids::BrowFDV_Objekt, BrowFDV_Objekt);
    ui::registerProcedure(ids::BrowFDV_ObjektBygning, BrowFDV_ObjektBygning);
    ui::registerProcedure(ids::FormBygning_FDV_objekt, FormBygning_FDV_objekt);
    ui::registerProcedure(ids::FormTilstand, FormTilstand);
    ui::registerProcedure(ids::FormTiltak, FormTiltak);
    ui::registerProcedure(ids::FormServiceavtale, FormServiceavtale);
    ui::registerProcedure(ids::FormPaalegg, FormPaalegg);
    ui::registerProcedure(ids::FormPaaleggtype, FormPaaleggtype);
    ui::registerProcedure(ids::BrowPaaleggstyper, BrowPaaleggstyper);
    ui::registerProcedure(ids::BrowServiceavtaler, BrowServiceavtaler);
    ui::registerProcedure(ids::BrowPaalegg, BrowPaalegg);
    ui::registerProcedure(ids::BrowBudsjett, BrowBudsjett);
    ui::registerProcedure(ids::FormInvestering, FormInvestering);
    ui::registerProcedure(ids::Avskrivning, Avskrivning);
    ui::registerProcedure(ids::BrowProsjekt, BrowProsjekt);
}

} // namespace eira::fdv
