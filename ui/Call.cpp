#include "ui/Call.h"

#include "ui/Caller.h"
#include "ui/ProcedureRegistry.h"
#include "ui/ProcedureWindow.h"

#include <QTimer>

#include <utility>

namespace eira::ui {

bool Callee::available() const
{
    return procedure_ || (id_ && isRegistered(*id_));
}

Context::Procedure Callee::procedure() const
{
    if (procedure_)
        return procedure_;
    return id_ ? ui::procedure(*id_) : Context::Procedure();
}

// One running call: its request is the context's while it runs, its end takes
// only that request away, and the callee's answer is read through it.
class CallScope {
public:
    CallScope(Context& context, quint8 request, const QString& procedure)
        : context_(context), id_(context.nextCall_++)
    {
        context_.calls_.append({id_, request});
        context_.response_ = 0;
        callStarted(context_, id_, procedure);
    }
    ~CallScope()
    {
        context_.calls_.removeIf([this](const Context::RunningCall& c) { return c.id == id_; });
        callEnded(context_, id_);
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    Context& context_;
    quint64 id_;
};

QCoro::Task<quint8> call(std::shared_ptr<Context> context, Callee callee, quint8 request)
{
    const Context::Procedure procedure = callee.procedure();
    if (!procedure) {
        context->answer(Cancelled);
        co_return Cancelled;
    }
    const CallScope scope(*context, request, callee.id() ? procedureName(*callee.id()) : QString());
    co_await procedure(context);
    // Once the caller has gone on from the answer (a call that keeps a buffer puts it back first), the
    // context's windows look at what the callee stored.
    QTimer::singleShot(0, [weak = std::weak_ptr<Context>(context)] {
        if (const std::shared_ptr<Context> c = weak.lock())
            for (QWidget* w : c->windows())
                if (auto* window = qobject_cast<ProcedureWindow*>(w))
                    window->callReturned();
    });
    co_return context->response();
}

} // namespace eira::ui
