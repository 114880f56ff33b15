#pragma once

#include "reports/core/BuildingSections.h"
#include "reports/core/ReportDesign.h"

#include <QString>
#include <QVariantList>

#include <deque>
#include <optional>
#include <vector>

namespace eira::data {
class DataLayer;
}

namespace eira::reports {

// The leases, tenants and buildings the tenants report takes: the ranges, ownership, status,
// year and lease number of the report list, and whether the conditions are printed.
struct TenantBuildingsSelection {
    QString fromTenant;                         // Glo:Fra_leietaker (blank: from the first)
    QString toTenant;                           // Glo:Til_leietaker (blank: to the last)
    QString fromBuilding;                       // Glo:Fra_bygning_nr
    QString toBuilding;                         // Glo:Til_bygning_nr
    QString ownership = QStringLiteral("Alle"); // Glo:Eierforhold
    QString leaseStatus = QStringLiteral("Alle");
    QString leaseYear;      // Glo:Aar (blank: none)
    qint64 leaseNumber = 0; // Glo:Avtale_nr (0: any lease)
    qint32 today = 0;       // stands for the real today when not 0
    int currentYear = 0;    // the year conditions finished before are left out
    bool conditions = false;
};

// The names of the tenants report's own bands; the building's shared lines are named in
// overviewBand.
namespace tenantBand {
inline const QString columns = QStringLiteral("leiekolonner");
inline const QString building = QStringLiteral("leid bygning");
inline const QString owner = QStringLiteral("eier");
inline const QString groundProperty = QStringLiteral("grunneiendom");
inline const QString leaseCosts = QStringLiteral("leiekostnader");
} // namespace tenantBand

// The report's lines a lease at a time: each lease object of a lease in the ranges, with its
// building, the building's owner, ground property, costs, grades and conditions.
class TenantBuildingsFeed {
public:
    TenantBuildingsFeed(data::DataLayer& layer, TenantBuildingsSelection selection);
    std::optional<ReportRow> next();
    // The leases to go through, and those gone through: the progress of a run.
    qint64 leaseCount() const { return qint64(leases_.size()); }
    qint64 leasesRead() const { return qint64(at_); }
    // The leases could not be read (told): there is no report to make.
    bool refused() const { return refused_; }

private:
    void readLease(const QVariantList& lease);
    // True when the lease object printed a building line.
    bool readObject(const std::shared_ptr<const ReportRow>& lease, const data::Record* object);
    QString municipality(const QString& number);

    data::DataLayer& layer_;
    TenantBuildingsSelection s_;
    bool allOwners_ = true;
    std::vector<QVariantList> leases_;
    bool refused_ = false;
    size_t at_ = 0;
    std::deque<ReportRow> pending_;
    BuildingSections sections_;
    QHash<QString, QString> municipalities_;
    QString group_;               // the lease group being read
    bool groupBuildings_ = false; // whether it has printed a building line yet
};

std::vector<ReportRow> tenantBuildingsRows(data::DataLayer& layer, const TenantBuildingsSelection& selection);

// "Leietakere med bygninger": the page header with the customer's name (variable "Kunde"), a
// header and footer per tenant's lease (the dataset's word for tenants in variable "Leietaker"),
// the lines of each leased building, and the grand total (variables "Forvalter", "Utskrevet").
ReportDesign tenantBuildingsDesign();

} // namespace eira::reports
