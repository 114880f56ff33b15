#pragma once

#include "reports/core/GabSource.h"

#include <QString>

#include <optional>
#include <vector>

// What the import window lists of a GAB register snapshot: the owners with their properties, and
// the buildings of one property with their sum.
namespace eira::reports {

// One owner and one of the properties he holds a share in.
struct GabOwnerRow {
    const GabPerson* person = nullptr;
    const GabProperty* property = nullptr;
};

// The owners in TPE:KEY_KPERID order, each with his shares' properties, of those whose name holds
// the filter (see gabOwnerPasses()) and whose property has a farm number.
std::vector<GabOwnerRow> gabOwnerRows(const GabSnapshot& source, const QString& filter);

// One building link of a property with its building and first address.
struct GabBuildingRow {
    const GabPropertyBuilding* link = nullptr;
    const GabBuilding* building = nullptr;
    const GabAddress* address = nullptr;
    const GabStreet* street = nullptr;
};

// The buildings of a property in TEB:XEBY order.
std::vector<GabBuildingRow> gabBuildingRows(const GabSnapshot& source, const GabProperty& property);
// "Sum:": the buildings' area (TBY:KBYDBATO) over the rows; none when the area of one of them could not be
// read, as the import writes none of it.
std::optional<qint64> gabBuildingArea(const std::vector<GabBuildingRow>& rows);

} // namespace eira::reports
