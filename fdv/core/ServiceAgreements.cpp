#include "fdv/core/ServiceAgreements.h"

#include "data/Fields.h"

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

platform::RowColour serviceAgreementColour(const data::Record& avtale, qint32 today, int varselfrist)
{
    return serviceAgreementColour(today, qint32(avtale.number(SER::TIL_DATO)), varselfrist);
}

} // namespace eira::fdv
