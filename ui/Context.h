#pragma once

#include "data/DataLayer.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace eira::ui {

// What a caller asks of the procedure it calls, and what the procedure leaves for it.
// NoRequest is a list's plain use: browse and update.
enum Request : quint8 { NoRequest = 0, Insert = 1, Change = 2, Delete = 3, Select = 4, View = 6 };
enum Response : quint8 { Completed = 1, Cancelled = 2 };

// One procedure context: what the original program kept per thread. Its own
// data layer (files, record buffers, managers and file names), the request and
// response values handed between procedures called on it, the name of its
// open list, and its windows. It ends with the last procedure that holds it.
//
// The request is set only by a call (ui::call), for as long as the called
// procedure runs; the caller's comes back when it returns. The response is
// what the called window or procedure answered.
class Context {
public:
    static std::shared_ptr<Context> create();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    data::DataLayer& data() { return *data_; }
    data::Record& record(data::TableRef table) { return data_->record(table); }

    // The request of the procedure running now, as its call gave it.
    quint8 request() const { return calls_.isEmpty() ? quint8(NoRequest) : calls_.last().request; }
    // The response of the procedure called last.
    quint8 response() const { return response_; }
    // What a called window or procedure leaves for its caller (Completed or Cancelled).
    void answer(quint8 response) { response_ = response; }
    // The procedure whose list called on this context (Kaller); ui::callerOf() tells who made the call
    // running now.
    QString caller;
    // The record each form procedure saved last in this context, for its history key.
    QHash<QString, data::Record> lastSaved;

    // Windows of this context; a form blocks only these while it is open.
    void addWindow(QWidget* window);
    void removeWindow(QWidget* window);
    QList<QWidget*> windows() const;

    // How many contexts are alive, for tests and for the main window's close.
    static int alive();

    using Procedure = std::function<QCoro::Task<>(std::shared_ptr<Context>)>;
    // Starts a procedure in a context of its own once the caller has returned
    // to the event loop, as a procedure started on a new thread would.
    static void start(Procedure procedure);

private:
    friend class CallScope; // what ui::call sets and takes back
    Context();
    std::unique_ptr<data::DataLayer> data_;
    // The requests of the calls running on this context, the latest last. A
    // call that ends takes only its own away, so the request is right even
    // when calls end out of order (windows that are not modal to each other).
    struct RunningCall {
        quint64 id;
        quint8 request;
    };
    QList<RunningCall> calls_;
    quint64 nextCall_ = 0;
    quint8 response_ = 0;
    QList<QPointer<QWidget>> windows_;
};

// Where new windows go: the main window's workspace, or on their own.
using WindowHost = std::function<void(QWidget*)>;
void setWindowHost(WindowHost host);
void showWindow(QWidget* window);

// How every new context's files are named after the current dataset: the program installs its naming at
// start-up, so that no window names files itself. Without one a new context's files stay unnamed until
// something names them.
using FileNaming = std::function<void(data::DataLayer&)>;
void setFileNaming(FileNaming naming);

} // namespace eira::ui
