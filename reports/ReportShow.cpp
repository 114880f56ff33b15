/*
 * Feeds a report's rows through a ReportRun while a progress window is up, cuts the result into
 * pages and shows them in the preview. showReport awaits layOutReport, whose null result means
 * that the user cancelled or that a read was refused, and opens the preview only when there is a
 * layout. The row loop gives the event loop a turn at intervals, which is when the progress window
 * can repaint and take a click. Two helpers serve the reports' own small windows: a button row and
 * the customer's name.
 */
#include "reports/ReportShow.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "reports/BandLayout.h"
#include "reports/ReportPreview.h"
#include "shell/Globals.h"
#include "ui/Layout.h"
#include "ui/ProcedureId.h"
#include "ui/ProcedureWindow.h"

#include <QCoroTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <optional>

namespace eira::reports {

// A window that only this file opens, by its function: its procedure names it to the error manager.
constexpr ui::ProcedureId kLager_rapport{"Lager_rapport"};

namespace {

// "Lager rapport...": how far the report has come, and "Avbryt".
class ReportProgress : public ui::ProcedureWindow {
public:
    ReportProgress(std::shared_ptr<ui::Context> context, const QString& title)
        : ProcedureWindow(std::move(context), kLager_rapport)
    {
        setWindowTitle(title.isEmpty() ? QStringLiteral("Lager rapport...") : title);
        auto* text = new QLabel(QStringLiteral("Lager rapport"), this);
        bar_ = new QProgressBar(this);
        // A range of 0 to 0 makes the bar a busy indicator, which it stays until told() gets a
        // first percentage.
        bar_->setRange(0, 0);
        auto* cancel = new QPushButton(QStringLiteral("Avbryt"), this);
        ui::layOut(this, ui::column({text, bar_, {cancel, 0, Qt::AlignRight}}));
        connect(cancel, &QPushButton::clicked, this, [this] {
            cancelled_ = true;
            close();
        });
        resize(320, sizeHint().height());
    }
    bool cancelled() const { return cancelled_; }
    // How far through its records the report has come, as a percentage, when it knows.
    void told(std::optional<int> percent)
    {
        // With no percentage the bar stays as it is. The clamp matters because QProgressBar
        // ignores a value outside its range: 104 is shown as 100 instead of being dropped.
        if (percent) {
            bar_->setRange(0, 100);
            bar_->setValue(std::clamp(*percent, 0, 100));
        }
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Closed by the user, it cancels as "Avbryt" does.
        if (!finished_)
            cancelled_ = true;
        ProcedureWindow::closeEvent(event);
    }

public:
    void finish()
    {
        // Set before close(), so that closeEvent() does not take the end of the work for a cancel.
        finished_ = true;
        close();
    }

private:
    QProgressBar* bar_;
    bool cancelled_ = false;
    bool finished_ = false;
};

} // namespace

OkCancelRow okCancelRow(QWidget* window, const QString& cancelText, std::function<void()> accepted)
{
    auto* ok = new QPushButton(QStringLiteral("OK"), window);
    ok->setDefault(true);
    auto* cancel = new QPushButton(cancelText, window);
    // accepted() runs before close(), while the window's fields can still be read.
    QObject::connect(ok, &QPushButton::clicked, window, [window, accepted = std::move(accepted)] {
        accepted();
        window->close();
    });
    QObject::connect(cancel, &QPushButton::clicked, window, &QWidget::close);
    return {ok, cancel};
}

QString reportCustomerName(ui::Context& context)
{
    // Works in the context's own Kunder buffer and leaves it cleared, so a customer that a caller
    // had loaded there is gone afterwards. The name is copied out before the clearing.
    data::FileManager& file = context.data().file(Tables::Kunder);
    file.record().clear();
    file.record().set(KUN::KUNDE_NR, data::DataLayer::currentDataset().text(DAT::KUNDE_NR));
    const QString name = file.tryFetch(KUN::KUNDER_KEY) ? file.record().text(KUN::NAVN) : QString();
    file.record().clear();
    return name;
}

QCoro::Task<std::shared_ptr<const BandLayout>>
layOutReport(std::shared_ptr<ui::Context> context, ReportDesign design, ReportRun::NextRow next,
             QMap<QString, QString> variables, std::function<int()> percentDone, QString progressTitle)
{
    // Rows that could not all be read (told) make no report: what was read is not the data.
    const quint64 refused = context->data().refusedReads();
    QPointer<ReportProgress> progress = new ReportProgress(context, progressTitle);
    progress->show();
    ReportRun run(design);
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        run.setVariable(it.key(), it.value());
    run.begin();
    // The QPointer turns null if the window is destroyed, and that counts as a cancel too.
    const auto cancelled = [&progress] { return !progress || progress->cancelled(); };
    while (std::optional<ReportRow> row = next()) {
        // The first refused read ends the run, rather than telling it again for every row after it.
        if (context->data().refusedReads() != refused)
            break;
        run.add(*row);
        // A report of 450 rows pauses after rows 200 and 400; pausing at each row would cost a
        // turn of the event loop every time.
        if (run.rowsAdded() % 200 == 0) {
            progress->told(percentDone ? std::optional<int>(percentDone()) : std::nullopt);
            // The user may press "Avbryt" between rows.
            const auto pause = std::chrono::milliseconds(0);
            co_await QCoro::sleepFor(pause);
            if (cancelled())
                co_return std::shared_ptr<const BandLayout>();
        }
    }
    // One more turn of the event loop catches an "Avbryt" pressed since the last pause. For a
    // report of fewer than 200 rows it is the only such turn.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (cancelled())
        co_return std::shared_ptr<const BandLayout>();
    // Also catches a refused read that made next() return nothing, which ends the loop without
    // passing the check inside it.
    if (context->data().refusedReads() != refused) {
        progress->finish();
        co_return std::shared_ptr<const BandLayout>();
    }
    auto layout = std::make_shared<const BandLayout>(std::make_shared<const BandStream>(run.finish()),
                                                     shell::glo().Pageno);
    progress->finish();
    co_return layout;
}

QCoro::Task<bool> showReport(std::shared_ptr<ui::Context> context, ReportDesign design,
                             ReportRun::NextRow next, QMap<QString, QString> variables,
                             std::optional<HtmlTexts> html, std::function<int()> percentDone,
                             QString progressTitle)
{
    // The context is copied and `html` held back, because both are needed for the preview after
    // this await.
    const std::shared_ptr<const BandLayout> layout =
        co_await layOutReport(context, std::move(design), std::move(next), std::move(variables),
                              std::move(percentDone), std::move(progressTitle));
    if (!layout)
        co_return false;
    auto* preview = new ReportPreview(context, layout, std::move(html));
    co_await preview->runModal();
    co_return true;
}

} // namespace eira::reports
