/*
 * Keeps the process's one changeable set of shared values and a constant set with the starting
 * values, each built at its first call.
 */
#include "shell/Globals.h"

#include "platform/core/DayNumber.h"

namespace eira::shell {

Globals::Globals() : Avtaledato_filter(platform::todayDayNumber()) {}

Globals& glo()
{
    static Globals values;
    return values;
}

const Globals& initialGlobals()
{
    static const Globals values;
    return values;
}

ui::FilterBinding sharedFilter()
{
    return {[] { return glo().Filter.text(); }, [](const QString& text) { glo().Filter = text; }};
}

} // namespace eira::shell
