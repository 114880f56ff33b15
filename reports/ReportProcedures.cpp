#include "reports/ReportProcedures.h"

#include "reports/ReportRunner.h"
#include "reports/ReportWindows.h"
#include "reports/core/ReportProcedureIds.h"
#include "ui/ProcedureRegistry.h"

namespace eira::reports {

void registerReportProcedures()
{
    ui::registerProcedure(ids::BrowRapport, BrowRapport);
    ui::registerProcedure(ids::SelectRapport, SelectRapport);
    ui::registerProcedure(ids::FormRapport, FormRapport);
    ui::registerProcedure(ids::Kjor_rapport, Kjor_rapport);
    ui::registerProcedure(ids::Velg_Rapport_dato, Velg_Rapport_dato);
}

} // namespace eira::reports
