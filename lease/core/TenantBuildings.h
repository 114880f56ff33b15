#pragma once

#include "data/RowSet.h"

#include <QStringList>

#include <optional>

namespace eira::data {
class DataLayer;
}

namespace eira::lease {

// How the tenant filter of a buildings list counts a building as the tenant's.
enum class TenantTest {
    AnyLeaseObject, // the buildings list: a lease object of the tenant's lease anywhere in the building
    WholeBuilding,  // the building selection: only a lease object of the whole building (no part)
};

// The numbers of the buildings that a tenant's leases (of any status or date)
// have lease objects in, by the test given, each once. None for a blank tenant
// number or one without leases. Record buffers are left as they were.
QStringList tenantBuildings(data::DataLayer& layer, const QString& leietakerNr, TenantTest test);
// The same as the values a list of buildings is narrowed to; none (every building) for a blank number.
std::optional<data::AmongValues> tenantBuildingsAmong(data::DataLayer& layer, const QString& leietakerNr,
                                                      TenantTest test);

} // namespace eira::lease
