#pragma once

#include "reports/core/LeaseReportSelection.h"

#include <QString>
#include <QStringList>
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

// The leases "Husleier med regulerte terminbeløp" takes, the current index it brings them to and
// the dataset's headings.
struct RegulatedInstalmentsSelection : LeaseReportSelection {
    double index = 0;     // Glo:Indeks, the current index
    qint32 indexDate = 0; // Glo:Indeks_dato
    QString heading1;     // the dataset's two headings
    QString heading2;
};

// One lease's row of the workbook.
struct RegulatedInstalmentsRow {
    QString year; // L_A:AAR
    qint64 number = 0;
    QString tenantNumber; // L_A:LEIETAKER_NR
    QString tenantName;   // blank when the tenant is missing
    bool vatLiable = false;
    qint32 startDate = 0; // L_A:AVTALEDATO
    qint32 endDate = 0;   // L_A:SLUTTDATO
    double area = 0;      // L_A:LEIET_AREAL
    qint64 capital = 0;
    int capitalShare = 0;
    qint64 ownerFdv = 0;
    int ownerFdvShare = 0;
    qint64 tenantFdv = 0;
    int tenantFdvShare = 0;
    double index = 0; // L_A:INDEKS, the base index
    qint64 capitalRegulated = 0;
    qint64 ownerFdvRegulated = 0;
    qint64 tenantFdvRegulated = 0;
    // Per payment; none for a lease without any payment date.
    std::optional<qint64> rentInstalment;
    std::optional<qint64> fdvInstalment;
};

// A yearly amount brought to the current index in this report's own order of operations,
// ((K / B × N) − K) × S / 100 + K in doubles, truncated toward zero and never below K. Without
// a base index (0) there is nothing to regulate from: K.
qint64 regulatedYearlyAmount(qint64 amount, double baseIndex, double currentIndex, int share);

// The payments a year this report divides by: 12 with a monthly payment day, else the place (1 to 6) of
// the last payment date given, blanks before it counted; 0 when there is none. (The rent generation and
// the lease form count the dates their own ways: lease::instalmentsPerYear, lease::filledPaymentsPerYear.)
int paymentsPerYearToLastDate(const QString& monthlyDay, const QStringList& paymentDates);

// The leases that pass, in lease number order: the chosen lease alone when both its year and
// number are set, else those from the chosen year and number on whose tenant lies in the range;
// each must pass the lease-status test. Read as one set, with their tenants in one more read.
std::vector<RegulatedInstalmentsRow> regulatedInstalmentsRows(data::DataLayer& layer,
                                                              const RegulatedInstalmentsSelection& selection);

// Fills the sheet: the headings, the column heads in row 5, a row per lease from row 6 and the
// sum row after them.
void fillRegulatedInstalmentsSheet(platform::WorkbookSession& book,
                                   const RegulatedInstalmentsSelection& selection,
                                   const std::vector<RegulatedInstalmentsRow>& rows);

} // namespace eira::reports
