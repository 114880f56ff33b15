/*
 * Ties the procedure ids of the reports and imports to the functions that carry them out, so that
 * they can be reached by id through the registry in ui. It is one plain list that keeps no state
 * of its own. A further procedure needs an id, the header that declares its function, and a line
 * in the list.
 */
#include "reports/ReportProcedures.h"

#include "reports/GabImport.h"
#include "reports/Import.h"
#include "reports/ImportForms.h"
#include "reports/MergeReports.h"
#include "reports/QuarterlyBasisReport.h"
#include "reports/RegulatedInstalmentsReport.h"
#include "reports/ReportRunner.h"
#include "reports/ReportWindows.h"
#include "reports/core/ReportProcedureIds.h"
#include "ui/ProcedureRegistry.h"

namespace eira::reports {

void registerReportProcedures()
{
    // The functions are handed over, not called, so registering opens no window and runs no report
    // or import.
    ui::registerProcedure(ids::BrowRapport, BrowRapport);
    ui::registerProcedure(ids::SelectRapport, SelectRapport);
    ui::registerProcedure(ids::FormRapport, FormRapport);
    ui::registerProcedure(ids::Kjor_rapport, Kjor_rapport);
    ui::registerProcedure(ids::Velg_Rapport_dato, Velg_Rapport_dato);
    ui::registerProcedure(ids::GABImport, GABImport);
    ui::registerProcedure(ids::Import, Import);
    ui::registerProcedure(ids::Form_Import, Form_Import);
    ui::registerProcedure(ids::BrowImport_mal, BrowImport_mal);
    ui::registerProcedure(ids::FormImport_mal, FormImport_mal);
    ui::registerProcedure(ids::Rapport08, Rapport08);
    ui::registerProcedure(ids::Rapport09, Rapport09);
    ui::registerProcedure(ids::Rapport10, Rapport10);
    ui::registerProcedure(ids::Rapport01, Rapport01);
    ui::registerProcedure(ids::Rapport02, Rapport02);
    ui::registerProcedure(ids::Rapport03, Rapport03);
    ui::registerProcedure(ids::Rapport05, Rapport05);
    ui::registerProcedure(ids::Rapport06, Rapport06);
    ui::registerProcedure(ids::Rapport07, Rapport07);
}

} // namespace eira::reports
