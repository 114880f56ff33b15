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
    g.Avtale_aar = selection.aar;
    if (selection.setsYear)
        g.Aar = selection.aar;
    g.Avtale_nr = selection.avtaleNr;
    g.Fra_bygning_nr = selection.bygningNr;
    g.Til_bygning_nr = selection.bygningNr;
    g.Fra_leietaker = selection.leietakerNr;
    g.Til_leietaker = selection.leietakerNr;
    [](QPointer<ui::ProcedureWindow> self) -> QCoro::Task<> {
        if (!self)
            co_return;
        auto keep = self->contextPointer();
        const ui::Callee reports = reports::ids::SelectRapport;
        co_await ui::call(keep, reports, ui::NoRequest);
    }(window);
}

} // namespace eira::lease
