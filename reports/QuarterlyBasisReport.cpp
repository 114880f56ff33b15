/*
 * Asks whether agreed leases count for the whole year, then fills a workbook with the quarterly
 * figures. The window and the coroutine share a Choice, which is prefilled from the ini file and
 * written back there after OK. The report date is asked for next, because the selection is read
 * from the globals that it sets. The rows are read last, inside the function handed to
 * finishReportWorkbook().
 */
#include "reports/QuarterlyBasisReport.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/Record.h"
#include "platform/core/ProfileFile.h"
#include "reports/OkCancelRow.h"
#include "reports/ReportWorkbook.h"
#include "reports/core/QuarterlyBasis.h"
#include "reports/core/ReportPeriod.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/Globals.h"
#include "shell/Regneark.h"
#include "shell/WorkstationSettings.h"
#include "ui/Call.h"
#include "ui/Icons.h"
#include "ui/Layout.h"
#include "ui/ProcedureWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace eira::reports {

namespace {

using shell::glo;

// "Grunnlag": whether agreed leases count for the whole year. The choice is
// the caller's once OK is pressed; Avbryt leaves it as it was.
class QuarterlyBasisWindow : public ui::ProcedureWindow {
public:
    // Shared with the coroutine, which reads it after the window has closed and so needs nothing
    // from the window itself.
    struct Choice {
        bool accepted = false;
        bool wholeYear = false;
    };

    QuarterlyBasisWindow(std::shared_ptr<ui::Context> context, std::shared_ptr<Choice> choice)
        : ProcedureWindow(std::move(context), reports::ids::Rapport07), choice_(std::move(choice))
    {
        setWindowTitle(QStringLiteral("Grunnlag"));
        auto* icon = new QLabel(this);
        icon->setPixmap(ui::Icons::get(u"info").pixmap(32, 32));
        icon->setAlignment(Qt::AlignTop);
        auto* text = new QLabel(
            QStringLiteral("Rapporten skirver data knyttet til reel leietid til regneark. Om det ønskes data "
                           "for hele året, for ikke oppsagte leieavtaler, sjekk av i boksen nedenfor."),
            this);
        text->setObjectName(QStringLiteral("info"));
        text->setWordWrap(true);
        text->setMinimumWidth(text->fontMetrics().averageCharWidth() * 48);
        wholeYear_ =
            new QCheckBox(QStringLiteral("Beregn ut fra at inngåtte avtaler løper ut hele året"), this);
        // The object name is the same key the setting is kept under in the ini file.
        wholeYear_->setObjectName(wholeYearKey());
        wholeYear_->setChecked(choice_->wholeYear);
        const OkCancelRow buttons = okCancelRow(this);
        ui::layOut(this, ui::column({ui::row({icon, {text, 1}}), wholeYear_, buttons.row()}));
        // Both values are set before close(), since closing lets the waiting coroutine go on and
        // read them.
        connect(buttons.ok, &QPushButton::clicked, this, [this] {
            choice_->accepted = true;
            choice_->wholeYear = wholeYear_->isChecked();
            close();
        });
    }

private:
    std::shared_ptr<Choice> choice_;
    QCheckBox* wholeYear_;
};

} // namespace

QCoro::Task<> Rapport07(std::shared_ptr<ui::Context> context)
{
    const QString ini = shell::WorkstationSettings().eiravoldingIni();
    auto choice = std::make_shared<QuarterlyBasisWindow::Choice>();
    // The box opens as it was left at the last OK.
    choice->wholeYear = keptWholeYear(ini);
    auto* window = new QuarterlyBasisWindow(context, choice);
    co_await window->runModal();
    if (!choice->accepted)
        co_return;
    // Saved before the date and the workbook are asked for, so the choice is kept even if no
    // workbook is opened.
    platform::ProfileFile::put(ini, wholeYearSection(), wholeYearKey(),
                               choice->wholeYear ? QStringLiteral("1") : QStringLiteral("0"));

    const ui::Callee reportDate(ids::Velg_Rapport_dato);
    co_await ui::call(context, reportDate, ui::NoRequest);

    const std::unique_ptr<shell::Regneark> book =
        openReportWorkbook(QStringLiteral("Leieavtaler_kvartal"), QStringLiteral("Leieavtaler_kvartal"));
    if (!book)
        co_return;

    QuarterlySelection s;
    // Assigns just the base part of the selection; the fields of QuarterlySelection itself are
    // filled one by one below.
    static_cast<LeaseReportSelection&>(s) = chosenLeaseReportSelection();
    s.wholeYear = choice->wholeYear;
    s.index = glo().Indeks;
    s.indexDate = glo().Indeks_dato;
    s.heading1 = data::DataLayer::currentDataset().text(DAT::DATASETT_HEADING1);
    s.heading2 = data::DataLayer::currentDataset().text(DAT::DATASETT_HEADING2);
    // The function borrows the workbook and the selection by reference, so it has to run before
    // this coroutine ends. It returns the number of leases, not the number of rows.
    finishReportWorkbook(
        context->data(), *book,
        [&] { return fillQuarterlySheet(*book, s, quarterlyRows(context->data(), s)).leases; },
        QStringLiteral(" Leieobjekter er skrevet"));
}

} // namespace eira::reports
