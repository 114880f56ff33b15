/*
 * Runs the energy cost report from its questions to a filled workbook. A window edits the inputs
 * inside a Choice that it shares with the running procedure, which reads them once the window has
 * closed. An accepted choice is kept in the settings file, the report date is asked for, and the
 * workbook is opened before any costs are distributed. The selection is gathered from the global
 * values only after the date window, so that it is built from what they hold by then.
 */
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "reports/OkCancelRow.h"
#include "reports/ReportWindows.h"
#include "reports/ReportWorkbook.h"
#include "reports/core/CostDistribution.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/Globals.h"
#include "shell/WorkstationSettings.h"
#include "ui/Call.h"
#include "ui/EntryValidator.h"
#include "ui/FilterBinding.h"
#include "ui/Icons.h"
#include "ui/Layout.h"
#include "ui/ProcedureWindow.h"
#include "ui/TypedValue.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <limits>
#include <memory>

namespace eira::reports {

namespace {

using shell::glo;

// "Energiforbruk:": the costs to distribute, the a-konto rate and the whole-year flag, OK and Avbryt.
class CostInputsWindow : public ui::ProcedureWindow {
public:
    // Shared by the window and Rapport06(), so it is still there when the window is gone. accepted
    // stays false unless OK goes through, so closing the window in another way counts as a cancel.
    struct Choice {
        CostDistributionInputs inputs;
        bool accepted = false;
    };

    CostInputsWindow(std::shared_ptr<ui::Context> context, std::shared_ptr<Choice> choice)
        : ProcedureWindow(std::move(context), reports::ids::Rapport06), choice_(std::move(choice))
    {
        setWindowTitle(QStringLiteral("Energiforbruk:"));
        auto* group = new QGroupBox(QStringLiteral("Kostnader"), this);
        // The bindings below capture this reference and write straight into the shared inputs;
        // choice_ keeps them alive as long as the window.
        CostDistributionInputs& in = choice_->inputs;
        const ui::Binding<QVariant> costs{[&in] { return QVariant(qint64(in.costs)); },
                                          [&in](const QVariant& v) { in.costs = qint32(v.toLongLong()); }};
        // The range matches the 32-bit field that the setter narrows to, so a larger number is
        // refused instead of being cut off.
        costs_ = new ui::PictureEntry(QStringLiteral("@n-13."), costs, group,
                                      ui::EntryValidator::Range{double(std::numeric_limits<qint32>::min()),
                                                                double(std::numeric_limits<qint32>::max())});
        costs_->setObjectName(QStringLiteral("Kostnader_til_fordeling"));
        const ui::Binding<QVariant> aKonto{
            [&in] { return QVariant(qint64(in.onAccount)); },
            [&in](const QVariant& v) { in.onAccount = qint16(v.toLongLong()); }};
        // The a-konto field has 16 bits, so -32768 to 32767 is the limit, although the picture has
        // room for six digits.
        aKonto_ = new ui::PictureEntry(QStringLiteral("@n-6"), aKonto, group,
                                       ui::EntryValidator::Range{double(std::numeric_limits<qint16>::min()),
                                                                 double(std::numeric_limits<qint16>::max())});
        aKonto_->setObjectName(QStringLiteral("a_konto"));
        wholeYear_ =
            new QCheckBox(QStringLiteral("&Beregn ut fra at inngåtte avtaler løper ut hele året"), group);
        wholeYear_->setObjectName(QStringLiteral("Hele_aaret"));
        wholeYear_->setChecked(in.wholeYear);
        ui::layOut(group, ui::form({{QStringLiteral("&Kostnader til fordeling:"), costs_},
                                    {QStringLiteral("&Innbetalt à konto per m2:"), aKonto_},
                                    {wholeYear_}}));

        auto* info = new QLabel(this);
        info->setPixmap(ui::Icons::get(u"info").pixmap(16, 16));
        auto* note =
            new QLabel(QStringLiteral("Rapporten skirver data knyttet til reel leietid til regneark. Om det "
                                      "ønskes data for hele året, for ikke oppsagte leieavtaler, sjekk av i "
                                      "boksen nedenfor."),
                       this);
        note->setObjectName(QStringLiteral("informasjon"));
        note->setWordWrap(true);

        const OkCancelRow buttons = okCancelRow(this);
        ui::layOut(this, ui::column({ui::row({{info, 0, Qt::AlignTop}, {note, 1}}), group, buttons.row()}));
        connect(buttons.ok, &QPushButton::clicked, this, [this] { accept(); });
    }

private:
    void accept()
    {
        // A value the fields cannot hold stays on screen to be mended; nothing is kept or run.
        if (!costs_->takeOver() || !aKonto_->takeOver())
            return;
        // The check box has no binding, so its state is copied here; until OK it exists only on
        // screen.
        choice_->inputs.wholeYear = wholeYear_->isChecked();
        // Must be set before the window closes, because Rapport06() looks at it as soon as
        // runModal() is done.
        choice_->accepted = true;
        close();
    }

    std::shared_ptr<Choice> choice_;
    ui::PictureEntry* costs_;
    ui::PictureEntry* aKonto_;
    QCheckBox* wholeYear_;
};

CostDistributionSelection costSelection()
{
    CostDistributionSelection s;
    // Assigns only the part inherited from LeaseReportSelection; the building range and the
    // headings are filled in below.
    static_cast<LeaseReportSelection&>(s) = chosenLeaseReportSelection();
    s.fromBuilding = glo().Fra_bygning_nr.text();
    s.toBuilding = glo().Til_bygning_nr.text();
    s.heading1 = data::DataLayer::currentDataset().text(DAT::DATASETT_HEADING1);
    s.heading2 = data::DataLayer::currentDataset().text(DAT::DATASETT_HEADING2);
    return s;
}

} // namespace

QCoro::Task<> Rapport06(std::shared_ptr<ui::Context> context)
{
    const QString ini = shell::WorkstationSettings().eiravoldingIni();
    auto choice = std::make_shared<CostInputsWindow::Choice>();
    // The window opens with the values kept from an earlier run.
    choice->inputs = CostDistributionInputs::read(ini);
    auto* window = new CostInputsWindow(context, choice);
    co_await window->runModal();
    if (!choice->accepted)
        co_return;
    // Kept at once, so that the next run offers them even when this one goes no further.
    choice->inputs.keep(ini);

    const ui::Callee reportDate(ids::Velg_Rapport_dato);
    // No answer is looked at here: the report goes on once the call has finished.
    co_await ui::call(context, reportDate, ui::NoRequest);

    const std::unique_ptr<shell::Regneark> book =
        openReportWorkbook(QStringLiteral("Leieobjekter"), QStringLiteral("Leieobjekter"));
    // Without a workbook nothing is calculated, but the inputs have already been kept.
    if (!book)
        co_return;
    const CostDistributionSelection s = costSelection();
    const CostDistributionInputs inputs = choice->inputs;
    // The work is handed over as a function that returns the number of rows written. It refers to
    // local variables, so it must not be called after this procedure has ended.
    const std::function<qsizetype()> fill = [&context, &book, &s, &inputs] {
        // Only the whole-year flag goes into the distribution from the inputs; the sheet gets all
        // of them, amounts included.
        const CostDistribution distribution = costDistribution(context->data(), s, inputs.wholeYear);
        fillCostDistributionSheet(*book, s, inputs, distribution);
        return qsizetype(distribution.rows.size());
    };
    finishReportWorkbook(context->data(), *book, fill, QStringLiteral(" Leieobjekter er skrevet"));
}

} // namespace eira::reports
