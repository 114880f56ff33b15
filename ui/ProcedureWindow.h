#pragma once

#include "ui/Context.h"
#include "ui/ProcedureId.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QKeySequence;

#include <memory>

namespace eira::ui {

// A window that a procedure runs: it belongs to a context, names its
// procedure to the error manager while it is open, and tells its procedure
// when it has closed. Windows delete themselves when closed; what they leave
// for their caller stays in the context (the record buffers and the answer
// that the call returns, ui::call).
//
// Keyboard: a window opens with the focus on its first control (firstControl()),
// and the control that had the focus before it gets it back when it closes;
// Enter presses the window's default button, an Esc that nothing inside took presses its "Avbryt", and Alt
// with the marked letter of one of the window's own buttons presses that button (or turns to that tab), ahead
// of the menu bar;
// Ctrl+Tab and Ctrl+PageDown turn to the next tab of a window with tabs, Ctrl+Shift+Tab and Ctrl+PageUp
// back; a window blocked by the one it called passes any activation on to that one.
class ProcedureWindow : public QWidget {
    Q_OBJECT
public:
    ProcedureWindow(std::shared_ptr<Context> context, ProcedureId procedure, QWidget* parent = nullptr);
    ~ProcedureWindow() override;

    Context& context() { return *context_; }
    std::shared_ptr<Context> contextPointer() const { return context_; }
    // The window's procedure, and its name as the error manager and the users know it.
    ProcedureId procedureId() const { return id_; }
    QString procedure() const { return procedure_; }

    // Shows the window and waits until it closes.
    QCoro::Task<> run();
    // The same, with every other window of this context blocked meanwhile;
    // windows of other contexts go on working.
    QCoro::Task<> runModal();
    // Whether the window has closed (it may not be deleted yet).
    bool hasClosed() const { return finished_; }
    // Waits until the window has closed or is gone; safe to await on a window that may be
    // deleted right after it closes.
    QCoro::Task<> whenFinished();

    // Every window that is open now, of every context, in the order they opened; the lists on a form's
    // pages among them.
    static QList<ProcedureWindow*> openWindows();
    // Ends every open window of every context as its own close box would: the window a call blocks on
    // before its caller, else the latest first, each one's procedure let go on before the next is closed.
    // None when all of them have ended; else the window that would not end (a new record's row that cannot
    // be removed, a run that holds its transaction), which stays open with the windows it blocks and those
    // opened before it.
    static QCoro::Task<QPointer<ProcedureWindow>> closeAll();

    // The control that gets the focus when the window opens: the first one
    // that can be edited, else the first that takes the focus.
    virtual QWidget* firstControl() const;
    // The window's own enabled button whose marked letter is the key, if any.
    QAbstractButton* mnemonicButton(const QKeySequence& key) const;

    // The window that blocks this one (the form it called, or the one that form called in turn); none
    // while it is not blocked.
    ProcedureWindow* blocker() const;

    // A call made on this window's context has returned (and what its caller did next has run): the
    // window called may have stored what this one shows.
    virtual void callReturned() {}
    // Notes in a new record that this window hands over (a drop, a copy) the stored row it is made under:
    // the record a form shows, the row a list is limited to; nothing by default.
    virtual void noteMadeUnder(data::Record&) {}

signals:
    void finished();
    // The window has become the active one again (a window of its own, or the workspace's active
    // sub-window), not blocked by one it called: what other windows stored meanwhile may show.
    void activated();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void noteFocusBefore();
    void passActivationOn();
    // Activated: told when the window takes it, passed on when it is blocked.
    void becameActive();
    void giveFocusBack();
    // Its end, once: it leaves its context, gives back the windows it blocked and the focus, and
    // lets its procedure go on.
    void finish();

    std::shared_ptr<Context> context_;
    ProcedureId id_;
    QString procedure_;
    // A window of its own, not a list inside another window: its procedure is the one a file error of its
    // context names.
    bool registered_ = false;
    QList<QPointer<QWidget>> blocked_;
    QPointer<QWidget> focusBefore_;
    QPointer<QWidget> ownFocus_;
    bool ownFocusTaken_ = false;
    bool finished_ = false;
    bool shown_ = false;
};

} // namespace eira::ui
