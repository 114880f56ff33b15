#pragma once

#include "platform/core/RowLook.h"

#include <QtGlobal>

namespace eira::fdv {

// An order (`Paalegg`) by its deadline (P_L:FRIST_DATO): red at or inside the
// warning period of the deadline, yellow inside twice that; an order without
// a deadline is not coloured.
platform::RowColour orderColour(qint32 today, qint32 frist, int varselfrist);
// The icon of an order: 2 at or inside the warning period, else 1 when
// remedied (P_L:UTBEDRET_DATO), else none.
int orderIcon(qint32 today, qint32 frist, qint32 utbedret, int varselfrist);

} // namespace eira::fdv
