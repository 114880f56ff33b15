#pragma once

#include "platform/core/Decimal.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace eira::data {
class DataLayer;
}
namespace eira::platform {
class WorkbookSession;
}

namespace eira::reports {

// The buildings and leases the building rent workbook takes: the building
// range of the report list, the report date window's date, status and year,
// and the current index.
struct BuildingRentSelection {
    QString fromBuilding;                    // Glo:Fra_bygning_nr (blank: from the first)
    QString toBuilding;                      // Glo:Til_bygning_nr (blank: to the last)
    qint32 date = 0;                         // Glo:Rapportdato
    QString status = QStringLiteral("Alle"); // Glo:Avtale_status
    QString year;                            // Glo:Aar
    qint64 leaseNumber = 0;                  // Glo:Avtale_nr
    qint32 today = 0;                        // stands for today in the status test (0: the real today)
    double index = 0;                        // Glo:Indeks, the current index
    QString heading1;                        // the dataset's two headings
    QString heading2;
};

// One building's row of the workbook.
struct BuildingRentRow {
    QString number; // BYG:BYGNING_NR
    QString name;
    platform::Decimal gross;                // BYG:BRUTTOAREAL
    platform::Decimal rentable;             // BYG:UTLEIBART_AREAL_BRUTTO
    platform::Decimal leased;               // let under the leases that pass
    std::optional<platform::Decimal> share; // leased of rentable in per cent; none without rentable area
    qint64 capital = 0;                     // BYG:KAPITALKOSTNAD_M2
    platform::Decimal capitalIndex;
    qint64 fdv = 0; // BYG:EIERS_FDV_KOSTNAD_M2
    platform::Decimal fdvIndex;
    qint64 capitalAdjusted = 0; // per m², at the current index
    qint64 fdvAdjusted = 0;
    qint64 totalAdjusted = 0; // both, over the rentable area
    qint64 rent = 0;          // the leases' cost at the current index
};

// A cost per m² at its index brought to the current index, truncated; 0 when
// the cost or its index is 0.
qint64 adjustedCost(qint64 cost, const platform::Decimal& index, const platform::Decimal& current);

// A lease's capital and FDV cost at its index brought to the current index,
// not yet truncated; 0 for a lease without an index.
platform::Decimal adjustedLeaseCost(qint64 capital, qint64 fdv, const platform::Decimal& index,
                                    const platform::Decimal& current);

// The rows of the buildings of the range, in building number order. Each
// lease that passes counts once per building, however many of its lease
// objects lie there; each of those lease objects adds its let area.
std::vector<BuildingRentRow> buildingRentRows(data::DataLayer& layer, const BuildingRentSelection& selection);

// Fills the sheet: the headings, the column heads in row 4, one row per
// building from row 5, and a sum row when any building was written.
void fillBuildingRentSheet(platform::WorkbookSession& book, const BuildingRentSelection& selection,
                           const std::vector<BuildingRentRow>& rows);

} // namespace eira::reports
