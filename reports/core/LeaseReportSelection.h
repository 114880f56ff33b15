#pragma once

#include <QString>
#include <QtGlobal>

namespace eira::reports {

// Which leases a built-in lease report takes, as the report list and the report date window set
// them: the lease-status test's date, status and year, the lease chosen in the report list and
// the tenant range.
struct LeaseReportSelection {
    qint32 date = 0;                         // Glo:Rapportdato (0: none)
    QString status = QStringLiteral("Alle"); // Glo:Avtale_status
    QString year;                            // Glo:Aar
    QString leaseYear;                       // Glo:Avtale_aar
    qint64 leaseNumber = 0;                  // Glo:Avtale_nr
    QString fromTenant;                      // Glo:Fra_leietaker (blank: from the first)
    QString toTenant;                        // Glo:Til_leietaker (blank: to the last)
    qint32 today = 0;                        // stands for today in the status test (0: the real today)
};

} // namespace eira::reports
