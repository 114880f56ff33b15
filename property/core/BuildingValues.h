#pragma once

#include "platform/core/Decimal.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace eira::data {
class Record;
}

namespace eira::property {

// The arithmetic of the building form's tab "Økonomi" over a `Bygning`
// record. Amounts are whole kroner (LONG): a fraction is cut toward zero, and
// a value beyond a LONG is refused by name, never wrapped. A divisor of 0
// changes nothing.

enum class ValueOutcome {
    Changed,
    Unchanged, // a value it needs is 0 (the button is disabled then)
    Refused,   // a value did not fit its field: the message named it, nothing changed
};

// Which of the tab's computing buttons can work, so that none divides by 0.
struct EconomyButtons {
    bool technicalValue = false;      // "Kalkuler" of the technical value
    bool assignMarketValue = false;   // "Tildel markedsverdi (leie)"
    bool marketValue = false;         // "Kalkuler" of the market value from the lease objects
    bool capitalCostPerM2 = false;    // "Kalkuler" of the capital cost per square metre
    bool marketValueFromRate = false; // "Kalkuler" of the market value from the rate
};
// `ns3457` is the building type's row of `NS3457` (nullptr when there is none);
// `sumKapitalkostnad` the yearly capital cost of the building's lease objects.
EconomyButtons economyButtons(const data::Record& building, const data::Record* ns3457,
                              double sumKapitalkostnad);

// BYG:TEKNISK_VERDI := investment cost × gross area / its index × current index, with that index and date.
ValueOutcome calculateTechnicalValue(data::Record& building, const data::Record& ns3457);
// BYG:MARKEDSVERDI with its index and date from the sale valuation.
ValueOutcome assignMarketValueFromSale(data::Record& building);
// BYG:MARKEDSVERDI := capital cost of the lease objects / capitalisation rate × 100, at the current index.
ValueOutcome calculateMarketValue(data::Record& building, double sumKapitalkostnad);
// BYG:KAPITALKOSTNAD_M2 := market value × rate / 100 / rentable gross area, at the market value's index.
ValueOutcome calculateCapitalCostPerM2(data::Record& building);
// BYG:MARKEDSVERDI := capital cost per m2 × rentable gross area × 100 / rate, at the rate's index.
ValueOutcome calculateMarketValueFromRate(data::Record& building);
// The current index and its date for every value and rate.
void setSameIndexForAll(data::Record& building);

// A building saved from the form never has a gross/net factor of 0: 0 becomes 1. True when it changed.
bool ensureGrossNetFactor(data::Record& building);

// LOC:BRUTTO_NETTO_LEIE: the ratio of the rentable areas to two places, 0
// without a rentable net area; invalid when it does not fit DECIMAL(5,2).
platform::Decimal actualRentalFactor(const data::Record& building);

// LOC:KAPITALLEIEGRUNNLAG: market value × capitalisation rate / 100, cut;
// nullopt when it does not fit a LONG.
std::optional<qint32> capitalRentBasis(const data::Record& building);

// The rentable gross area split into what is let with and without VAT and
// what is not let, with their shares of it in per cent (all 0 without a
// rentable gross area).
struct AreaDistribution {
    double notLet = 0;
    double shareNotLet = 0;
    double shareLetWithoutVat = 0;
    double shareLetWithVat = 0;
};
AreaDistribution areaDistribution(double rentableGross, double letWithVat, double letWithoutVat);

// What the regulated rates are worked out from besides the building.
struct RegulationBasis {
    int shareCapital = 0; // DAT:REGULERT_ANDEL_KAPITAL
    int shareFdv = 0;     // DAT:REGULERT_ANDEL_EIERS_FDV
    double index = 0;     // Glo:Indeks
    // The selected building part (its rates, and the part sums of the parts
    // list), when the building has parts.
    bool hasParts = false;
    qint32 partCapitalRate = 0;
    qint32 partOwnerRate = 0;
    qint32 partTenantRate = 0;
    double partCapitalSum = 0;
    double partOwnerSum = 0;
    double partTenantSum = 0;
};

// The rates per square metre regulated to the index, their sum, the yearly
// amounts and their sum (LOC:…_REGULERT, LOC:HUSLEIE_TOTALT, LOC:…_AAR,
// LOC:HUSLEIE_AAR). All 0 when the index or a regulated share is 0; a value
// beyond a LONG is nullopt (and so is a sum that takes it).
struct RegulatedRates {
    std::optional<qint32> capitalRate = 0, ownerRate = 0, tenantRate = 0, totalRate = 0;
    std::optional<qint32> capitalYear = 0, ownerYear = 0, tenantYear = 0, totalYear = 0;
};
RegulatedRates regulatedRates(const data::Record& building, const RegulationBasis& basis);

// The yearly rent of one building part: its rentable gross area times each
// of its three rates, each cut to whole kroner, and their sum
// (Loc:Husleie_del); nullopt beyond a LONG.
struct PartRent {
    std::optional<qint32> capital = 0, owner = 0, tenant = 0, total = 0;
};
PartRent partRent(const data::Record& part);

// A double as whole kroner: the fraction cut toward zero; nullopt beyond a LONG (or for no number).
std::optional<qint32> wholeKroner(double value);

} // namespace eira::property
