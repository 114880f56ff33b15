#pragma once

#include "ui/WaitCursor.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QString>

#include <optional>

class QWidget;

namespace eira::ui {

// The window over a long run of work: it shows once the run has lasted a moment, with "Avbryt" to cancel,
// and the wait cursor stays while it lives. The run tells it how far it has come; the window follows a few
// times a second, since following every step would cost the run more than its own work.
class RunProgress {
public:
    RunProgress(QWidget* parent, const QString& title, const QString& label = {});
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    // How far the run has come (`total` 0 when not known); `label`, when given, is shown in place of the
    // text. False once the user has cancelled.
    bool tell(qint64 done, qint64 total, const QString& label = {});
    bool cancelled() const { return dialog_.wasCanceled(); }
    // Closes the window and gives back the cursor, before the run's outcome is told.
    void finish();

private:
    QProgressDialog dialog_;
    QElapsedTimer running_;
    qint64 toldAt_ = -1;
    bool finished_ = false;
    std::optional<WaitCursor> wait_;
};

} // namespace eira::ui
