#include "ui/Call.h"

#include "ui/ProcedureRegistry.h"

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

QCoro::Task<quint8> call(std::shared_ptr<Context> context, Callee callee, quint8 request)
{
    const Context::Procedure procedure = callee.procedure();
    if (!procedure) {
        context->response_ = Cancelled;
        co_return Cancelled;
    }
    // The caller's request comes back however the callee ends.
    struct Restore {
        Context& context;
        quint8 request;
        ~Restore() { context.request_ = request; }
    } restore{*context, context->request_};
    context->request_ = request;
    context->response_ = 0;
    co_await procedure(context);
    co_return context->response_;
}

} // namespace eira::ui
