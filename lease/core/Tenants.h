#pragma once

#include "lease/core/RegisterSend.h"
#include "platform/core/RowLook.h"

#include <QString>

#include <optional>

namespace eira::lease {

// The tenants (Leietakere), their leases as the tenant lists show them, and what a tenant hands on to the
// customer and contact registers.

// The tenant's two address lines as one line of 50: the second alone when the first is blank, else both
// joined by one blank.
QString tenantAddressLine(const data::Record& tenant);

// Fills a tenant from a customer: everything but the comment is blanked first, phones are cut to the
// tenant's 11 characters, and the tenant is stamped. The record stays the row it was read as (its place
// and version), so that saving it changes that tenant.
void fillTenantFromCustomer(data::Record& tenant, const data::Record& customer, qint32 today,
                            const QString& ident);

// The tenant's separate invoice address: copied from its address, or blanked.
void copyTenantInvoiceAddress(data::Record& tenant);
void clearTenantInvoiceAddress(data::Record& tenant);

// Sends a tenant to the customer register under its number, and its contact person to the contact
// register under the person's name; both stamped.
SendOutcome sendTenantToCustomers(data::DataLayer& layer, const data::Record& tenant, qint32 today,
                                  const QString& ident, bool mayWrite);
SendOutcome sendTenantToContacts(data::DataLayer& layer, const data::Record& tenant, qint32 today,
                                 const QString& ident, bool mayWrite);

// The sums under a tenant's leases: the leased area, and the yearly amounts as exact whole numbers.
struct TenantLeaseTotals {
    double leased = 0;     // Σ L_A:LEIET_AREAL
    qint64 capital = 0;    // Σ L_A:KAPITALKOSTNAD
    qint64 ownersFdv = 0;  // Σ L_A:EIERS_FDV_KOSTNADER
    qint64 tenantsFdv = 0; // Σ L_A:LEIETAKERS_FDV_KOSTNADER
    void add(const data::Record& lease);
};

// Whether a lease object is a building or a part of one (not a piece of ground named by its property).
bool tenantLeaseObjectListed(const data::Record& leaseObject);

// A lease's yearly total (leaseYearlyTotal) as the tenant list shows it: let out ("Utleie") or rented in
// ("Innleie"); other types neither.
struct LeaseRent {
    qint64 in = 0;  // "Leiesum inn"
    qint64 out = 0; // "Leiesum ut"
};
LeaseRent leaseRent(const data::Record& lease);
struct LeaseRentTotals {
    qint64 in = 0;
    qint64 out = 0;
    void add(const data::Record& lease);
};

// Whether a lease's end is near: it ends within the warning period from today, or has ended. A lease
// without an end date runs on and is not near its end.
bool leaseEndNear(qint32 sluttdato, qint32 today, qint32 warningDays);

// Primes a new lease object with a building dropped on it: the building's number, its gross area and its
// capital cost per square metre (technical value / gross area × capitalisation rate / 100, in decimals,
// cut to whole kroner; 0 when the gross area is 0). A building not found primes only its number.
void primeDroppedBuilding(data::Record& leaseObject, const QString& bygningNr,
                          const std::optional<data::Record>& building, double capitalisationRate);

} // namespace eira::lease
