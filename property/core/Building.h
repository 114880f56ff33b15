#pragma once

#include <QString>
#include <QStringView>

namespace eira::property {

// The area total of a set of buildings and its label: the gross total when
// there is one, else the usable total ("Sum bruksareal:"), else 0.
struct AreaTotal {
    double value = 0;
    QString label;
};
AreaTotal buildingAreaTotal(double grossTotal, double usableTotal);

// The report category a printout of a building's rows takes from what they
// are: "B" buildings, "L" lease objects, "F" FDV objects, "T" conditions and
// measures, "A" anything else; named by the caption the rows are shown under.
QString reportCategory(QStringView tab);

} // namespace eira::property
