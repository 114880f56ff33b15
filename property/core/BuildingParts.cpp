/*
 * Works out how much rentable area a building has left for one of its parts, and fills a new part
 * with the building's values. The caller gets the other parts' sum from otherPartsArea() and hands
 * it to the remaining two functions.
 */
#include "property/core/BuildingParts.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "platform/core/Decimal.h"

namespace eira::property {

using data::Record;
using platform::Decimal;

std::optional<double> otherPartsArea(data::DataLayer& layer, const QString& bygningNr, qint64 position)
{
    // Summed as decimals of two places, so that binary fractions do not add up to an error.
    Decimal sum = Decimal::fromUnits(0, 2);
    if (layer.file(Tables::Bygning_del).forEach(B_D::BYGNING_DEL_KEY, {bygningNr}, [&](const Record& part) {
            if (part.position != position)
                sum += Decimal::fromDouble(part.real(B_D::UTLEIBART_AREAL_BRUTTO), 2);
            return true;
        }) != data::Result::Ok)
        return std::nullopt;
    return sum.toDouble();
}

double remainingPartArea(const Record& building, double otherParts)
{
    return (Decimal::fromDouble(building.real(BYG::UTLEIBART_AREAL_BRUTTO), 2) -
            Decimal::fromDouble(otherParts, 2))
        .toDouble();
}

void primeBuildingPart(Record& part, const Record& building, double otherParts)
{
    part.set(B_D::FELLESKOSTNAD, 1);
    part.set(B_D::BRUTTO_NETTO, building.value(BYG::BRUTTO_NETTO_LEIE));
    part.set(B_D::UTLEIBART_AREAL_BRUTTO, remainingPartArea(building, otherParts));
    part.set(B_D::KAPITALKOSTNAD_M2, building.value(BYG::KAPITALKOSTNAD_M2));
    part.set(B_D::EIERS_FDV_KOSTNAD_M2, building.value(BYG::EIERS_FDV_KOSTNAD_M2));
    part.set(B_D::LEIETAKERS_FDV_KOSTNAD_M2, building.value(BYG::LEIETAKERS_FDV_KOSTNAD_M2));
}

} // namespace eira::property
