#pragma once

#include "ui/Call.h"

#include <QCoroTask>

#include <memory>
#include <optional>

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

} // namespace eira::ui
