#pragma once

#include "ui/Context.h"
#include "ui/ProcedureId.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <type_traits>

namespace eira::ui {

using ProcedureFunction = QCoro::Task<> (*)(std::shared_ptr<Context>);
class Callee;

// A lambda or other callable that is a procedure.
template <class F>
concept ProcedureObject = std::is_invocable_r_v<QCoro::Task<>, F&, std::shared_ptr<Context>> &&
                          !std::is_same_v<std::remove_cvref_t<F>, Context::Procedure> &&
                          !std::is_same_v<std::remove_cvref_t<F>, Callee>;

// A callable made on the spot inside a call expression.
template <class F>
concept TemporaryCallable = std::is_class_v<F> && !std::is_same_v<F, Callee> &&
                            !std::is_same_v<F, Context::Procedure> && !std::is_same_v<F, ProcedureId>;

// The procedure a call, a lookup or a list's update buttons reach: one
// registered under an id (how a window reaches another library's windows),
// or a procedure at hand in the caller's own library.
class Callee {
public:
    Callee() = default;
    Callee(ProcedureId id) : id_(id) {}
    Callee(ProcedureFunction procedure) : procedure_(procedure) {}
    Callee(Context::Procedure procedure) : procedure_(std::move(procedure)) {}
    template <ProcedureObject F> Callee(F procedure) : procedure_(std::move(procedure)) {}

    // Names no procedure at all.
    bool isNull() const { return !id_ && !procedure_; }
    // There is a procedure to run now: a registered id or one at hand.
    bool available() const;
    Context::Procedure procedure() const;
    std::optional<ProcedureId> id() const { return id_; }

private:
    std::optional<ProcedureId> id_;
    Context::Procedure procedure_;
};

// Calls a procedure on the caller's context, as the original called a
// procedure on the same thread: the callee runs with `request` as its
// context's request, the caller's request comes back when it returns, and the
// callee's response is returned (and is the context's response()). A callee that is
// not registered answers Cancelled at once.
QCoro::Task<quint8> call(std::shared_ptr<Context> context, Callee callee, quint8 request);

// A lambda written into the call is refused: GCC 12 destroys a lambda made
// inside a co_await expression twice. Name it as a Context::Procedure first.
template <TemporaryCallable F>
QCoro::Task<quint8> call(std::shared_ptr<Context> context, F&& callee, quint8 request) = delete;

} // namespace eira::ui
