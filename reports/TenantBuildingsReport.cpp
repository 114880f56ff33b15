/*
 * Runs the tenants report from its options window to the shown result. The window is awaited
 * first, then its answer and the shell's globals become one selection, from which a feed is made.
 * The same feed hands the report its rows and tells how far it has come, so the progress follows
 * the reading itself.
 */
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "reports/ReportShow.h"
#include "reports/ReportWindows.h"
#include "reports/core/ReportProcedureIds.h"
#include "reports/core/TenantBuildings.h"
#include "shell/Globals.h"
#include "ui/Layout.h"
#include "ui/ProcedureWindow.h"

#include <QCheckBox>
#include <QDate>
#include <QPointer>

namespace eira::reports {

namespace {

// "Rapportvalg" of the tenants report: whether the registered conditions are printed.
class TenantBuildingsOptions : public ui::ProcedureWindow {
public:
    explicit TenantBuildingsOptions(std::shared_ptr<ui::Context> context)
        : ProcedureWindow(context, reports::ids::Rapport03)
    {
        setWindowTitle(QStringLiteral("Rapportvalg"));
        conditions_ = new QCheckBox(QStringLiteral("Skriv ut registrerte tilstander"), this);
        const OkCancelRow buttons = okCancelRow(this, QStringLiteral("Avbryt"), [this] { accepted_ = true; });
        ui::layOut(this, ui::column({conditions_, buttons.row()}));
    }
    bool accepted() const { return accepted_; }
    bool conditions() const { return conditions_->isChecked(); }

private:
    QCheckBox* conditions_;
    // Stays false unless the OK action runs, so closing the window in another way counts as
    // cancelling.
    bool accepted_ = false;
};

} // namespace

QCoro::Task<> Rapport03(std::shared_ptr<ui::Context> context)
{
    QPointer<TenantBuildingsOptions> options = new TenantBuildingsOptions(context);
    co_await options->runModal();
    // The window may be destroyed while the coroutine waits; the QPointer is then null, which is
    // tested before the window is asked.
    if (!options || !options->accepted())
        co_return;
    using shell::glo;
    TenantBuildingsSelection selection;
    selection.conditions = options->conditions();
    selection.fromTenant = glo().Fra_leietaker.text();
    selection.toTenant = glo().Til_leietaker.text();
    selection.fromBuilding = glo().Fra_bygning_nr.text();
    selection.toBuilding = glo().Til_bygning_nr.text();
    selection.ownership = glo().Eierforhold.text();
    selection.leaseStatus = glo().Avtale_status.text();
    selection.leaseYear = glo().Aar.text();
    selection.leaseNumber = glo().Avtale_nr;
    selection.currentYear = QDate::currentDate().year();
    // Shared, because both the row function and the progress function below capture it: the feed
    // lives as long as either of them.
    auto feed = std::make_shared<TenantBuildingsFeed>(context->data(), selection);
    if (feed->refused())
        co_return; // told: no report of what could not be read
    ReportRun::NextRow next = [feed]() { return feed->next(); };
    const data::Record& dataset = data::DataLayer::currentDataset();
    QMap<QString, QString> variables;
    variables.insert(QStringLiteral("Kunde"), reportCustomerName(*context));
    // The label is the dataset's own word for tenants, with a colon added.
    variables.insert(QStringLiteral("Leietaker"), dataset.text(DAT::BETEGNELSE_LEIETAKERE).trimmed() + u':');
    variables.insert(QStringLiteral("Forvalter"), QStringLiteral("Sum: ") + dataset.text(DAT::DATASETT_NAVN));
    variables.insert(QStringLiteral("Utskrevet"), QDate::currentDate().toString(QStringLiteral("dd.MM.yy")));
    ReportDesign design = tenantBuildingsDesign();
    std::function<int()> percent = [feed] {
        // Multiplied before dividing, since whole-number division would otherwise give 0 until the
        // end: 50 of 200 leases gives 25. The divisor is at least 1, so a selection without leases
        // gives 0 instead of dividing by zero.
        return int(feed->leasesRead() * 100 / std::max<qint64>(1, feed->leaseCount()));
    };
    const std::optional<HtmlTexts> noHtml; // this report has no HTML pages
    const QString progressTitle = QStringLiteral("Lager rapport");
    co_await showReport(context, std::move(design), next, variables, noHtml, percent, progressTitle);
}

} // namespace eira::reports
