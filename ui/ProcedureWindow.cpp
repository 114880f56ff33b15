#include "ui/ProcedureWindow.h"

#include "data/ErrorManager.h"
#include "ui/EnterAccepts.h"
#include "ui/Icons.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace eira::ui {

namespace {

// The control that had the focus once the window had opened (none when it was outside), as a property of
// the window.
constexpr char kOpenedFocus[] = "eiraOpenedFocus";

// Resumes its coroutine once the window has finished. The toolkit's own signal awaiter queues the
// resumption on the window itself, and the toolkit drops a queued call whose receiver is deleted:
// a window deleted right after it closes (or by its parent) would leave its procedure waiting for
// ever, holding its context and skipping what follows the window. This one posts it to the
// application instead (a posted call, as before, so that whoever delivers posted events resumes it).
struct Finished {
    QPointer<ProcedureWindow> window;

    bool await_ready() const noexcept { return !window; }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        QObject::connect(
            window, &ProcedureWindow::finished, qApp,
            [awaiting] {
                QMetaObject::invokeMethod(
                    qApp, [awaiting] { awaiting.resume(); }, Qt::QueuedConnection);
            },
            Qt::SingleShotConnection);
    }
    void await_resume() const noexcept {}
};

// Resumes its coroutine once what the event loop holds now has run: a closed window's procedure resumes from
// a call posted to the application when it finishes, and goes on ahead of this one.
struct AfterPosted {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        QMetaObject::invokeMethod(
            qApp, [awaiting] { awaiting.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

// The windows open now, of every context, in the order they opened.
QList<QPointer<ProcedureWindow>>& everyOpen()
{
    static QList<QPointer<ProcedureWindow>> open;
    return open;
}

// Whether a window lies within another procedure window (a list on a form's page), rather than being a window
// of its own or one in the frame's workspace.
bool partOfAnother(const QWidget* window)
{
    for (const QWidget* w = window; !w->isWindow() && w->parentWidget(); w = w->parentWidget())
        if (qobject_cast<const ProcedureWindow*>(w->parentWidget()))
            return true;
    return false;
}

bool editable(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(w))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<const QAbstractSpinBox*>(w))
        return !e->isReadOnly();
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

// The windows' own buttons win Alt and a letter over the menu bar of the
// frame around them: the menu's mnemonics are shortcuts of the whole frame,
// so the window's buttons are looked at first, from the control with the
// focus outwards, before the key becomes a shortcut.
class ButtonMnemonics : public QObject {
public:
    // Again whenever a window shows: the last filter installed is asked first, and the workspace installs
    // one of its own for Ctrl+Tab.
    static void install()
    {
        static ButtonMnemonics* filter = nullptr;
        if (!filter)
            filter = new ButtonMnemonics(qApp);
        qApp->removeEventFilter(filter);
        qApp->installEventFilter(filter);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::KeyPress && swallow_ == key->key()) {
            // The press of a key that has just pressed a button ends there.
            swallow_ = 0;
            return true;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (const int step = tabStep(*key); step != 0) {
            // Ctrl+Tab and its kin turn the pages of the form the user is in; the workspace would
            // otherwise take them to another window, even one this form blocks.
            QTabWidget* tabs = tabsAround(widget);
            if (!tabs)
                return false;
            if (event->type() == QEvent::KeyPress)
                turnPage(tabs, step);
            key->accept();
            return true;
        }
        if (event->type() != QEvent::ShortcutOverride || key->modifiers() != Qt::AltModifier ||
            key->key() < Qt::Key_0 || key->key() > Qt::Key_ydiaeresis)
            return false;
        const QKeySequence sequence(int(Qt::AltModifier) | key->key());
        for (QWidget* w = widget; w; w = w->parentWidget()) {
            auto* window = qobject_cast<ProcedureWindow*>(w);
            if (!window)
                continue;
            if (QAbstractButton* button = window->mnemonicButton(sequence)) {
                key->accept();
                swallow_ = key->key();
                QPointer<QAbstractButton> pressed(button);
                QTimer::singleShot(0, button, [pressed] {
                    // The focus stays where the user was, for a form the button opens to give back.
                    if (pressed && pressed->isEnabled())
                        pressed->click();
                });
                return true;
            }
            // The window's tabs ("&Teknisk") as well.
            for (QTabBar* bar : window->findChildren<QTabBar*>()) {
                if (!bar->isVisible())
                    continue;
                for (int i = 0; i < bar->count(); ++i) {
                    if (bar->isTabEnabled(i) && QKeySequence::mnemonic(bar->tabText(i)) == sequence) {
                        key->accept();
                        swallow_ = key->key();
                        bar->setCurrentIndex(i);
                        return true;
                    }
                }
            }
        }
        return false;
    }

private:
    using QObject::QObject;

    // +1 for the next page, -1 for the one before, 0 for any other key.
    static int tabStep(const QKeyEvent& key)
    {
        const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::ControlModifier && (key.key() == Qt::Key_Tab || key.key() == Qt::Key_PageDown))
            return 1;
        if ((mods == (Qt::ControlModifier | Qt::ShiftModifier) &&
             (key.key() == Qt::Key_Backtab || key.key() == Qt::Key_Tab)) ||
            (mods == Qt::ControlModifier && key.key() == Qt::Key_PageUp))
            return -1;
        return 0;
    }

    // The pages around the control with the focus, the innermost first; else the first pages of its
    // window, so that a form's tabs turn from its entries above them too.
    static QTabWidget* tabsAround(QWidget* focus)
    {
        ProcedureWindow* outer = nullptr;
        for (QWidget* w = focus; w; w = w->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(w);
                tabs && tabs->isVisible() && tabs->count() > 1 && (!outer || outer->isAncestorOf(tabs)))
                return tabs;
            if (auto* window = qobject_cast<ProcedureWindow*>(w))
                outer = window;
        }
        if (!outer)
            return nullptr;
        for (QTabWidget* tabs : outer->findChildren<QTabWidget*>())
            if (tabs->isVisible() && tabs->count() > 1)
                return tabs;
        return nullptr;
    }

    static void turnPage(QTabWidget* tabs, int step)
    {
        const int count = tabs->count();
        for (int i = 1; i < count; ++i) {
            const int next = ((tabs->currentIndex() + step * i) % count + count) % count;
            if (!tabs->isTabEnabled(next))
                continue;
            tabs->setCurrentIndex(next);
            // The page's first control, as Tab would find it.
            QWidget* page = tabs->currentWidget();
            for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
                if (!page->isAncestorOf(w))
                    break;
                if (w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus)) {
                    w->setFocus(Qt::TabFocusReason);
                    return;
                }
            }
            tabs->tabBar()->setFocus(Qt::TabFocusReason);
            return;
        }
    }

    int swallow_ = 0;
};

} // namespace

ProcedureWindow::ProcedureWindow(std::shared_ptr<Context> context, ProcedureId procedure, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), id_(procedure), procedure_(procedureName(procedure))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The program's icon until the window names its own; a sub-window of the
    // main window would show the toolkit's instead.
    setWindowIcon(Icons::program());
    context_->addWindow(this);
    everyOpen().append(this);
    // A list inside a window is part of it: what it reads or writes is that window's.
    registered_ = parent == nullptr;
    if (registered_)
        data::ErrorManager::instance().registerProcedure(procedure_, &context_->data());
    ButtonMnemonics::install();
}

ProcedureWindow::~ProcedureWindow()
{
    // What the application tells this window (a focus change, say) stops before its children go: their
    // deletion moves the focus, and a hook of this window would reach a list that is half deleted.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    // Deleted without closing (by its parent, the workspace or its procedure): it ends all the same,
    // or the windows it blocked would stay disabled and its procedure would wait for ever.
    finish();
}

QWidget* ProcedureWindow::firstControl() const
{
    QWidget* first = nullptr;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || !w->isEnabled() || !w->isVisibleTo(this) ||
            !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (editable(w))
            return w;
        if (!first)
            first = w;
    }
    return first;
}

QAbstractButton* ProcedureWindow::mnemonicButton(const QKeySequence& key) const
{
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
        if (b->isEnabled() && b->isVisibleTo(this) && QKeySequence::mnemonic(b->text()) == key)
            return b;
    }
    return nullptr;
}

void ProcedureWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    ButtonMnemonics::install();
    // Entries that can only be read look it: the window's background behind their text.
    for (QLineEdit* entry : findChildren<QLineEdit*>()) {
        if (entry->isReadOnly()) {
            QPalette look = entry->palette();
            look.setColor(QPalette::Base, look.color(QPalette::Window));
            entry->setPalette(look);
        }
    }
    // A list inside a form's tab is part of the form, which has chosen its control.
    if (!isWindow() && !qobject_cast<QMdiSubWindow*>(parentWidget()))
        return;
    noteFocusBefore();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea())
        connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* active) {
            if (active == sub)
                becameActive();
        });
    // A control the window chose itself before it was shown; the workspace may have moved the focus since.
    QWidget* chosen = ownFocusTaken_ ? ownFocus_.data() : focusWidget();
    if (!chosen || chosen == this)
        chosen = firstControl();
    if (!chosen)
        return;
    chosen->setFocus(Qt::OtherFocusReason);
    // A window in the frame's workspace takes the focus once its sub-window is active.
    QPointer<QWidget> target(chosen);
    QTimer::singleShot(0, this, [this, target] {
        if (!target || finished_)
            return;
        // A control of this window that took the focus since it opened (a row opened in place, a key typed
        // ahead) keeps it: moved away, an in-place editor would close and store its row unasked.
        const QWidget* since = QApplication::focusWidget();
        const QVariant opened = property(kOpenedFocus);
        const bool movedOn =
            opened.isValid() && since && since != opened.value<QObject*>() && isAncestorOf(since);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
        else
            activateWindow();
        // The workspace gives an activated sub-window's focus to its first control, whatever was chosen.
        if (!movedOn)
            target->setFocus(Qt::ActiveWindowFocusReason);
    });
}

ProcedureWindow* ProcedureWindow::blocker() const
{
    for (QWidget* w : context_->windows()) {
        auto* window = qobject_cast<ProcedureWindow*>(w);
        if (!window || window == this || window->finished_)
            continue;
        for (const auto& blocked : window->blocked_) {
            if (blocked == this)
                // The one it called may be blocked in turn, by the one that one called.
                return window->isEnabled() ? window : window->blocker();
        }
    }
    return nullptr;
}

void ProcedureWindow::passActivationOn()
{
    // A window blocked by the one it called is never the active one: the keyboard and the workspace
    // (Ctrl+Tab, a click on its frame) reach the window that blocks it instead.
    if (isEnabled() || finished_)
        return;
    QPointer<ProcedureWindow> target = blocker();
    if (!target)
        return;
    QTimer::singleShot(0, target, [target] {
        if (!target || !target->isEnabled())
            return;
        QWidget* focus = target->focusWidget();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(target->parentWidget()); sub && sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
        else
            target->activateWindow();
        target->raise();
        if (focus)
            focus->setFocus(Qt::ActiveWindowFocusReason);
    });
}

void ProcedureWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow())
        becameActive();
}

void ProcedureWindow::becameActive()
{
    if (isEnabled() && !finished_)
        emit activated();
    else
        passActivationOn();
}

void ProcedureWindow::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the default button, as in a dialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier)) {
        if (const QWidget* focus = QApplication::focusWidget();
            focus && focus->property(kEnterAcceptsEntry).toBool()) {
            event->accept();
            return;
        }
        for (QPushButton* b : findChildren<QPushButton*>()) {
            if (b->isDefault() && b->isEnabled() && b->isVisibleTo(this)) {
                b->click();
                return;
            }
        }
    }
    // Esc leaves a window as its "Avbryt" does, as in any dialog, but only an Esc that nothing inside took
    // comes up to here: an open drop list, a date's calendar and a completer are windows of their own that
    // close on it, and an in-place editor's delegate takes it. A shortcut would fire from those as well.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        for (QPushButton* b : findChildren<QPushButton*>()) {
            if (b->isEnabled() && b->isVisibleTo(this) && b->window() == window() &&
                QString(b->text()).remove(QLatin1Char('&')) == QLatin1String("Avbryt")) {
                b->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

void ProcedureWindow::noteFocusBefore()
{
    // What the user worked in before, to give the focus back to.
    QWidget* before = QApplication::focusWidget();
    if (!focusBefore_ && before && before != this && !isAncestorOf(before))
        focusBefore_ = before;
}

void ProcedureWindow::giveFocusBack()
{
    if (!focusBefore_)
        return;
    QPointer<QWidget> target = focusBefore_;
    // After this window has gone and its caller is enabled again.
    QTimer::singleShot(0, target, [target] {
        if (!target || !target->isEnabled() || !target->isVisible())
            return;
        for (QWidget* w = target; w; w = w->parentWidget()) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w); sub && sub->mdiArea()) {
                sub->mdiArea()->setActiveSubWindow(sub);
                break;
            }
        }
        target->window()->activateWindow();
        target->setFocus(Qt::OtherFocusReason);
    });
}

void ProcedureWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        finish();
}

void ProcedureWindow::finish()
{
    if (finished_)
        return;
    finished_ = true;
    if (registered_)
        data::ErrorManager::instance().unregisterProcedure(procedure_, &context_->data());
    context_->removeWindow(this);
    everyOpen().removeAll(this);
    everyOpen().removeAll(nullptr);
    for (const auto& w : blocked_) {
        if (!w)
            continue;
        const int depth = w->property("eiraBlocked").toInt() - 1;
        w->setProperty("eiraBlocked", depth);
        if (depth <= 0)
            w->setEnabled(true);
    }
    giveFocusBack();
    emit finished();
}

QCoro::Task<> ProcedureWindow::run()
{
    QPointer<ProcedureWindow> self(this);
    auto keep = context_; // the context outlives the window's last signal
    noteFocusBefore();
    ownFocus_ = focusWidget();
    ownFocusTaken_ = true;
    showWindow(this);
    // Where the focus stood once the window had opened: a control that takes it after that was given it by
    // the user or by the window's own work, not by the opening.
    if (self)
        setProperty(kOpenedFocus, QVariant::fromValue<QObject*>(QApplication::focusWidget()));
    if (self && !finished_) {
        Finished done{self};
        co_await done;
    }
}

QCoro::Task<> ProcedureWindow::whenFinished()
{
    QPointer<ProcedureWindow> self(this);
    if (!finished_) {
        Finished done{self};
        co_await done;
    }
}

QList<ProcedureWindow*> ProcedureWindow::openWindows()
{
    QList<ProcedureWindow*> out;
    for (const QPointer<ProcedureWindow>& w : everyOpen())
        if (w && !w->finished_)
            out.append(w);
    return out;
}

QCoro::Task<QPointer<ProcedureWindow>> ProcedureWindow::closeAll()
{
    for (;;) {
        // A window of its own or in the frame's workspace: the lists on a form's pages end with the form.
        QPointer<ProcedureWindow> next;
        const QList<ProcedureWindow*> open = openWindows();
        for (auto w = open.rbegin(); w != open.rend() && !next; ++w) {
            if (partOfAnother(*w))
                continue;
            // A window that waits on the one it called ends after it, as the user would have to close them.
            ProcedureWindow* blocking = (*w)->blocker();
            next = blocking ? blocking : *w;
        }
        if (!next)
            co_return QPointer<ProcedureWindow>();
        // Its close box: the workspace's sub-window passes the close on to the window and goes with it.
        auto* sub = qobject_cast<QMdiSubWindow*>(next->parentWidget());
        if (sub)
            sub->close();
        else
            next->close();
        if (next && !next->finished_)
            co_return next;
        // Its procedure goes on (a list reads again after its form, a form after its lookup) before the next
        // window ends, and may open another, which ends in turn.
        co_await AfterPosted{};
    }
}

QCoro::Task<> ProcedureWindow::runModal()
{
    // Its caller is a window of its own context, and the focus goes back there, wherever the window system
    // has put it meanwhile: a question or preview that has just closed leaves it to whichever window the
    // system chooses (another register's list) until its own giving back has run.
    if (!focusBefore_) {
        const QWidget* focus = QApplication::focusWidget();
        const QList<QWidget*> windows = context_->windows();
        const bool withCaller =
            focus && std::any_of(windows.begin(), windows.end(), [this, focus](QWidget* w) {
                return w != this && (w == focus || w->isAncestorOf(focus));
            });
        for (auto w = windows.rbegin(); !withCaller && w != windows.rend(); ++w) {
            if (*w == this || isAncestorOf(*w) || !(*w)->isVisible())
                continue;
            QWidget* own = (*w)->focusWidget();
            focusBefore_ = own && (*w)->isAncestorOf(own) ? own : *w;
            break;
        }
    }
    // Before the caller is blocked: a control that is disabled loses the focus.
    noteFocusBefore();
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
