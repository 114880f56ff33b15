/*
 * Joins rows of a loaded GabSnapshot for display: owner to share to property, and property to
 * building link to building, address and street. The rows hold pointers into the snapshot, so it
 * must outlive them unchanged, and its lookups rely on GabSnapshot::sort() having run. The area
 * sum works on the rows that gabBuildingRows() returns.
 */
#include "reports/core/GabLists.h"

#include "reports/core/GabRules.h"

namespace eira::reports {

std::vector<GabOwnerRow> gabOwnerRows(const GabSnapshot& source, const QString& filter)
{
    std::vector<GabOwnerRow> rows;
    for (const GabPerson& person : source.persons) {
        if (!gabOwnerPasses(filter, person.kpernavn))
            continue;
        const GabRange shares = source.sharesOf(person.kperityp, person.kperid);
        for (size_t i = shares.begin; i < shares.end; ++i) {
            const GabProperty* property = source.property(source.shares[i].kedmnr);
            if (property && property->kgrdnr != 0)
                rows.push_back({&person, property});
        }
    }
    return rows;
}

std::vector<GabBuildingRow> gabBuildingRows(const GabSnapshot& source, const GabProperty& property)
{
    std::vector<GabBuildingRow> rows;
    const GabRange links = source.buildingsOf(property.kedmnr);
    for (size_t i = links.begin; i < links.end; ++i) {
        const GabPropertyBuilding& link = source.propertyBuildings[i];
        GabBuildingRow row;
        row.link = &link;
        row.building = source.building(property.kkomnr, link.kbydnr, link.kbydlnr);
        // The link can name a building registered under another municipality than the property's;
        // this wider lookup takes the one with the lowest kkomnr, and building stays null when it
        // fails too.
        if (!row.building)
            row.building = source.building(link.kbydnr, link.kbydlnr);
        row.address = source.address(source.firstAddressOfBuilding(link.kbydnr, link.kbydlnr));
        row.street = row.address ? source.street(row.address->kkomnr, row.address->kgatanko) : nullptr;
        rows.push_back(row);
    }
    return rows;
}

std::optional<qint64> gabBuildingArea(const std::vector<GabBuildingRow>& rows)
{
    qint64 sum = 0;
    for (const GabBuildingRow& r : rows)
        if (r.building) {
            // One unreadable area voids the whole sum, while a link without a building adds
            // nothing.
            if (r.building->unreadable)
                return std::nullopt;
            sum += r.building->kbydbato;
        }
    return sum;
}

} // namespace eira::reports
