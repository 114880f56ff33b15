#include "property/PropertyProcedures.h"

#include "property/Buildings.h"
#include "property/Drawings.h"
#include "ui/ProcedureRegistry.h"

namespace eira::property {

void registerPropertyProcedures()
{
    ui::registerProcedure(ui::ProcedureId::FormBygning, FormBygning);
    ui::registerProcedure(ui::ProcedureId::BrowTegninger, BrowTegninger);
    ui::registerProcedure(ui::ProcedureId::FormTegning, FormTegning);
    ui::registerProcedure(ui::ProcedureId::FormDokument, FormDokument);
}

} // namespace eira::property
