#include "fdv/core/ServiceAgreements.h"

namespace eira::fdv {

using platform::RowColour;

RowColour serviceAgreementColour(qint32 today, qint32 tilDato, int varselfrist)
{
    if (tilDato == 0)
        return RowColour::Default;
    if (tilDato < today + varselfrist)
        return RowColour::Red;
    if (tilDato < today + 2 * varselfrist)
        return RowColour::Yellow;
    return RowColour::Default;
}

} // namespace eira::fdv
