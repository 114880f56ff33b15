/*
 * Works out what lease objects show and cost: row colours, a building's let and unlet areas, rates
 * per m2, yearly costs and VAT flags. Most functions read or change records in memory and leave
 * saving to the caller; sendRatesToBuilding is the one that writes to storage. Code that handles
 * the three rates loops over kCostRates and lets fieldsOf pick the columns. Values build on each
 * other: gross area and share give the leased area, building or part gives the rate, and rate
 * times area gives the yearly cost, so computeYearlyCosts belongs after the area and the rates are
 * settled.
 */
#include "lease/core/LeaseObjects.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/Record.h"
#include "lease/core/LeaseComputations.h"
#include "lease/core/LeaseTotals.h"
#include "lease/core/Leases.h"
#include "platform/core/MessageBox.h"

namespace eira::lease {

using platform::RowColour;

RowColour leaseObjectColour(const LeaseObjectDates& d)
{
    // Tested before the end date, so that a finished lease turns red even when it has no end date.
    if (d.status.trimmed() == u"Avsluttet")
        return RowColour::Red;
    // Without this return, an end date of 0 would lie before today and colour every open-ended
    // lease red.
    if (d.endDate == 0)
        return RowColour::Default;
    // With an end on day 1000, 3 months' notice and 14 warning days, notice is day 910: yellow
    // covers days 897 to 910, orange 911 to 1000, and red starts at 1001. The tests below run from
    // the latest limit to the earliest, because a day past one limit is also past those before it.
    const qint32 notice = d.endDate - 30 * d.noticeMonths;
    if (d.today > d.endDate)
        return RowColour::Red;
    if (d.today > notice)
        return RowColour::Orange;
    if (d.today > notice - d.warningDays)
        return RowColour::Yellow;
    return RowColour::Default;
}

platform::RowColour leaseObjectColour(const data::Record& lease, qint32 today, int varselfrist)
{
    // The braces fill LeaseObjectDates by position, so the values must keep the order of its
    // fields.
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
    // The area goes into the full sum and into exactly one of the two VAT sums, which therefore
    // split the leased area between them.
    leased += area;
    (tenantLiableForVat ? leasedVat : leasedNoVat) += area;
    capital += object.number(L_B::KAPITALKOSTNAD);
    ownersFdv += object.number(L_B::EIERS_FDV_KOSTNADER);
    tenantsFdv += object.number(L_B::LEIETAKERS_FDV_KOSTNADER);
}

LeaseObjectShares leaseObjectShares(const LeaseObjectTotals& totals, double rentableGross)
{
    LeaseObjectShares s;
    // Turns negative when more is leased than the building's rentable area. With 1000 rentable,
    // 600 leased with VAT and 150 without, 250 is left and the shares become 75, 60, 15 and 25.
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

namespace eira::lease {

using data::Record;
using platform::Decimal;

namespace {

// The columns belonging to one cost rate, gathered across lease object, lease, building and
// building part, so that the rate functions need no branch per rate.
struct RateFields {
    data::FieldRef rate, yearly, vat;
    data::FieldRef leaseShare;                  // L_A:REGULERT_ANDEL_…
    data::FieldRef buildingRate, buildingIndex; // BYG:…
    data::FieldRef partRate;                    // B_D:…
    data::FieldRef buildingIndexDate;           // BYG:…_DATO
};

const RateFields& fieldsOf(CostRate rate)
{
    // The initialisers are matched by position and share one type: two swapped entries would still
    // compile, but would read or write the wrong column.
    static const RateFields capital{
        L_B::KAPITALKOSTNAD_M2,      L_B::KAPITALKOSTNAD,        L_B::KAPITALKOSTNAD_REGULERES_MVA,
        L_A::REGULERT_ANDEL_KAPITAL, BYG::KAPITALKOSTNAD_M2,     BYG::KAPITALKOSTNAD_M2_INDEKS,
        B_D::KAPITALKOSTNAD_M2,      BYG::KAPITALKOSTNAD_M2_DATO};
    static const RateFields owners{
        L_B::EIERS_FDV_KOSTNADER_M2,   L_B::EIERS_FDV_KOSTNADER,       L_B::EIERS_FDV_KOSTNADER_REGULERES_MVA,
        L_A::REGULERT_ANDEL_EIERS_FDV, BYG::EIERS_FDV_KOSTNAD_M2,      BYG::EIERS_FDV_KOSTNAD_M2_INDEKS,
        B_D::EIERS_FDV_KOSTNAD_M2,     BYG::EIERS_FDV_KOSTNAD__M2_DATO};
    static const RateFields tenants{L_B::LEIETAKERS_FDV_KOSTNADER_M2,
                                    L_B::LEIETAKERS_FDV_KOSTNADER,
                                    L_B::LEIETAKERS_FDV_KOSTNADER_REGULERES_MVA,
                                    L_A::REGULERT_ANDEL_LEIETAKERS_FDV,
                                    BYG::LEIETAKERS_FDV_KOSTNAD_M2,
                                    BYG::LEIETAKERS_FDV_KOSTNAD_M2_INDEKS,
                                    B_D::LEIETAKERS_FDV_KOSTNAD_M2,
                                    BYG::LEIETAKERS_FDV_KOSTNAD__M2_DATO};
    switch (rate) {
    case CostRate::Capital:
        return capital;
    case CostRate::OwnersFdv:
        return owners;
    case CostRate::TenantsFdv:
        break;
    }
    return tenants;
}

// Position in YearlyCosts::computed; it relies on the enumerators counting from 0 in the order of
// kCostRates.
int rateIndex(CostRate rate)
{
    return int(rate);
}

} // namespace

void leaseObjectAreaFromShare(Record& object)
{
    const Decimal gross = writtenDecimal(object.real(L_B::BRUTTO_AREAL));
    const Decimal share = writtenDecimal(object.real(L_B::LEIETAKERS_ANDEL));
    // A missing gross area or share leaves the area untouched, so one entered by hand survives.
    // Otherwise a gross area of 400 at 25 per cent gives 100.
    if (gross.isZero() || share.isZero())
        return;
    object.set(L_B::LEIET_AREAL, realProductOver(gross, share, kPercent()));
}

void leaseObjectShareFromArea(Record& object)
{
    const Decimal gross = writtenDecimal(object.real(L_B::BRUTTO_AREAL));
    const Decimal area = writtenDecimal(object.real(L_B::LEIET_AREAL));
    // The reverse of leaseObjectAreaFromShare: 100 of 400 gives 25. Here a gross area of 0 does
    // overwrite the old value, setting the share to 0 instead of dividing by zero.
    object.set(L_B::LEIETAKERS_ANDEL, gross.isZero() ? 0.0 : realProductOver(area, kPercent(), gross));
}

data::FieldRef rateField(CostRate rate)
{
    return fieldsOf(rate).rate;
}

data::FieldRef yearlyCostField(CostRate rate)
{
    return fieldsOf(rate).yearly;
}

data::FieldRef vatFlagField(CostRate rate)
{
    return fieldsOf(rate).vat;
}

qint64 costRateFromBuilding(CostRate rate, const Record& object, const RateSources& from)
{
    const RateFields& f = fieldsOf(rate);
    // These readers turn a null record into 0 or blank text, so the steps below need no null
    // checks of their own.
    const auto number = [](const Record* r, data::FieldRef field) { return r ? r->number(field) : 0; };
    const auto real = [](const Record* r, data::FieldRef field) { return r ? r->real(field) : 0.0; };
    const auto text = [](const Record* r, data::FieldRef field) {
        return r ? r->text(field).trimmed() : QString();
    };
    // A part that is present decides the amount even when its own rate is 0; the building's rate
    // is no fallback for it.
    const qint64 amount = from.part ? number(from.part, f.partRate) : number(from.building, f.buildingRate);
    // The base index comes from the building even when the amount comes from the part.
    const double baseIndex = real(from.building, f.buildingIndex);
    qint64 r = amount;
    // An unset base index skips the regulation and keeps the amount as stored. The index types are
    // compared trimmed, and two blank ones count as equal.
    if (baseIndex != 0 && text(from.lease, L_A::INDEKS_TYPE) == text(from.building, BYG::INDEKS_TYPE))
        r = qint64(Beregn_regulering(int(number(from.lease, f.leaseShare)), real(from.lease, L_A::INDEKS),
                                     baseIndex, double(amount)));
    // VAT comes last, on the regulated rate: 850 at 25 per cent is 850 × 125 / 100 = 1062.5, cut
    // to 1062. If the division gives no valid number, the rate stays without VAT.
    if (object.number(f.vat) != 0) {
        const Decimal raised = (Decimal::fromUnits(r) * (kPercent() + from.vatRate))
                                   .divided(kPercent(), 0, platform::Rounding::TowardZero);
        if (raised.isValid())
            r = raised.units();
    }
    return r;
}

std::optional<QString> takeCostRate(CostRate rate, Record& object, const RateSources& from)
{
    // An empty result means either that the rate was set or that there was no building number;
    // only a refusal yields text.
    if (object.text(L_B::BYGNING_NR).trimmed().isEmpty())
        return std::nullopt;
    const data::Assignment a = object.trySet(rateField(rate), costRateFromBuilding(rate, object, from));
    if (!a)
        return a.message;
    return std::nullopt;
}

bool rateTakenOn(RateTrigger trigger, CostRate rate, std::optional<CostRate> own)
{
    switch (trigger) {
    case RateTrigger::InsertDefaults:
    case RateTrigger::BuildingChosen:
    case RateTrigger::PartChosen:
        return true;
    case RateTrigger::BuildingNumberTyped:
    case RateTrigger::LeaseChanged:
        // The tenant's FDV rate keeps its present value on these two triggers, while the other two
        // rates are taken again.
        return rate != CostRate::TenantsFdv;
    case RateTrigger::FromBuilding:
    case RateTrigger::VatFlagChanged:
        // An empty `own` equals no rate, so these triggers take nothing unless the caller names
        // the rate.
        return own == rate;
    }
    return false;
}

YearlyCosts computeYearlyCosts(Record& object)
{
    YearlyCosts out;
    const Decimal area = writtenDecimal(object.real(L_B::LEIET_AREAL));
    for (CostRate rate : kCostRates) {
        const qint64 r = object.number(rateField(rate));
        // Skipping leaves both the stored yearly cost and its computed mark alone, which keeps the
        // field open for entry.
        if (r == 0 || area.isZero())
            continue;
        // Marked before the value is stored, so a cost that its field refuses still counts as
        // computed. A rate of 1250 on 80.5 m2 gives 100625.
        out.computed[rateIndex(rate)] = true;
        const Decimal cost = (Decimal::fromUnits(r) * area).rounded(0);
        const data::Assignment a =
            object.trySet(yearlyCostField(rate), cost.isValid() ? QVariant(cost.units()) : QVariant());
        if (!a)
            out.refused << a.message;
    }
    return out;
}

// Leaves out the tenant's FDV. LeaseObjectShares::rent includes it and so corresponds to
// leaseObjectTotal, not to this sum.
qint64 leaseObjectRent(const Record& object)
{
    return object.number(L_B::KAPITALKOSTNAD) + object.number(L_B::EIERS_FDV_KOSTNADER);
}

qint64 leaseObjectTotal(const Record& object)
{
    return leaseObjectRent(object) + object.number(L_B::LEIETAKERS_FDV_KOSTNADER);
}

void clearVatFlagsForLiableTenant(Record& object, bool tenantLiableForVat)
{
    if (!tenantLiableForVat)
        return;
    // Clearing the flags does not lower rates already raised by VAT; they change when takeCostRate
    // runs again.
    for (CostRate rate : kCostRates)
        object.set(vatFlagField(rate), 0);
}

Decimal buildingRentFactor(const Record* building, const Record* part)
{
    if (part)
        return part->decimal(B_D::BRUTTO_NETTO);
    return building ? building->decimal(BYG::BRUTTO_NETTO_LEIE) : Decimal::fromUnits(0, 2);
}

bool rentFactorDiffers(const Record& object, const Record* building, const Record* part)
{
    return object.decimal(L_B::BRUTTO_NETTO) != buildingRentFactor(building, part);
}

QStringList primeLeaseObject(Record& object, const RateSources& from, bool tenantLiableForVat)
{
    QStringList refused;
    // What the caller filled in stands (a dropped building's gross area and capital cost per m2); the
    // defaults fill what it left at 0.
    const auto given = [&object](data::FieldRef f) { return object.value(f).toDouble() != 0; };
    // Share and gross area have to be in place before leaseObjectAreaFromShare below, which does
    // nothing while either is 0.
    if (!given(L_B::LEIETAKERS_ANDEL))
        object.set(L_B::LEIETAKERS_ANDEL, 100);
    object.set(L_B::FELLESKOSTNAD, 1);
    if (from.building) {
        if (!given(L_B::BRUTTO_AREAL))
            object.set(L_B::BRUTTO_AREAL, from.building->real(BYG::UTLEIBART_AREAL_BRUTTO));
        if (!given(L_B::BRUTTO_NETTO))
            object.set(L_B::BRUTTO_NETTO, from.building->decimal(BYG::BRUTTO_NETTO_LEIE));
    }
    // Set before the rates are taken, because costRateFromBuilding reads these flags to decide on
    // VAT.
    for (CostRate rate : kCostRates)
        object.set(vatFlagField(rate), tenantLiableForVat ? 0 : 1);
    leaseObjectAreaFromShare(object);
    // A refused rate is noted and the loop goes on, so one refusal does not keep the other rates
    // from being filled.
    for (CostRate rate : kCostRates)
        if (!given(rateField(rate)))
            if (const auto message = takeCostRate(rate, object, from))
                refused << *message;
    return refused;
}

TotalsOutcome sendRatesToBuilding(data::DataLayer& layer, const Record& object, const Record* lease,
                                  const WriteGate& gate)
{
    const QString title = QStringLiteral("Leieobjekt");
    // Rights are checked before the run begins, so a refusal has no transaction to close.
    if (!gate.allows(kBuildingRights)) {
        const QString message =
            QStringLiteral("Kun lesetilgang til bygninger! Kostnadene er ikke sendt til bygningen.");
        platform::messages().ask(message, title, platform::MessageIcon::Exclamation);
        return {TotalsOutcome::Refused, message};
    }
    if (!layer.beginRun({Tables::Bygning}))
        return {TotalsOutcome::Failed, {}};
    data::FileManager& buildings = layer.file(Tables::Bygning);
    std::optional<Record> b = buildings.find(BYG::BYGNING_KEY1, {object.value(L_B::BYGNING_NR)});
    if (!b) {
        // Once beginRun has succeeded, each way out has to call endRun, this early one included.
        layer.endRun(false);
        return {TotalsOutcome::Unchanged, {}};
    }
    const auto leaseValue = [lease](data::FieldRef f) { return lease ? lease->value(f) : QVariant(); };
    // Index and index date are stored with each rate because costRateFromBuilding later regulates
    // from the building's index for that rate. Without a lease they become 0.
    for (CostRate rate : kCostRates) {
        const RateFields& f = fieldsOf(rate);
        b->set(f.buildingRate, object.value(f.rate));
        b->set(f.buildingIndex, leaseValue(L_A::INDEKS).toDouble());
        b->set(f.buildingIndexDate, leaseValue(L_A::INDEKS_DATO).toLongLong());
    }
    b->set(BYG::INDEKS_TYPE, leaseValue(L_A::INDEKS_TYPE).toString());
    const bool written = buildings.writeUpdate(*b, false) == data::Result::Ok;
    // endRun stands first in the condition so that it also runs after a failed write; the other
    // way round, the short circuit would leave the run open.
    if (!layer.endRun(written) || !written)
        return {TotalsOutcome::Failed, {}};
    platform::messages().ask(
        QStringLiteral("Kapitalkostnad og eiers FDV-kostnad per m2 for bygninger oppdatert!"), title,
        platform::MessageIcon::Information);
    return {};
}

// Changes the gross area and factor but neither the leased area nor the rates; those follow only
// when the caller runs leaseObjectAreaFromShare and takeCostRate.
void takeBuildingPart(Record& object, const Record& part)
{
    object.set(L_B::DEL, part.value(B_D::DEL));
    object.set(L_B::DEL_BETEGNELSE, part.value(B_D::DEL_BETEGNELSE));
    object.set(L_B::FELLESKOSTNAD, part.value(B_D::FELLESKOSTNAD));
    object.set(L_B::BRUTTO_NETTO, part.decimal(B_D::BRUTTO_NETTO));
    object.set(L_B::BRUTTO_AREAL, part.value(B_D::UTLEIBART_AREAL_BRUTTO));
}

} // namespace eira::lease
