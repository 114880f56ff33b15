#include "ui/ProcedureWindow.h"

#include "data/ErrorManager.h"
#include "ui/Icons.h"

#include <QCloseEvent>
#include <QCoroSignal>

namespace eira::ui {

ProcedureWindow::ProcedureWindow(std::shared_ptr<Context> context, const QString& procedure, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), procedure_(procedure)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The program's icon until the window names its own; a sub-window of the
    // main window would show the toolkit's instead.
    setWindowIcon(Icons::program());
    context_->addWindow(this);
    data::ErrorManager::instance().registerProcedure(procedure_);
}

ProcedureWindow::~ProcedureWindow()
{
    if (!finished_) {
        finished_ = true;
        data::ErrorManager::instance().unregisterProcedure(procedure_);
        context_->removeWindow(this);
        emit finished();
    }
}

void ProcedureWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted() || finished_)
        return;
    finished_ = true;
    data::ErrorManager::instance().unregisterProcedure(procedure_);
    context_->removeWindow(this);
    for (const auto& w : blocked_) {
        if (!w)
            continue;
        const int depth = w->property("eiraBlocked").toInt() - 1;
        w->setProperty("eiraBlocked", depth);
        if (depth <= 0)
            w->setEnabled(true);
    }
    emit finished();
}

QCoro::Task<> ProcedureWindow::run()
{
    QPointer<ProcedureWindow> self(this);
    auto keep = context_; // the context outlives the window's last signal
    showWindow(this);
    if (self && !finished_)
        co_await qCoro(this, &ProcedureWindow::finished);
}

QCoro::Task<> ProcedureWindow::runModal()
{
    for (QWidget* w : context_->windows()) {
        // Lists inside this window (the tabs of a form) belong to it, not to its caller.
        if (w == this || isAncestorOf(w))
            continue;
        w->setProperty("eiraBlocked", w->property("eiraBlocked").toInt() + 1);
        w->setEnabled(false);
        blocked_.append(w);
    }
    co_await run();
}

} // namespace eira::ui
