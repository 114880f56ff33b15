#pragma once

#include "ui/Context.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>

namespace eira::ui {

// A window that a procedure runs: it belongs to a context, names its
// procedure to the error manager while it is open, and tells its procedure
// when it has closed. Windows delete themselves when closed; what they leave
// for their caller stays in the context (the record buffers and the answer
// that the call returns, ui::call).
class ProcedureWindow : public QWidget {
    Q_OBJECT
public:
    ProcedureWindow(std::shared_ptr<Context> context, const QString& procedure, QWidget* parent = nullptr);
    ~ProcedureWindow() override;

    Context& context() { return *context_; }
    std::shared_ptr<Context> contextPointer() const { return context_; }
    QString procedure() const { return procedure_; }

    // Shows the window and waits until it closes.
    QCoro::Task<> run();
    // The same, with every other window of this context blocked meanwhile;
    // windows of other contexts go on working.
    QCoro::Task<> runModal();

signals:
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::shared_ptr<Context> context_;
    QString procedure_;
    QList<QPointer<QWidget>> blocked_;
    bool finished_ = false;
};

} // namespace eira::ui
