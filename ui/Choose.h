#pragma once

#include "ui/Call.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace eira::ui {

// Calls a selection list with a primed buffer: the list opens on `prime`
// (put into the context's buffer of its table), and the record the user
// chose comes back; none when the list is closed without a choice or is not
// registered. The caller's buffer of that table and its last response are
// as they were before, so a form that chooses from its own table, or one
// that has answered its caller already, loses neither.
//
// Write the callee and the primed record into named variables: GCC 12 must
// not see a temporary with a destructor inside the co_await.
QCoro::Task<std::optional<data::Record>> choose(std::shared_ptr<Context> context, Callee list,
                                                data::Record prime);

template <TemporaryCallable F>
QCoro::Task<std::optional<data::Record>> choose(std::shared_ptr<Context> context, F&& list,
                                                data::Record prime) = delete;

// Calls a window with a primed buffer (the row a form changes, a new row's values): `prime` goes into the
// context's buffer of its table, and the caller's buffer of that table and its last response are as they
// were afterwards. Returns the callee's answer. Name the callee and the record first, as for choose().
QCoro::Task<quint8> callWith(std::shared_ptr<Context> context, Callee callee, quint8 request,
                             data::Record prime);

template <TemporaryCallable F>
QCoro::Task<quint8> callWith(std::shared_ptr<Context> context, F&& callee, quint8 request,
                             data::Record prime) = delete;

class ProcedureWindow;

// A call that a window's button or drop starts and does not wait for: the window's context is kept for the
// call; the callee is called once for each primed record in turn (once, unprimed, for none), as long as the
// window is open; then `then` runs with the last answer, whatever became of the window (guard it with a
// QPointer). A new record handed over is made under the row the window stands for (noteMadeUnder()).
void callFrom(ProcedureWindow* window, Callee callee, quint8 request, std::vector<data::Record> primed = {},
              std::function<void(quint8 answer)> then = {});

} // namespace eira::ui
