/*
 * Tests a property against the list filters, comparing the two single fields before searching the
 * record's whole text.
 */
#include "property/core/PropertyFilter.h"

#include "data/Fields.h"
#include "data/Record.h"
#include "data/RowSet.h"

namespace eira::property {

bool passesPropertyFilter(const data::Record& eiendom, const PropertyFilter& filter)
{
    using data::Record;
    const QString municipality = Record::clipText(filter.municipality);
    if (!municipality.isEmpty() && municipality != eiendom.text(EIE::GAB_KNR))
        return false;
    const QString ownership = Record::clipText(filter.ownership);
    // "Alle" is matched in exactly this letter case; "alle" would be compared as an ownership kind
    // and let through only properties holding that text.
    if (!ownership.isEmpty() && ownership != QLatin1String("Alle") &&
        ownership != eiendom.text(EIE::EIERFORHOLD))
        return false;
    return data::holdsListText(eiendom, filter.text);
}

QString propertyFilterText(const PropertyFilter& filter)
{
    return data::Record::clipText(filter.text).toUpper();
}

} // namespace eira::property
