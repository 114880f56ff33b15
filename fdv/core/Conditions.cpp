#include "fdv/core/Conditions.h"

#include "data/Fields.h"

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

RowColour conditionColour(const data::Record& tilstand)
{
    return conditionColour(int(tilstand.number(TIS::PRIORITET)));
}

int conditionStateIcon(const data::Record& tilstand)
{
    return conditionStateIcon(
        {qint32(tilstand.number(TIS::UTFORT_DATO)), qint32(tilstand.number(TIS::TILTAK_BESTILT_DATO)),
         qint32(tilstand.number(TIS::TILTAK_VURDERT_DATO)), qint32(tilstand.number(TIS::AVSLUTTET_DATO))});
}

} // namespace eira::fdv
