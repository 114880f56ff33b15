/*
 * Finds the buildings behind a tenant filter by joining the tenant's leases to their lease
 * objects. tenantBuildings returns the numbers as text, and tenantBuildingsAmong wraps them as a
 * filter on the buildings' number field.
 */
#include "lease/core/TenantBuildings.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/KeyText.h"

#include <QSet>

namespace eira::lease {

QStringList tenantBuildings(data::DataLayer& layer, const QString& leietakerNr, TenantTest test)
{
    QStringList out;
    if (leietakerNr.trimmed().isEmpty())
        return out;
    data::RowSet leases;
    leases.key = L_A::LEIEAVTALE_KEY1;
    leases.range = {leietakerNr};
    data::Join objects{L_B::LEIEAVTALE_BYGNING_KEY, {L_A::AAR, L_A::AVTALE_NR}};
    if (test == TenantTest::WholeBuilding)
        objects.where = {{L_B::DEL, data::Condition::Equal, QString()}};
    QSet<QString> seen;
    // Leases that cannot be read (told) name no building: the lists narrowed to them show none.
    const auto rows = layer.file(Tables::Leieavtale).joined(leases, {}, objects, {L_B::BYGNING_NR});
    if (!rows)
        return out;
    for (const QVariantList& row : *rows) {
        const QString number = row.value(0).toString();
        // Numbers with the same noCaseKey count as one building, and the spelling of the first row
        // read is kept.
        if (!number.trimmed().isEmpty() && !seen.contains(data::noCaseKey(number))) {
            seen.insert(data::noCaseKey(number));
            out << number;
        }
    }
    return out;
}

std::optional<data::AmongValues> tenantBuildingsAmong(data::DataLayer& layer, const QString& leietakerNr,
                                                      TenantTest test)
{
    if (leietakerNr.trimmed().isEmpty())
        return std::nullopt;
    QVariantList numbers;
    for (const QString& n : tenantBuildings(layer, leietakerNr, test))
        numbers << n;
    // The list may be empty, for a tenant without leases or a failed read. That still narrows,
    // unlike the nullopt of a blank number.
    return data::AmongValues{BYG::BYGNING_NR, numbers};
}

} // namespace eira::lease
