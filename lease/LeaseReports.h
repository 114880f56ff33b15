#pragma once

#include <QString>

namespace eira::ui {
class ProcedureWindow;
}

namespace eira::lease {

// What a lease report is printed for: one lease, and for a lease object its building and its tenant.
struct LeaseReportSelection {
    QString leaseYear;
    qint32 leaseNumber = 0;
    QString buildingNumber = {}; // blank: every building
    QString tenantNumber = {};   // blank: every tenant
    bool setsYear = true;        // the shared year (Glo:Aar) becomes the lease's too
};

// Sets the report values of the shared selection (the lease category, the lease and its year, the building
// and tenant ranges) and opens the report selection from the window.
void printLeaseReport(ui::ProcedureWindow* window, const LeaseReportSelection& selection);

} // namespace eira::lease
