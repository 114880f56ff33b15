#include "fdv/core/Conditions.h"

namespace eira::fdv {

using platform::RowColour;

RowColour conditionColour(int prioritet)
{
    switch (prioritet) {
    case 1:
        return RowColour::LightRed;
    case 2:
        return RowColour::LightYellow;
    case 3:
        return RowColour::LightGreen;
    default:
        return RowColour::Default;
    }
}

int conditionStateIcon(const StateDates& d)
{
    if (d.utfort != 0)
        return 3;
    if (d.bestilt != 0)
        return 5;
    if (d.vurdert != 0)
        return 2;
    if (d.avsluttet != 0)
        return 1;
    return 4;
}

} // namespace eira::fdv
