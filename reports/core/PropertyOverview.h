#pragma once

#include "data/Record.h"
#include "reports/core/BuildingSections.h"
#include "reports/core/ReportDesign.h"

#include <QHash>
#include <QString>

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace eira::data {
class DataLayer;
}

namespace eira::reports {

// What the property overview prints besides its buildings: the three boxes of its options
// window and the highest condition priority (0: all).
struct PropertyOverviewOptions {
    bool grades = true;
    bool tenants = false;
    bool conditions = false;
    int priority = 0;
};

// The properties and buildings the property overview takes: the ranges and the
// ownership of the report list, and the year building ages are counted to.
struct PropertyOverviewSelection {
    QString fromProperty;                       // Glo:Fra_eiendom (blank: from the first)
    QString toProperty;                         // Glo:Til_eiendom (blank: to the last)
    QString fromBuilding;                       // Glo:Fra_bygning_nr (blank: from the first)
    QString toBuilding;                         // Glo:Til_bygning_nr (blank: to the last)
    QString ownership = QStringLiteral("Alle"); // Glo:Eierforhold
    int currentYear = 0;
    PropertyOverviewOptions options;
    // The tenants' leases are tested at this date (day number, 0: none), with this status
    // filter and in this year (blank: none); `today` stands for the real today when not 0.
    qint32 leaseDate = 0;
    QString leaseStatus = QStringLiteral("Alle");
    QString leaseYear;
    qint32 today = 0;
    // The overview with energy data: the energy bands, and an end line for every record in
    // place of the property's own.
    bool energy = false;
};

// The overview's lines a record at a time, so that a report never holds its records: one
// keyed read of a property's buildings and, per building, of its lease objects and
// conditions. Each line names its band; a line's values are its own, the property's and
// the building's shared by all its lines.
class PropertyOverviewFeed {
public:
    PropertyOverviewFeed(data::DataLayer& layer, PropertyOverviewSelection selection);
    std::optional<ReportRow> next();
    // The properties to go through, and those gone through: the progress of a run.
    qint64 propertyCount() const { return qint64(properties_.size()); }
    qint64 propertiesRead() const { return qint64(at_); }
    // The properties could not be read (told): there is no report to make.
    bool refused() const { return refused_; }

private:
    void readProperty(const data::Record& property);
    void readBuilding(const std::shared_ptr<const ReportRow>& property, const data::Record& building);
    void tenantSection(const std::shared_ptr<const ReportRow>& building, const QString& number);

    data::DataLayer& layer_;
    PropertyOverviewSelection s_;
    bool allOwners_ = true;
    std::vector<data::Record> properties_;
    bool refused_ = false;
    size_t at_ = 0;
    std::deque<ReportRow> pending_;
    BuildingSections sections_;
    QHash<QString, std::optional<data::Record>> tenants_;
};

// Every line of the overview at once, for a caller that wants them all.
std::vector<ReportRow> propertyOverviewRows(data::DataLayer& layer,
                                            const PropertyOverviewSelection& selection);

// The overview's bands: the page header with the customer's name (variable "Kunde"),
// a header and footer per property, the lines of each building and the grand total
// with the weighted averages (variables "Forvalter" and "Utskrevet"); with energy
// data also the building's energy bands.
ReportDesign propertyOverviewDesign(bool energy = false);

} // namespace eira::reports
