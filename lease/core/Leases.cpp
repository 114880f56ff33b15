#include "lease/core/Leases.h"

#include "data/DataLayer.h"
#include "data/Fields.h"

namespace eira::lease {

using platform::RowColour;

RowColour leaseStatusColour(QStringView status)
{
    const QStringView s = status.trimmed();
    if (s == u"Tilbud")
        return RowColour::Yellow;
    if (s == u"Avsluttet")
        return RowColour::Red;
    if (s == u"Oppsigelse")
        return RowColour::LightRed;
    if (s == u"Løpende")
        return RowColour::Green;
    return RowColour::Default;
}

int leaseTypeIcon(QStringView avtaletype)
{
    const QStringView t = avtaletype.trimmed();
    if (t == u"Innleie")
        return 1;
    if (t == u"Utleie Internt")
        return 3;
    return 2;
}

qint32 warningDays()
{
    return qint32(data::DataLayer::currentDataset().number(DAT::VARSELFRIST));
}

} // namespace eira::lease
