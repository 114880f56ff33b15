#pragma once

#include "shell/MainWindow.h"
#include "shell/WorkstationSettings.h"
#include "ui/Context.h"

#include <QStringList>

#include <memory>

namespace eira::shell {

// One run of the program on the main context: the start-up (the current
// dataset, the login, the title, the file names and the settings), the main
// window with its open step, and the close step that writes the settings back
// once and removes this run's temporary files.
class Program {
public:
    explicit Program(QStringList arguments, WorkstationSettings settings = WorkstationSettings());
    ~Program();

    // False when the program is to end without its main window (a stop box
    // answered Abort, a cancelled login, no ident).
    QCoro::Task<bool> startUp();
    // The open step: the deadline checks, then "/V" closes at once.
    void opened();
    // The close step; it does its work once per run.
    void closeStep();
    // The dataset command of the File menu.
    QCoro::Task<> changeDataset();

    MainWindow* window() const { return window_.get(); }
    ui::Context& context() { return *context_; }
    bool closedOnce() const { return closed_; }
    bool viewSwitch() const;

    // The start-up deadline checks, installed by the subsystems that own the lists they start: after the
    // open step the lists they start open on the first overdue item's values, after a change of dataset
    // with the values as they stand.
    enum class ChecksAfter { Opening, DatasetChange };
    std::function<void(Program&, ChecksAfter)> deadlineChecks;

private:
    bool datasetDirectoriesBlank() const;
    bool fetchDataset();
    QCoro::Task<> chooseDataset();

    QStringList arguments_;
    WorkstationSettings settings_;
    std::shared_ptr<ui::Context> context_;
    std::unique_ptr<MainWindow> window_;
    bool filesOpen_ = false;
    bool closed_ = false;
    bool choosingDataset_ = false;
};

// The ident offered at login: the first argument that is not a switch, in upper case.
QString offeredIdent(const QStringList& arguments);

} // namespace eira::shell
