#include "ui/Choose.h"

namespace eira::ui {

QCoro::Task<std::optional<data::Record>> choose(std::shared_ptr<Context> context, Callee list,
                                                data::Record prime)
{
    const data::TableRef table{prime.table().id};
    data::Record& buffer = context->record(table);
    const data::Record kept = buffer;
    const quint8 before = context->Svar();
    buffer = prime;
    const quint8 answer = co_await call(context, list, Select);
    std::optional<data::Record> chosen;
    if (answer == Completed)
        chosen = context->record(table);
    context->record(table) = kept;
    context->answer(before);
    co_return chosen;
}

} // namespace eira::ui
