/*
 * Works out a building's technical value, market value, capital cost and regulated rents from its
 * record. The calculations that store an amount put it in together with the index and date it
 * rests on, through Change, so a refused field leaves the record as it was. economyButtons() tells
 * which calculations have the figures they need. The regulated rates and part rents are only
 * returned, as whole kroner from wholeKroner(), where an empty value means the amount does not fit
 * and makes the totals built on it empty too.
 */
#include "property/core/BuildingValues.h"

#include "data/Fields.h"
#include "data/Record.h"
#include "lease/core/LeaseComputations.h"
#include "platform/core/MessageBox.h"

#include <cmath>
#include <limits>

namespace eira::property {

using data::FieldRef;
using data::Record;
using platform::Decimal;

namespace {

// Values into a copy of the record, which replaces the record only when every one fits.
class Change {
public:
    // Holds a reference to the record, which must outlive the change; nothing reaches it before
    // commit().
    explicit Change(Record& record) : record_(record), copy_(record) {}

    // After the first refusal the remaining puts do nothing, so the user gets one message and not
    // one for each field.
    Change& put(FieldRef field, const QVariant& value)
    {
        if (!refused_) {
            const data::Assignment outcome = copy_.trySet(field, value);
            if (!outcome) {
                refused_ = true;
                platform::messages().ask(outcome.message);
            }
        }
        return *this;
    }
    // Moves the copy out, so a Change can be committed only once.
    ValueOutcome commit()
    {
        if (refused_)
            return ValueOutcome::Refused;
        record_ = std::move(copy_);
        return ValueOutcome::Changed;
    }

private:
    Record& record_;
    Record copy_;
    bool refused_ = false;
};

// A whole krone amount for a LONG field: the fraction cut; beyond a LONG the field refuses it.
QVariant cut(double value)
{
    return std::trunc(value);
}

bool sameIndexType(const QString& a, const QString& b)
{
    return Record::clipText(a) == Record::clipText(b);
}

} // namespace

// The range is checked on the truncated value, so 2147483647.9 still fits. The check has to come
// before the cast, because converting a double outside the range of qint32 is undefined; infinity
// and NaN are caught by isfinite().
std::optional<qint32> wholeKroner(double value)
{
    const double whole = std::trunc(value);
    if (!std::isfinite(whole) || whole < double(std::numeric_limits<qint32>::min()) ||
        whole > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(whole);
}

// ns3457 may be null, which only turns technicalValue off.
EconomyButtons economyButtons(const Record& b, const Record* ns3457, double sumKapitalkostnad)
{
    EconomyButtons e;
    // Two indexes can be divided by each other only when they are of the same type, hence the last
    // test.
    e.technicalValue = ns3457 && ns3457->number(NS3::INVESTERINGSKOSTNAD) != 0 &&
                       ns3457->real(NS3::INDEKS) != 0 && b.real(BYG::INDEKS) != 0 &&
                       sameIndexType(b.text(BYG::INDEKS_TYPE), ns3457->text(NS3::INDEKS_TYPE));
    e.assignMarketValue = b.number(BYG::KAPITALKOSTNAD_M2) != 0 &&
                          b.real(BYG::KAPITALKOSTNAD_M2_INDEKS) != 0 && b.real(BYG::MARKEDSVERDI_INDEKS) != 0;
    e.marketValue =
        b.real(BYG::KAPITALISERINGSRENTE) != 0 && b.real(BYG::INDEKS) != 0 && sumKapitalkostnad != 0;
    e.capitalCostPerM2 = b.real(BYG::KAPITALISERINGSRENTE) != 0 && b.real(BYG::MARKEDSVERDI_INDEKS) != 0 &&
                         b.number(BYG::MARKEDSVERDI) != 0 && b.real(BYG::UTLEIBART_AREAL_BRUTTO) != 0;
    e.marketValueFromRate = b.number(BYG::KAPITALKOSTNAD_M2) != 0 &&
                            b.real(BYG::UTLEIBART_AREAL_BRUTTO) != 0 &&
                            b.real(BYG::KAPITALISERINGSRENTE) != 0;
    return e;
}

// A cost of 12000, an area of 500, a cost index of 120 and a building index of 150 give 12000 *
// 500 / 120 * 150 = 7500000.
ValueOutcome calculateTechnicalValue(Record& b, const Record& ns3457)
{
    // Also keeps the division below from a zero index. The 0 passed as the capital cost sum
    // affects only marketValue, which is not read here.
    if (!economyButtons(b, &ns3457, 0).technicalValue)
        return ValueOutcome::Unchanged;
    // Left to right, as the value has always been worked out.
    const double value = double(ns3457.number(NS3::INVESTERINGSKOSTNAD)) * b.real(BYG::BRUTTOAREAL) /
                         ns3457.real(NS3::INDEKS) * b.real(BYG::INDEKS);
    return Change(b)
        .put(BYG::TEKNISK_VERDI, cut(value))
        .put(BYG::TEKNISK_VERDI_INDEKS, b.real(BYG::INDEKS))
        .put(BYG::TEKNISK_VERDI_DATO, b.number(BYG::INDEKS_DATO))
        .commit();
}

// The market value for rent, at the index (and its date) it was worked out at.
ValueOutcome setMarketValue(Record& b, double value, FieldRef index, FieldRef date)
{
    return Change(b)
        .put(BYG::MARKEDSVERDI, cut(value))
        .put(BYG::MARKEDSVERDI_INDEKS, b.real(index))
        .put(BYG::MARKEDSVERDI_DATO, b.number(date))
        .commit();
}

ValueOutcome assignMarketValueFromSale(Record& b)
{
    return setMarketValue(b, double(b.number(BYG::MARKEDSPRIS_TAKST)), BYG::MARKEDSPRIS_TAKST_INDEKS,
                          BYG::MARKESPRIS_TAKST_DATO);
}

// The rate is a percentage: a yearly sum of 400000 at a rate of 8 gives 5000000.
ValueOutcome calculateMarketValue(Record& b, double sumKapitalkostnad)
{
    const double rate = b.real(BYG::KAPITALISERINGSRENTE);
    if (rate == 0)
        return ValueOutcome::Unchanged;
    return setMarketValue(b, sumKapitalkostnad / rate * 100, BYG::INDEKS, BYG::INDEKS_DATO);
}

// The reverse of calculateMarketValueFromRate(): 5000000 at a rate of 8 over an area of 1000 gives
// 400 per m2. The result takes the market value's index and date, as it is worked out from that
// value.
ValueOutcome calculateCapitalCostPerM2(Record& b)
{
    const double area = b.real(BYG::UTLEIBART_AREAL_BRUTTO);
    if (area == 0)
        return ValueOutcome::Unchanged;
    const double value = double(b.number(BYG::MARKEDSVERDI)) * b.real(BYG::KAPITALISERINGSRENTE) / 100 / area;
    return Change(b)
        .put(BYG::KAPITALKOSTNAD_M2, cut(value))
        .put(BYG::KAPITALKOSTNAD_M2_INDEKS, b.real(BYG::MARKEDSVERDI_INDEKS))
        .put(BYG::KAPITALKOSTNAD_M2_DATO, b.number(BYG::MARKEDSVERDI_DATO))
        .commit();
}

// 400 per m2 over 1000 m2 at a rate of 8 gives 5000000. As the rate per m2 was stored without its
// fraction, going there and back can give a lower market value than the one started from.
ValueOutcome calculateMarketValueFromRate(Record& b)
{
    const double rate = b.real(BYG::KAPITALISERINGSRENTE);
    if (rate == 0)
        return ValueOutcome::Unchanged;
    const double value =
        double(b.number(BYG::KAPITALKOSTNAD_M2)) * b.real(BYG::UTLEIBART_AREAL_BRUTTO) * 100 / rate;
    return setMarketValue(b, value, BYG::KAPITALKOSTNAD_M2_INDEKS, BYG::KAPITALKOSTNAD_M2_DATO);
}

// Changes only the indexes and their dates; the amounts are not recalculated to the new index.
void setSameIndexForAll(Record& b)
{
    const double index = b.real(BYG::INDEKS);
    const qint64 date = b.number(BYG::INDEKS_DATO);
    const std::pair<FieldRef, FieldRef> pairs[] = {
        {BYG::TEKNISK_VERDI_INDEKS, BYG::TEKNISK_VERDI_DATO},
        {BYG::MARKEDSPRIS_TAKST_INDEKS, BYG::MARKESPRIS_TAKST_DATO},
        {BYG::MARKEDSVERDI_INDEKS, BYG::MARKEDSVERDI_DATO},
        {BYG::KAPITALKOSTNAD_M2_INDEKS, BYG::KAPITALKOSTNAD_M2_DATO},
        {BYG::EIERS_FDV_KOSTNAD_M2_INDEKS, BYG::EIERS_FDV_KOSTNAD__M2_DATO},
        {BYG::LEIETAKERS_FDV_KOSTNAD_M2_INDEKS, BYG::LEIETAKERS_FDV_KOSTNAD__M2_DATO},
    };
    for (const auto& [indexField, dateField] : pairs) {
        b.set(indexField, index);
        b.set(dateField, date);
    }
}

// True tells the caller that the record was changed; a factor other than zero is left alone.
bool ensureGrossNetFactor(Record& b)
{
    if (!b.decimal(BYG::BRUTTO_NETTO).isZero())
        return false;
    b.set(BYG::BRUTTO_NETTO, Decimal::fromUnits(1));
    return true;
}

// Gross over net to two decimals: 1200 over 1000 gives 1.20. Zero means there is no net area,
// while an invalid decimal means the factor is too large to be held, so callers must tell the two
// apart.
Decimal actualRentalFactor(const Record& b)
{
    const double net = b.real(BYG::UTLEIBART_AREAL_NETTO);
    if (net == 0)
        return Decimal::fromUnits(0, 2);
    const Decimal factor =
        Decimal::fromDouble(b.real(BYG::UTLEIBART_AREAL_BRUTTO)).divided(Decimal::fromDouble(net), 2);
    return factor.fits(5, 2) ? factor : Decimal::invalid();
}

std::optional<qint32> capitalRentBasis(const Record& b)
{
    return wholeKroner(double(b.number(BYG::MARKEDSVERDI)) * b.real(BYG::KAPITALISERINGSRENTE) / 100);
}

// The area not let is negative when more is let than the gross area. With 1000 in all, 600 let
// with VAT and 300 without, 100 is left and the shares are 60, 30 and 10 percent.
AreaDistribution areaDistribution(double rentableGross, double letWithVat, double letWithoutVat)
{
    AreaDistribution d;
    d.notLet = rentableGross - letWithVat - letWithoutVat;
    if (rentableGross != 0) {
        d.shareLetWithVat = letWithVat * 100 / rentableGross;
        d.shareLetWithoutVat = letWithoutVat * 100 / rentableGross;
        d.shareNotLet = d.notLet * 100 / rentableGross;
    }
    return d;
}

namespace {

// One missing part makes the sum missing, rather than a total that is too low. Adding in 64 bits
// keeps the sum from overflowing before wholeKroner() checks it.
std::optional<qint32> sum(std::initializer_list<std::optional<qint32>> parts)
{
    qint64 total = 0;
    for (const auto& p : parts) {
        if (!p)
            return std::nullopt;
        total += *p;
    }
    return wholeKroner(double(total));
}

std::optional<qint32> times(const std::optional<qint32>& rate, double area)
{
    return rate ? wholeKroner(*rate * area) : std::nullopt;
}

} // namespace

RegulatedRates regulatedRates(const Record& b, const RegulationBasis& basis)
{
    RegulatedRates r;
    // Without both shares and an index nothing can be regulated, and the rates are returned as
    // they were constructed.
    if (basis.shareCapital == 0 || basis.shareFdv == 0 || basis.index == 0)
        return r;
    const double capitalIndex = b.real(BYG::KAPITALKOSTNAD_M2_INDEKS);
    const double ownerIndex = b.real(BYG::EIERS_FDV_KOSTNAD_M2_INDEKS);
    const double tenantIndex = b.real(BYG::LEIETAKERS_FDV_KOSTNAD_M2_INDEKS);
    // The owner's and the tenant's rates use the same FDV share but each its own base index,
    // always from the building, also when the amounts come from its parts.
    const auto regulate = [&](int share, double baseIndex, double amount) {
        return wholeKroner(lease::Beregn_regulering(share, basis.index, baseIndex, amount));
    };
    const double capitalRate =
        basis.hasParts ? basis.partCapitalRate : double(b.number(BYG::KAPITALKOSTNAD_M2));
    const double ownerRate =
        basis.hasParts ? basis.partOwnerRate : double(b.number(BYG::EIERS_FDV_KOSTNAD_M2));
    const double tenantRate =
        basis.hasParts ? basis.partTenantRate : double(b.number(BYG::LEIETAKERS_FDV_KOSTNAD_M2));
    r.capitalRate = regulate(basis.shareCapital, capitalIndex, capitalRate);
    r.ownerRate = regulate(basis.shareFdv, ownerIndex, ownerRate);
    r.tenantRate = regulate(basis.shareFdv, tenantIndex, tenantRate);
    r.totalRate = sum({r.capitalRate, r.ownerRate, r.tenantRate});
    // Parts can have different rates, so the yearly amounts are regulated from the parts' own sums
    // and not from a rate times the building's area.
    if (basis.hasParts) {
        r.capitalYear = regulate(basis.shareCapital, capitalIndex, basis.partCapitalSum);
        r.ownerYear = regulate(basis.shareFdv, ownerIndex, basis.partOwnerSum);
        r.tenantYear = regulate(basis.shareFdv, tenantIndex, basis.partTenantSum);
    } else {
        const double area = b.real(BYG::UTLEIBART_AREAL_BRUTTO);
        r.capitalYear = times(r.capitalRate, area);
        r.ownerYear = times(r.ownerRate, area);
        r.tenantYear = times(r.tenantRate, area);
    }
    r.totalYear = sum({r.capitalYear, r.ownerYear, r.tenantYear});
    return r;
}

PartRent partRent(const data::Record& part)
{
    const double area = part.real(B_D::UTLEIBART_AREAL_BRUTTO);
    PartRent rent;
    rent.capital = wholeKroner(area * double(part.number(B_D::KAPITALKOSTNAD_M2)));
    rent.owner = wholeKroner(area * double(part.number(B_D::EIERS_FDV_KOSTNAD_M2)));
    rent.tenant = wholeKroner(area * double(part.number(B_D::LEIETAKERS_FDV_KOSTNAD_M2)));
    // Added as doubles, since three amounts that each fit a qint32 can exceed it together; the
    // total alone is then empty.
    if (rent.capital && rent.owner && rent.tenant)
        rent.total = wholeKroner(double(*rent.capital) + double(*rent.owner) + double(*rent.tenant));
    else
        rent.total = std::nullopt;
    return rent;
}

} // namespace eira::property
