#pragma once

#include "reports/core/ReportDesign.h"

#include <QString>

#include <vector>

namespace eira::data {
class DataLayer;
}

namespace eira::reports {

// The properties and buildings the property overview takes: the ranges and the
// ownership of the report list, and the year building ages are counted to.
struct PropertyOverviewSelection {
    QString fromProperty;                       // Glo:Fra_eiendom (blank: from the first)
    QString toProperty;                         // Glo:Til_eiendom (blank: to the last)
    QString fromBuilding;                       // Glo:Fra_bygning_nr (blank: from the first)
    QString toBuilding;                         // Glo:Til_bygning_nr (blank: to the last)
    QString ownership = QStringLiteral("Alle"); // Glo:Eierforhold
    int currentYear = 0;
};

// One row per building that passes, in property order and within a property in
// building order; a property without buildings gives one row without a building.
std::vector<ReportRow> propertyOverviewRows(data::DataLayer& layer,
                                            const PropertyOverviewSelection& selection);

// The overview's bands: the page header with the customer's name (variable "Kunde"),
// a header and footer per property, one building line per row and the grand total
// with the weighted averages (variables "Forvalter" and "Utskrevet").
ReportDesign propertyOverviewDesign();

// A whole number with "." between thousands, blank for 0.
QString overviewWhole(const platform::Decimal& value);
// With a decimal comma and the given places, thousands as above, blank for 0.
QString overviewDecimal(const platform::Decimal& value, int places);

} // namespace eira::reports
