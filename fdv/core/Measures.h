#pragma once

#include "fdv/core/Conditions.h"

namespace eira::fdv {

// The state icon of a measure (`Tiltak`): 2 done, 4 ordered, 1 assessed, 3 new;
// a measure is never closed on its own.
int measureStateIcon(const StateDates& d);

} // namespace eira::fdv
