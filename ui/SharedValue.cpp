#include "ui/SharedValue.h"

#include <QHash>

namespace eira::ui {

ValueSignal* ValueSignal::of(const void* value)
{
    // Never deleted, nor the table that holds them: the values they stand for live as long as the process,
    // and a table destroyed at exit would leave its signals unreachable.
    static auto* signals_ = new QHash<const void*, ValueSignal*>;
    ValueSignal*& signal = (*signals_)[value];
    if (!signal)
        signal = new ValueSignal;
    return signal;
}

} // namespace eira::ui
