/*
 * Computes values on tenant, lease and lease-object records in memory and leaves database access
 * to sendToRegister. One field table serves both directions: a tenant sent to the customer or
 * contact register, and a customer taken over as a tenant. The sends describe their target in a
 * RegisterSend whose callbacks fill the record. The rest sums leases, splits rent by lease type,
 * tests end dates and primes lease objects.
 */
#include "lease/core/Tenants.h"

#include "data/Fields.h"
#include "lease/core/LeaseComputations.h"
#include "lease/core/Leases.h"
#include "platform/core/Decimal.h"

#include <optional>
#include <utility>

namespace eira::lease {

namespace {

using data::FieldRef;
using data::Record;

// Each pair is the invoice field and then the address field it is copied from. Copying and
// blanking both walk this table, so a pair added here takes part in both.
const std::pair<FieldRef, FieldRef> kInvoiceAddress[] = {
    {L_T::FAK_NAVN, L_T::NAVN},         {L_T::FAK_KONTAKTPERSON, L_T::KONTAKTPERSON},
    {L_T::FAK_FUNKSJON, L_T::FUNKSJON}, {L_T::FAK_AVDELING, L_T::AVDELING},
    {L_T::FAK_ADRESSE1, L_T::ADRESSE1}, {L_T::FAK_ADRESSE2, L_T::ADRESSE2},
    {L_T::FAK_POSTNR, L_T::POSTNR},
};

// A tenant's fields and those of the customers' and the contacts' registers that stand for them (none where
// the register has none): a tenant sent there fills them, and a customer taken as a tenant fills the tenant's
// from the customer's. Addresses and the stamp differ and go apart.
struct TenantField {
    FieldRef tenant;
    std::optional<FieldRef> customer, contact;
};

const TenantField kTenantFields[] = {
    {L_T::LEIETAKER_NR, KUN::KUNDE_NR, {}},
    {L_T::NAVN, KUN::NAVN, FRB::FIRMA},
    {L_T::KONTAKTPERSON, KUN::KONTAKTPERSON, FRB::NAVN},
    {L_T::FUNKSJON, KUN::FUNKSJON, {}},
    {L_T::AVDELING, KUN::AVDELING, {}},
    {L_T::POSTNR, KUN::POSTNR, FRB::POSTNR},
    {L_T::TELEFON, KUN::TELEFON, FRB::TELEFON},
    {L_T::MOBILTELEFON, KUN::MOBILTELEFON, FRB::MOBILTELEFON},
    {L_T::TELEFAX, KUN::TELEFAX, FRB::TELEFAX},
    {L_T::EMAIL, KUN::EMAIL, FRB::EMAIL},
    {L_T::KONTONR, KUN::GIRO, {}},
};

// The register a tenant is sent to: its column of kTenantFields, its address field and its stamp.
struct SentTo {
    // Pointer to member that picks the customer or the contact column, so that one loop in
    // fillSent serves both registers.
    std::optional<FieldRef> TenantField::*field;
    FieldRef address, stampDate, stampIdent;
};

QString rightTrimmed(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

// Blank tenant fields are written too, so they replace what the record held. Fields named neither
// by the table nor by the address and stamp are left as they are.
void fillSent(Record& r, const Record& tenant, const SentTo& to, qint32 today, const QString& ident)
{
    for (const TenantField& f : kTenantFields)
        if (const std::optional<FieldRef>& field = f.*to.field)
            r.set(*field, tenant.value(f.tenant));
    r.set(to.address, tenantAddressLine(tenant));
    r.set(to.stampDate, today);
    r.set(to.stampIdent, ident);
}

} // namespace

QString tenantAddressLine(const Record& tenant)
{
    const QString first = rightTrimmed(tenant.text(L_T::ADRESSE1));
    const QString second = tenant.text(L_T::ADRESSE2);
    if (first.isEmpty() && !rightTrimmed(second).isEmpty())
        return rightTrimmed(second).left(50);
    // Cut first, then trimmed: a first line of 49 characters leaves the joining blank as the 50th,
    // and the trim removes it. A first line of 30 leaves room for 19 of the second.
    return rightTrimmed((first + QLatin1Char(' ') + second).left(50));
}

void fillTenantFromCustomer(Record& tenant, const Record& customer, qint32 today, const QString& ident)
{
    // Read before clear() wipes the record and put back after it. The separate invoice address is
    // not kept this way, so it ends up blank.
    const QVariant comment = tenant.value(L_T::KOMMENTAR);
    // The tenant's row stays the one the form read: its values are taken from the customer, and its save
    // changes that row (its number in the related tables with it), not a row the file does not hold.
    const qint64 position = tenant.position;
    const qint64 version = tenant.version;
    tenant.clear();
    tenant.position = position;
    tenant.version = version;
    tenant.set(L_T::KOMMENTAR, comment);
    // The record cuts each text to its field: the customer's phones of 20 to the tenant's 11.
    for (const TenantField& f : kTenantFields)
        if (f.customer)
            tenant.set(f.tenant, customer.value(*f.customer));
    tenant.set(L_T::ADRESSE1, customer.value(KUN::ADRESSE));
    tenant.set(L_T::REG_DATO, today);
    tenant.set(L_T::REG_IDENT, ident);
}

void copyTenantInvoiceAddress(Record& tenant)
{
    for (const auto& [to, from] : kInvoiceAddress)
        tenant.set(to, tenant.value(from));
}

void clearTenantInvoiceAddress(Record& tenant)
{
    for (const auto& [to, from] : kInvoiceAddress)
        tenant.set(to, QVariant());
}

SendOutcome sendTenantToCustomers(data::DataLayer& layer, const Record& tenant, qint32 today,
                                  const QString& ident, bool mayWrite)
{
    RegisterSend send;
    send.table = Tables::Kunder;
    send.key = KUN::KUNDER_KEY;
    send.mayWrite = mayWrite;
    // Sets the key field. The fill callback writes the same number again through the first table
    // row, so the two agree.
    send.identify = [&tenant](Record& r) { r.set(KUN::KUNDE_NR, tenant.value(L_T::LEIETAKER_NR)); };
    send.fill = [&](Record& r) {
        fillSent(r, tenant, {&TenantField::customer, KUN::ADRESSE, KUN::REG_DATO, KUN::REG_IDENT}, today,
                 ident);
    };
    send.added = QStringLiteral("Ny kundepost lagret!");
    send.exists = QStringLiteral("Kunde finnes fra før! Skal den erstattes?");
    send.existsTitle = QStringLiteral("Advarsel!");
    send.notAllowed = QStringLiteral("Du har ikke skrivetilgang til kunderegisteret!");
    send.failed = QStringLiteral("Feil ved lagring av kundepost!");
    return sendToRegister(layer, send);
}

SendOutcome sendTenantToContacts(data::DataLayer& layer, const Record& tenant, qint32 today,
                                 const QString& ident, bool mayWrite)
{
    // contactSend prepares the request from the person's name; only the filling is set here.
    RegisterSend send = contactSend(tenant.text(L_T::KONTAKTPERSON), mayWrite);
    send.fill = [&](Record& r) {
        fillSent(r, tenant, {&TenantField::contact, FRB::ADRESSE, FRB::REG_DATO, FRB::REG_IDENT}, today,
                 ident);
    };
    return sendToRegister(layer, send);
}

void TenantLeaseTotals::add(const Record& lease)
{
    leased += lease.real(L_A::LEIET_AREAL);
    capital += lease.number(L_A::KAPITALKOSTNAD);
    ownersFdv += lease.number(L_A::EIERS_FDV_KOSTNADER);
    tenantsFdv += lease.number(L_A::LEIETAKERS_FDV_KOSTNADER);
}

bool tenantLeaseObjectListed(const Record& leaseObject)
{
    return leaseObject.text(L_B::GAB_NR).trimmed().isEmpty();
}

LeaseRent leaseRent(const Record& lease)
{
    const qint64 r = leaseYearlyTotal(lease);
    const QString type = lease.text(L_A::AVTALETYPE).trimmed();
    // Letting out brings rent in, so the total goes to the first member, in. The match is exact
    // apart from surrounding blanks: "utleie" counts as neither type.
    if (type == u"Utleie")
        return {r, 0};
    if (type == u"Innleie")
        return {0, r};
    return {};
}

void LeaseRentTotals::add(const Record& lease)
{
    const LeaseRent r = leaseRent(lease);
    in += r.in;
    out += r.out;
}

bool leaseEndNear(qint32 sluttdato, qint32 today, qint32 warningDays)
{
    // With today at 1000 and 90 warning days, an end at 1090 is near and 1091 is not; 900 has
    // passed and counts too. Without the test for 0, an open lease would look long ended.
    return sluttdato != 0 && sluttdato <= today + warningDays;
}

void primeDroppedBuilding(Record& leaseObject, const QString& bygningNr,
                          const std::optional<Record>& building, double capitalisationRate)
{
    leaseObject.set(L_B::BYGNING_NR, bygningNr);
    if (!building)
        return;
    const double gross = building->real(BYG::BRUTTOAREAL);
    leaseObject.set(L_B::BRUTTO_AREAL, gross);
    using platform::Decimal;
    const Decimal area = Decimal::fromDouble(gross);
    qint64 perSquareMetre = 0;
    if (area.isValid() && !area.isZero()) {
        const Decimal value = Decimal::fromUnits(building->number(BYG::TEKNISK_VERDI));
        const Decimal rate = Decimal::fromDouble(capitalisationRate);
        // A technical value of 10 000 000, a rate of 7 and an area of 1500 give 70 000 000 / 150
        // 000 = 466.67, which is stored as 466.
        const Decimal cost =
            (value * rate)
                .divided(area.multiplied(Decimal::fromUnits(100), 6), 6, platform::Rounding::TowardZero);
        if (cost.isValid())
            perSquareMetre = cost.truncated(0).units();
    }
    // Also written when the area is zero or the result invalid, so an earlier cost is replaced by
    // 0.
    leaseObject.set(L_B::KAPITALKOSTNAD_M2, perSquareMetre);
}

} // namespace eira::lease
