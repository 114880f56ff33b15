#include "ui/RunProgress.h"

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>

namespace eira::ui {

namespace {

// A progress bar counts in int; a run may count further.
int progressUnits(qint64 n)
{
    return int(std::clamp<qint64>(n, 0, qint64(1) << 30));
}

} // namespace

RunProgress::RunProgress(QWidget* parent, const QString& title, const QString& label)
    : dialog_(label, QStringLiteral("Avbryt"), 0, 1, parent)
{
    dialog_.setWindowTitle(title);
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(400);
    dialog_.setAutoReset(false);
    dialog_.setAutoClose(false);
    running_.start();
    wait_.emplace();
}

RunProgress::~RunProgress()
{
    finish();
}

bool RunProgress::tell(qint64 done, qint64 total, const QString& label)
{
    if (finished_)
        return !dialog_.wasCanceled();
    const bool last = total > 0 && done >= total;
    if (toldAt_ >= 0 && !last && running_.elapsed() - toldAt_ < 50)
        return !dialog_.wasCanceled();
    toldAt_ = running_.elapsed();
    dialog_.setMaximum(total > 0 ? progressUnits(total) : 0);
    if (!label.isEmpty())
        dialog_.setLabelText(label);
    dialog_.setValue(progressUnits(done));
    // A run whose end is not known gives the dialog nothing to estimate its own showing by.
    if (!dialog_.isVisible() && running_.elapsed() >= dialog_.minimumDuration())
        dialog_.show();
    QCoreApplication::processEvents();
    return !dialog_.wasCanceled();
}

void RunProgress::finish()
{
    if (finished_)
        return;
    finished_ = true;
    wait_.reset();
    dialog_.reset();
    dialog_.hide();
}

} // namespace eira::ui
