#include "fdv/core/Orders.h"

#include "data/Fields.h"

namespace eira::fdv {

using platform::RowColour;

RowColour orderColour(qint32 today, qint32 frist, int varselfrist)
{
    if (frist == 0)
        return RowColour::Default;
    if (frist <= today + varselfrist)
        return RowColour::Red;
    if (frist <= today + 2 * varselfrist)
        return RowColour::Yellow;
    return RowColour::Default;
}

int orderIcon(qint32 today, qint32 frist, qint32 utbedret, int varselfrist)
{
    if (frist != 0 && frist <= today + varselfrist)
        return 2;
    return utbedret != 0 ? 1 : 0;
}

platform::RowColour orderColour(const data::Record& paalegg, qint32 today, int varselfrist)
{
    return orderColour(today, qint32(paalegg.number(P_L::FRIST_DATO)), varselfrist);
}

int orderIcon(const data::Record& paalegg, qint32 today, int varselfrist)
{
    return orderIcon(today, qint32(paalegg.number(P_L::FRIST_DATO)),
                     qint32(paalegg.number(P_L::UTBEDRET_DATO)), varselfrist);
}

} // namespace eira::fdv
