/*
 * Runs a callee on a context whose record buffer has been primed, then puts the caller's buffer
 * and response back. choose() and callWith() are awaited and go straight through primedCall().
 * callFrom() serves a caller that does not wait: it hands its records to callInTurn(), which makes
 * the calls one after another.
 */
#include "ui/Choose.h"

#include "ui/ProcedureWindow.h"

#include <QPointer>

namespace eira::ui {

namespace {

// A call with a primed buffer; `chosen` gets what the callee left in it when it completed.
QCoro::Task<quint8> primedCall(std::shared_ptr<Context> context, Callee callee, quint8 request,
                               data::Record prime, std::optional<data::Record>* chosen)
{
    const data::TableRef table{prime.table().id};
    data::Record& buffer = context->record(table);
    const data::Record kept = buffer;
    const quint8 before = context->response();
    buffer = prime;
    const quint8 answer = co_await call(context, callee, request);
    // Taken before the buffer is put back below; the other way round the caller would get its own
    // old record as the choice.
    if (chosen && answer == Completed)
        *chosen = context->record(table);
    context->record(table) = kept;
    context->answer(before);
    co_return answer;
}

QCoro::Task<> callInTurn(QPointer<ProcedureWindow> window, std::shared_ptr<Context> context, Callee callee,
                         quint8 request, std::vector<data::Record> primed, std::function<void(quint8)> then)
{
    quint8 answer = Cancelled;
    if (primed.empty()) {
        answer = co_await call(context, callee, request);
    } else {
        for (data::Record& prime : primed) {
            // Checked before each call, since the window may close while the one before is
            // awaited: closed during the second of three, the third is not made and `then` gets
            // the second's answer.
            if (!window || window->hasClosed())
                break;
            answer = co_await primedCall(context, callee, request, std::move(prime), nullptr);
        }
    }
    if (then)
        then(answer);
}

} // namespace

QCoro::Task<std::optional<data::Record>> choose(std::shared_ptr<Context> context, Callee list,
                                                data::Record prime)
{
    std::optional<data::Record> chosen;
    co_await primedCall(std::move(context), std::move(list), Select, std::move(prime), &chosen);
    co_return chosen;
}

QCoro::Task<quint8> callWith(std::shared_ptr<Context> context, Callee callee, quint8 request,
                             data::Record prime)
{
    co_return co_await primedCall(std::move(context), std::move(callee), request, std::move(prime), nullptr);
}

void callFrom(ProcedureWindow* window, Callee callee, quint8 request, std::vector<data::Record> primed,
              std::function<void(quint8 answer)> then)
{
    if (request == Insert)
        for (data::Record& prime : primed)
            window->noteMadeUnder(prime);
    // The returned task is dropped while the coroutine runs on, holding the context and the
    // records itself.
    callInTurn(window, window->contextPointer(), std::move(callee), request, std::move(primed),
               std::move(then));
}

} // namespace eira::ui
