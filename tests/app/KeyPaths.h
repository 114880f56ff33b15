#pragma once

// What the key-path tests of every registered window share: the real message box, answered by a timer and
// counted, and the windows as the user works in them.

#include "platform/QtMessageBox.h"
#include "platform/core/MessageBox.h"
#include "tests/support/EventLoop.h"
#include "ui/BrowseWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

namespace eira::test {

// Lets the event loop run as it runs between two keys of a user: until what the key set going has run, a box
// that comes back by itself included, and no longer than the time given.
inline void runLoop(int milliseconds = 60)
{
    settleQuiet(milliseconds);
}

// The platform's own message box, shown as the program shows it, each counted, and a timer that presses
// the default button of whatever box is up. A window that asks again and again is still counted, but
// beyond a few boxes it is answered without one, so that it cannot hold the run.
class CountedBoxes : public platform::MessageBox {
public:
    CountedBoxes() : installed_(*this)
    {
        presser_.setInterval(15);
        QObject::connect(&presser_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            ++shown_;
            if (QPushButton* b = box->defaultButton())
                b->click();
            else
                box->reject();
        });
        presser_.start();
    }

    int show(const platform::MessageRequest& request) override
    {
        asked_ << request.text;
        if (asked_.size() > kEnough)
            return request.defaultButton;
        return real_.show(request);
    }

    qsizetype count() const { return asked_.size(); }
    // How many of them stood on the screen until the timer pressed their button.
    int shown() const { return shown_; }
    QString texts() const { return asked_.join(QStringLiteral(" / ")); }
    void clear()
    {
        asked_.clear();
        shown_ = 0;
    }

private:
    static constexpr int kEnough = 8;
    platform::QtMessageBox real_;
    QStringList asked_;
    int shown_ = 0;
    QTimer presser_;
    platform::ScopedMessageBox installed_;
};

// The window as the one the user works in: its frame active, and it the active sub-window in the workspace,
// so that the focus, and with it Tab and leaving an entry, goes where the user's would.
inline void activate(QWidget* window)
{
    QWidget* top = window->window();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    for (QWidget* w = window; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w); sub && sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
    runLoop(10);
}

// The lists of a window: the window itself, where it is one, and those inside it.
inline QList<ui::BrowseWindow*> listsOf(QWidget* window)
{
    QList<ui::BrowseWindow*> out;
    if (auto* list = qobject_cast<ui::BrowseWindow*>(window))
        out << list;
    return out + window->findChildren<ui::BrowseWindow*>();
}

} // namespace eira::test
