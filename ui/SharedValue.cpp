#include "ui/SharedValue.h"

#include <QHash>

namespace eira::ui {

ValueSignal* ValueSignal::of(const void* value)
{
    // Never deleted: the values they stand for live as long as the process.
    static QHash<const void*, ValueSignal*> signals_;
    ValueSignal*& signal = signals_[value];
    if (!signal)
        signal = new ValueSignal;
    return signal;
}

} // namespace eira::ui
