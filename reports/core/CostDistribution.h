#pragma once

#include "platform/core/Decimal.h"
#include "reports/core/LeaseReportSelection.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace eira::data {
class DataLayer;
}
namespace eira::platform {
class WorkbookSession;
}

namespace eira::reports {

// What the user gives the cost distribution, kept from one run to the next in the workstation's section
// "Local".
struct CostDistributionInputs {
    qint32 costs = 0;       // "Kostnader_til_fordeling"
    qint16 onAccount = 0;   // "a_konto", paid on account per m²
    bool wholeYear = false; // "Hele_aaret"

    // A blank or unreadable value, or one its field cannot hold, is 0.
    static CostDistributionInputs read(const QString& ini);
    // False when the file could not be written (the user has been told).
    bool keep(const QString& ini) const;
};

// The buildings, tenants and leases the cost distribution takes: the report list's ranges and chosen
// lease, the report date window's date and year, the status filter. A chosen lease is taken by its
// number in every year (the lease year is not compared).
struct CostDistributionSelection : LeaseReportSelection {
    QString fromBuilding; // Glo:Fra_bygning_nr .. Glo:Til_bygning_nr: the heated area only
    QString toBuilding;
    QString heading1; // the dataset's two headings
    QString heading2;
};

// One lease object that shares in the common costs.
struct CostDistributionRow {
    QString tenantNumber; // L_A:LEIETAKER_NR
    QString lease;        // "2024-12"
    QString tenantName;
    QString buildingNumber; // L_B:BYGNING_NR
    QString buildingName;   // blank when the building is missing
    QString part;
    double area = 0; // L_B:LEIET_AREAL
    qint32 from = 0; // the period the lease counts for in the year
    qint32 to = 0;
    platform::Decimal share; // of the year
};

struct CostDistribution {
    double heatedArea = 0; // of the range's buildings that share in common costs
    std::vector<CostDistributionRow> rows;
};

// The heated area, and the lease objects with the common-cost flag of the leases that pass, tenant by
// tenant in tenant number order, each tenant's leases by year and number.
CostDistribution costDistribution(data::DataLayer& layer, const CostDistributionSelection& selection,
                                  bool wholeYear);

// Fills the sheet: the headings, the inputs and the formulas that spread the costs in A1 to E7 (B6, the
// common costs, is left to the user), the column heads in row 9 and one row per lease object from row 10.
// The formulas are live, so the user can change the inputs in the sheet.
void fillCostDistributionSheet(platform::WorkbookSession& book, const CostDistributionSelection& selection,
                               const CostDistributionInputs& inputs, const CostDistribution& distribution);

} // namespace eira::reports
