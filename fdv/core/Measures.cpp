#include "fdv/core/Measures.h"

namespace eira::fdv {

int measureStateIcon(const StateDates& d)
{
    if (d.utfort != 0)
        return 2;
    if (d.bestilt != 0)
        return 4;
    if (d.vurdert != 0)
        return 1;
    return 3;
}

} // namespace eira::fdv
