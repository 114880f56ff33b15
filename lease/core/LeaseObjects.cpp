#include "lease/core/LeaseObjects.h"

#include "data/Fields.h"
#include "data/Record.h"
#include "lease/core/Leases.h"

namespace eira::lease {

using platform::RowColour;

RowColour leaseObjectColour(const LeaseObjectDates& d)
{
    if (d.status.trimmed() == u"Avsluttet")
        return RowColour::Red;
    if (d.sluttdato == 0)
        return RowColour::Default;
    const qint32 notice = d.sluttdato - 30 * d.oppsigelsefristMonths;
    if (d.today > d.sluttdato)
        return RowColour::Red;
    if (d.today > notice)
        return RowColour::Orange;
    if (d.today > notice - d.varselfrist)
        return RowColour::Yellow;
    return RowColour::Default;
}

platform::RowColour leaseObjectColour(const data::Record& lease, qint32 today, int varselfrist)
{
    return leaseObjectColour({today, qint32(lease.number(L_A::SLUTTDATO)), lease.text(L_A::AVTALE_STATUS),
                              int(lease.number(L_A::OPPSIGELSEFRIST)), varselfrist});
}

int leaseObjectTypeIcon(QStringView avtaletype)
{
    return 2 + leaseTypeIcon(avtaletype);
}

void LeaseObjectTotals::add(const data::Record& object, bool tenantLiableForVat)
{
    const double area = object.value(L_B::LEIET_AREAL).toDouble();
    leased += area;
    (tenantLiableForVat ? leasedVat : leasedNoVat) += area;
    capital += object.number(L_B::KAPITALKOSTNAD);
    ownersFdv += object.number(L_B::EIERS_FDV_KOSTNADER);
    tenantsFdv += object.number(L_B::LEIETAKERS_FDV_KOSTNADER);
}

LeaseObjectShares leaseObjectShares(const LeaseObjectTotals& totals, double rentableGross)
{
    LeaseObjectShares s;
    s.notLeased = rentableGross - totals.leasedVat - totals.leasedNoVat;
    s.rent = totals.capital + totals.ownersFdv + totals.tenantsFdv;
    if (rentableGross != 0) {
        const auto share = [rentableGross](double area) { return area * 100 / rentableGross; };
        s.leasedShare = share(totals.leased);
        s.vatShare = share(totals.leasedVat);
        s.noVatShare = share(totals.leasedNoVat);
        s.notLeasedShare = share(s.notLeased);
    }
    return s;
}

} // namespace eira::lease
