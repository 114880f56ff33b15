#pragma once

#include "data/Record.h"

#include <QString>

#include <optional>

namespace eira::data {
class DataLayer;
} // namespace eira::data

namespace eira::property {

// The rentable gross area of the building's parts other than the stored part
// at `position` (0: every part, as for a part not stored yet), to two decimals.
// Nothing when the parts cannot be read (told).
std::optional<double> otherPartsArea(data::DataLayer& layer, const QString& bygningNr, qint64 position);

// The building's rentable gross area that no other part has: what
// "Beregn resterende areal" gives the part, and what a new part starts with.
// The part's own area never counts, so pressing the button twice gives the
// same area.
double remainingPartArea(const data::Record& building, double otherParts);

// A new part after the table's insert defaults: common costs charged, the
// building's rent factor and rates per m2, and the area no other part has.
void primeBuildingPart(data::Record& part, const data::Record& building, double otherParts);

} // namespace eira::property
