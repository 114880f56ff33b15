#pragma once

#include "platform/core/Decimal.h"
#include "reports/core/LeaseReportSelection.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

namespace eira::data {
class DataLayer;
}
namespace eira::platform {
class WorkbookSession;
}

namespace eira::reports {

// What the quarterly basis of a year's rent takes: the whole-year flag of its
// own window, the report date window's date, status and year, the lease or
// the tenant range chosen in the report list, and the current index.
struct QuarterlySelection : LeaseReportSelection {
    bool wholeYear = false; // "Hele_aaret": agreed leases run the whole year
    double index = 0;       // Glo:Indeks, the current index
    qint32 indexDate = 0;   // Glo:Indeks_dato
    QString heading1;       // the dataset's two headings
    QString heading2;
};

// One cost kind of a lease: its yearly amount at the lease's index, the same
// regulated to the current index, and what each quarter of the year brings.
struct QuarterCosts {
    qint64 base = 0;
    qint64 regulated = 0;
    std::array<qint64, 4> quarters{};
};

// One lease's row of the sheet.
struct QuarterlyRow {
    QString year;         // L_A:AAR
    qint64 number = 0;    // L_A:AVTALE_NR
    QString tenantNumber; // L_A:LEIETAKER_NR
    QString tenantName;
    bool vatLiable = false;
    qint32 periodStart = 0;
    qint32 endDate = 0;                     // L_A:SLUTTDATO
    double leaseIndex = 0;                  // L_A:INDEKS
    platform::Decimal weightedArea;         // leased area without a property number, times the year share
    std::array<QuarterCosts, 3> costs = {}; // capital, owner's FDV, tenant's FDV
};

// What a yearly amount brings in each quarter of `year` to a lease that runs
// from `from` to `to` (day numbers): a whole quarter a fourth of the yearly
// amount, truncated; a quarter the lease covers in part, a twelfth of it for
// each of its months that lies wholly inside, the running sum truncated after
// each month. A quarter or month that starts before `regulationFirst` counts
// the base amount, any later one the regulated amount.
std::array<qint64, 4> quarterAmounts(qint32 from, qint32 to, int year, qint32 regulationFirst, qint64 base,
                                     qint64 regulated);

// The leases taken, those of tenants not liable for VAT first, then by year and number.
std::vector<QuarterlyRow> quarterlyRows(data::DataLayer& layer, const QuarterlySelection& selection);

// Where the sheet put what: rows from 1, 0 where there is none.
struct QuarterlySheet {
    int leases = 0;       // lease rows written
    int notLiableSum = 0; // "Sum ikke mva-pliktige:"
    int liableSum = 0;    // "Sum mva-pliktige:"
    int total = 0;        // "Sum totalt:"
};

// Fills the sheet: the headings in rows 1 to 5, a row per lease from row 6,
// a sum row under each group (whose sums of the three cost kinds get the
// workbook names other workbooks refer to), and a total row under both.
QuarterlySheet fillQuarterlySheet(platform::WorkbookSession& book, const QuarterlySelection& selection,
                                  const std::vector<QuarterlyRow>& rows);

} // namespace eira::reports
