#pragma once

#include "data/Record.h"
#include "platform/core/RowLook.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace eira::data {
class Record;
}

namespace eira::lease {

// What colours a lease object ("Leieobjekter", `Leieavtale_bygning`) by its lease.
struct LeaseObjectDates {
    qint32 today = 0;
    qint32 sluttdato = 0;          // L_A:SLUTTDATO, 0 = none
    QString status;                // L_A:AVTALE_STATUS
    int oppsigelsefristMonths = 0; // L_A:OPPSIGELSEFRIST, months of 30 days
    int varselfrist = 0;           // DAT:VARSELFRIST, days
};
// Red when ended ("Avsluttet" or past its end date), orange inside the notice
// period, yellow inside the notice period plus the warning period. A lease
// without an end date runs on: it is red only when it is "Avsluttet".
platform::RowColour leaseObjectColour(const LeaseObjectDates& d);
// The same by the lease's record (`Leieavtale`).
platform::RowColour leaseObjectColour(const data::Record& lease, qint32 today, int varselfrist);
// The lease type's icon of the lease objects list, whose icons are a check, a
// warning and then kLeaseTypeIcons (3 "Innleie", 5 "Utleie Internt", 4 otherwise).
int leaseObjectTypeIcon(QStringView avtaletype);

// The sums over the lease objects of a building.
struct LeaseObjectTotals {
    double leased = 0;      // Σ L_B:LEIET_AREAL
    double leasedVat = 0;   // of tenants liable for VAT
    double leasedNoVat = 0; // of the others
    qint64 capital = 0;     // Σ L_B:KAPITALKOSTNAD
    qint64 ownersFdv = 0;   // Σ L_B:EIERS_FDV_KOSTNADER
    qint64 tenantsFdv = 0;  // Σ L_B:LEIETAKERS_FDV_KOSTNADER

    // Counts one lease object in; `tenantLiableForVat` is its tenant's L_T:MVAPLIKTIG
    // (false without a tenant).
    void add(const data::Record& object, bool tenantLiableForVat);
};

// The let and unlet areas of a building as shares of its rentable gross area.
// With no rentable area (0) the shares are unknown and shown blank.
struct LeaseObjectShares {
    double notLeased = 0;
    std::optional<double> leasedShare, vatShare, noVatShare, notLeasedShare;
    qint64 rent = 0; // capital + owner's FDV + tenant's FDV
};
LeaseObjectShares leaseObjectShares(const LeaseObjectTotals& totals, double rentableGross);

} // namespace eira::lease
