#pragma once

#include "ui/ProcedureWindow.h"

#include <QCoroTask>

#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;

namespace eira::ui {
class PictureEntry;
}

namespace eira::fdv {

// The form of one investment of a building: the caller primes a new one with its building.
QCoro::Task<> FormInvestering(std::shared_ptr<ui::Context> context);

// The write-down run of a building's investments, or of the whole portfolio, up to a year. The building
// comes in as the context's investment record (INV:BYGNING_NR, primed by the caller, ui::callWith); the
// number of investments written down goes back as the value the call gives back (ui::takeGivenBack(), a
// whole number): 0 when the window was cancelled, the year was blank, or the run was stopped or failed and
// so kept nothing. It answers Completed when a run was kept, Cancelled otherwise.
QCoro::Task<> Avskrivning(std::shared_ptr<ui::Context> context);

// The window of the run.
class DepreciationWindow : public ui::ProcedureWindow {
    Q_OBJECT
public:
    explicit DepreciationWindow(std::shared_ptr<ui::Context> context);

    QRadioButton* activeBuilding() const { return active_; }
    QRadioButton* wholePortfolio() const { return all_; }
    ui::PictureEntry* yearEntry() const { return year_; }
    QLabel* progress() const { return progress_; }
    QLabel* message() const { return message_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    bool running() const { return running_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void run();
    void end(int count, bool completed);

    QString building_;
    QVariant toYear_;
    QRadioButton* active_;
    QRadioButton* all_;
    ui::PictureEntry* year_;
    QLabel* progress_;
    QLabel* message_;
    QPushButton* ok_;
    QPushButton* cancel_;
    bool running_ = false;
    bool cancelAsked_ = false;
    bool answered_ = false;
};

} // namespace eira::fdv
