#include "fdv/core/Measures.h"

#include "data/Fields.h"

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

int measureStateIcon(const data::Record& tiltak)
{
    return measureStateIcon({qint32(tiltak.number(TIT::UTFORT_DATO)),
                             qint32(tiltak.number(TIT::TILTAK_BESTILT_DATO)),
                             qint32(tiltak.number(TIT::TILTAK_VURDERT_DATO)), 0});
}

} // namespace eira::fdv
