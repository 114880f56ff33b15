#pragma once

#include "data/Record.h"
#include "lease/core/LeaseTotals.h"
#include "platform/core/Decimal.h"
#include "platform/core/RowLook.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace eira::data {
class Record;
}

namespace eira::lease {

// What colours a lease object ("Leieobjekter", `Leieavtale_bygning`) by its lease.
struct LeaseObjectDates {
    qint32 today = 0;
    qint32 endDate = 0;   // L_A:SLUTTDATO, 0 = none
    QString status;       // L_A:AVTALE_STATUS
    int noticeMonths = 0; // L_A:OPPSIGELSEFRIST, months of 30 days
    int warningDays = 0;  // DAT:VARSELFRIST, days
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

namespace eira::lease {

// The rules of one lease object (`Leieavtale_bygning`) as its form keeps it.

// The leased area from the tenant's share of the gross area, when both are set; otherwise the area stays as
// it is. Neither is rounded: the yearly costs and the lease's sums are worked out from the area itself, and
// the entries show it by their pictures.
void leaseObjectAreaFromShare(data::Record& object);
// The share that a leased area is of the gross area; 0 when the gross area is 0.
void leaseObjectShareFromArea(data::Record& object);

// The three cost rates per m2 of a lease object.
enum class CostRate { Capital, OwnersFdv, TenantsFdv };
inline constexpr CostRate kCostRates[] = {CostRate::Capital, CostRate::OwnersFdv, CostRate::TenantsFdv};
data::FieldRef rateField(CostRate rate);       // L_B:KAPITALKOSTNAD_M2, …
data::FieldRef yearlyCostField(CostRate rate); // L_B:KAPITALKOSTNAD, …
data::FieldRef vatFlagField(CostRate rate);    // L_B:KAPITALKOSTNAD_REGULERES_MVA, …

// What a cost rate is taken from: the lease (its index, index type and regulated shares), the building,
// and the building part when the lease object's part is found.
struct RateSources {
    const data::Record* lease = nullptr;    // `Leieavtale`; none counts as blank
    const data::Record* building = nullptr; // `Bygning`; none counts as blank
    const data::Record* part = nullptr;     // `Bygning_del`, when found
    platform::Decimal vatRate;              // Glo:Sats_MVA, per cent
};
// The rate from the part (when found) or the building, regulated from the building's index for that
// rate to the lease's index by the lease's regulated share when both share one index type and the
// building's index is set, then raised by VAT when the object's flag for it is set (R × (100 + VAT) /
// 100, cut to whole kroner).
qint64 costRateFromBuilding(CostRate rate, const data::Record& object, const RateSources& from);
// Sets the rate; nothing happens while the object has no building number. A value beyond the field is
// refused: the message says which.
std::optional<QString> takeCostRate(CostRate rate, data::Record& object, const RateSources& from);

// What makes the form take rates from the building again.
enum class RateTrigger {
    InsertDefaults,
    BuildingChosen,      // with "Tabell bygninger"
    PartChosen,          // in the part drop list
    BuildingNumberTyped, // the first entry of "Bygning nr:"
    LeaseChanged,        // "Avtale Nr:" typed or looked up
    FromBuilding,        // the button beside one rate
    VatFlagChanged,      // the VAT box of one rate
};
// Whether the trigger takes this rate again; `own` is the rate whose button or box was used.
bool rateTakenOn(RateTrigger trigger, CostRate rate, std::optional<CostRate> own = std::nullopt);

// The yearly cost of each rate: rate × leased area to whole kroner while both are set (then computed,
// and not for entry); otherwise the yearly value stays for entry. Values beyond their field are
// refused: each message says which.
struct YearlyCosts {
    bool computed[3] = {false, false, false}; // by kCostRates
    QStringList refused;
};
YearlyCosts computeYearlyCosts(data::Record& object);
// LOC:HUSLEIE and LOC:SUM_IALT.
qint64 leaseObjectRent(const data::Record& object);
qint64 leaseObjectTotal(const data::Record& object);

// A tenant liable for VAT pays no VAT on the rates: the three flags are cleared.
void clearVatFlagsForLiableTenant(data::Record& object, bool tenantLiableForVat);

// The rent factor of the building part (when found) or else the building.
platform::Decimal buildingRentFactor(const data::Record* building, const data::Record* part);
// "Obs! Leiefaktor er ikke lik leiefaktor for bygget".
bool rentFactorDiffers(const data::Record& object, const data::Record* building, const data::Record* part);

// A new lease object's values after the table's own: the whole (100 %) of the building's rentable gross
// area at its rent factor, bearing common costs, the VAT flags set for a tenant not liable for VAT, the
// leased area from the share and the three rates. A share, area, factor or rate the caller filled in (not 0)
// is kept. `from.building` is the building of the object's own number, read by the caller; without one the
// areas and the factor stay as they are.
QStringList primeLeaseObject(data::Record& object, const RateSources& from, bool tenantLiableForVat);

// The lease object's three rates sent to its building (also from a part), with the lease's index type,
// index and index date as the rates' own: one transaction, needing rights on "Bygning"; a building not
// stored changes nothing. Success says "Kapitalkostnad og eiers FDV-kostnad per m2 for bygninger
// oppdatert!"; a failure is reported.
TotalsOutcome sendRatesToBuilding(data::DataLayer& layer, const data::Record& object,
                                  const data::Record* lease, const WriteGate& gate = {});

// A building part chosen: its designation, common cost, rent factor and gross area.
void takeBuildingPart(data::Record& object, const data::Record& part);

} // namespace eira::lease
