#include "ui/Context.h"

#include "ui/WindowRoom.h"

#include <QLayout>
#include <QTimer>

namespace eira::ui {

namespace {

int& aliveCount()
{
    static int count = 0;
    return count;
}

WindowHost& host()
{
    static WindowHost h;
    return h;
}

FileNaming& naming()
{
    static FileNaming n;
    return n;
}

} // namespace

Context::Context() : data_(std::make_unique<data::DataLayer>())
{
    ++aliveCount();
    // The files of the dataset current now, for as long as the context lives: a window already open keeps
    // the files it opened when the user changes dataset.
    if (naming())
        naming()(*data_);
}

Context::~Context()
{
    --aliveCount();
}

std::shared_ptr<Context> Context::create()
{
    return std::shared_ptr<Context>(new Context());
}

int Context::alive()
{
    return aliveCount();
}

void Context::addWindow(QWidget* window)
{
    windows_.append(window);
}

void Context::removeWindow(QWidget* window)
{
    windows_.removeAll(window);
    windows_.removeAll(nullptr);
}

QList<QWidget*> Context::windows() const
{
    QList<QWidget*> out;
    for (const auto& w : windows_)
        if (w)
            out.append(w);
    return out;
}

void Context::start(Procedure procedure)
{
    QTimer::singleShot(0, [procedure = std::move(procedure)] {
        // The task runs on after this returns; its frame holds the context until it ends.
        procedure(Context::create());
    });
}

void setWindowHost(WindowHost h)
{
    host() = std::move(h);
}

void setFileNaming(FileNaming n)
{
    naming() = std::move(n);
}

void showWindow(QWidget* window)
{
    // A window opens wide and tall enough for what it holds: rows and buttons added after it chose its size
    // (a filter bar, a list's own buttons) are never cut, inside the workspace either, where nothing but
    // its size keeps it from being narrower than its layout.
    if (QLayout* layout = window->layout(); layout && window->testAttribute(Qt::WA_Resized)) {
        layout->activate();
        const QSize least = layout->totalMinimumSize();
        window->resize(window->size().expandedTo(least));
    }
    if (host()) {
        host()(window);
        return;
    }
    // On its own it opens as large as it wants within its screen (the toolkit would stop at two thirds of
    // it); what it holds beyond that, a form's rows, scrolls.
    const bool fit = !window->testAttribute(Qt::WA_Resized) && window->isWindow();
    if (fit) {
        if (const QRect room = roomOf(window); !room.isEmpty())
            window->resize(window->sizeHint().boundedTo(room.size()).expandedTo(window->minimumSizeHint()));
    }
    window->show();
    // Its frame, known once it shows, within the screen as well.
    if (fit)
        fitInRoom(window, window->size());
}

} // namespace eira::ui
