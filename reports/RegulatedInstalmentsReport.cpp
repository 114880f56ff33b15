/*
 * Fills a workbook with the regulated instalments of the chosen leases. The report date is asked
 * for first, since the selection is built from globals afterwards, and without a workbook nothing
 * is read.
 */
#include "reports/RegulatedInstalmentsReport.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "reports/ReportWorkbook.h"
#include "reports/core/RegulatedInstalments.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/Globals.h"
#include "ui/Call.h"

namespace eira::reports {

QCoro::Task<> Rapport05(std::shared_ptr<ui::Context> context)
{
    using shell::glo;
    const ui::Callee reportDate(ids::Velg_Rapport_dato);
    co_await ui::call(context, reportDate, ui::NoRequest);
    const std::unique_ptr<shell::Regneark> book =
        openReportWorkbook(QStringLiteral("Leieavtaler"), QStringLiteral("Leieavtaler"));
    if (!book)
        co_return;

    RegulatedInstalmentsSelection s;
    // Sets the base part alone; the index and headings follow below.
    static_cast<LeaseReportSelection&>(s) = chosenLeaseReportSelection();
    s.index = glo().Indeks;
    s.indexDate = glo().Indeks_dato;
    s.heading1 = data::DataLayer::currentDataset().text(DAT::DATASETT_HEADING1);
    s.heading2 = data::DataLayer::currentDataset().text(DAT::DATASETT_HEADING2);
    finishReportWorkbook(
        context->data(), *book,
        [&] {
            // The rows are read here, once finishReportWorkbook() calls the function, and their
            // number is the count it gets back.
            const std::vector<RegulatedInstalmentsRow> rows = regulatedInstalmentsRows(context->data(), s);
            fillRegulatedInstalmentsSheet(*book, s, rows);
            return qsizetype(rows.size());
        },
        QStringLiteral(" Leieobjekter er skrevet"));
}

} // namespace eira::reports
