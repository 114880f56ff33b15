/*
 * Ties the procedures of the lease library to their ids, so the shell and other windows can start
 * them through the registry without including their headers. It keeps no state of its own: one
 * call hands over the functions, and each runs later on the context its caller gives it.
 */
#include "lease/LeaseProcedures.h"

#include "lease/ContractParties.h"
#include "lease/Customers.h"
#include "lease/Husleier.h"
#include "lease/Indexes.h"
#include "lease/InvoiceTexts.h"
#include "lease/LeaseForm.h"
#include "lease/LeaseList.h"
#include "lease/LeaseObjects.h"
#include "lease/Tenants.h"
#include "lease/core/LeaseProcedureIds.h"
#include "ui/ProcedureRegistry.h"

namespace eira::lease {

// Has to run before lease windows open. The rooms tab of FormLeieObjekt, for one, asks whether
// FormLeieavtale_rom is available while it is being built, and does not ask again.
void registerLeaseProcedures()
{
    ui::registerProcedure(lease::ids::BrowKunde, BrowKunde);
    ui::registerProcedure(lease::ids::SelectKunde, SelectKunde);
    ui::registerProcedure(lease::ids::BrowIndeks_type, BrowIndeks_type);
    ui::registerProcedure(lease::ids::BrowIndeks, BrowIndeks);
    ui::registerProcedure(lease::ids::BrowFaktura_tekster, BrowFaktura_tekster);
    ui::registerProcedure(lease::ids::BrowAvtalepart, BrowAvtalepart);
    ui::registerProcedure(lease::ids::BrowLeietakere, BrowLeietakere);
    ui::registerProcedure(lease::ids::FormLeietakere, FormLeietakere);
    ui::registerProcedure(lease::ids::SelectLeietakere, SelectLeietakere);
    ui::registerProcedure(lease::ids::SelectLeieavtaler, SelectLeieavtaler);
    ui::registerProcedure(lease::ids::SelectLeietaker_bygning, SelectLeietaker_bygning);
    ui::registerProcedure(lease::ids::FormLeieavtale_rom, FormLeieavtale_rom);
    ui::registerProcedure(lease::ids::FormLeieavtale, FormLeieavtale);
    ui::registerProcedure(lease::ids::FormLeieObjekt, FormLeieObjekt);
    ui::registerProcedure(lease::ids::BrowHusleier, BrowHusleier);
    ui::registerProcedure(lease::ids::BrowLeieavtaler, BrowLeieavtaler);
}

} // namespace eira::lease
