/*
 * Copies a lease selection into the shared report values and then opens the report selection on
 * the window's context.
 */
#include "lease/LeaseReports.h"

#include "reports/core/ReportProcedureIds.h"
#include "shell/Globals.h"
#include "ui/Call.h"
#include "ui/ProcedureWindow.h"

#include <QPointer>

namespace eira::lease {

void printLeaseReport(ui::ProcedureWindow* window, const LeaseReportSelection& selection)
{
    shell::Globals& g = shell::glo();
    g.Rapportkategori = QStringLiteral("L");
    g.Avtale_aar = selection.leaseYear;
    if (selection.setsYear)
        g.Aar = selection.leaseYear;
    g.Avtale_nr = selection.leaseNumber;
    // The same number at both ends narrows the range to one building; the tenant range below works
    // likewise.
    g.Fra_bygning_nr = selection.buildingNumber;
    g.Til_bygning_nr = selection.buildingNumber;
    g.Fra_leietaker = selection.tenantNumber;
    g.Til_leietaker = selection.tenantNumber;
    // The window is a parameter, not a capture: parameters live in the coroutine's frame, while
    // captures would die with this temporary lambda.
    [](QPointer<ui::ProcedureWindow> self) -> QCoro::Task<> {
        if (!self)
            co_return;
        auto keep = self->contextPointer();
        const ui::Callee reports = reports::ids::SelectRapport;
        co_await ui::call(keep, reports, ui::NoRequest);
    }(window);
}

} // namespace eira::lease
