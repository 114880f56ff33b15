#pragma once

#include "data/DataLayer.h"

#include <QString>

#include <functional>
#include <optional>

namespace eira::property {

// Oppdater_byggkostnader: the dataset's common cost ("FK") or owner's FDV
// cost with its index and date ("EFDV") written into every building.
enum class BuildingCostMode { FK, EFDV };

// The values written, from the dataset's settings.
struct BuildingCosts {
    qint32 commonCostPerM2 = 0;    // BYG:FELLESKOSTNAD_M2
    qint32 ownersFdvPerM2 = 0;     // BYG:EIERS_FDV_KOSTNAD_M2
    double ownersFdvIndex = 0;     // BYG:EIERS_FDV_KOSTNAD_M2_INDEKS
    qint32 ownersFdvIndexDate = 0; // BYG:EIERS_FDV_KOSTNAD__M2_DATO
};

struct BuildingCostUpdate {
    int changed = 0;
    bool cancelled = false; // the user stopped it; no building changed
    QString failedBuilding; // the building whose write failed; then no building changed
    QString failure;        // why, in the storage's words
    bool ok() const { return !cancelled && failedBuilding.isEmpty() && failure.isEmpty(); }
};

// Told the progress text before each building is written; false stops the run.
using BuildingProgress = std::function<bool(const QString& text, int done, int total)>;

// How many buildings hold other values than those the mode writes: the
// buildings the update will change. Buildings that already hold them are not
// written. None when the buildings could not be read (the
// error manager has told why): a refused read is no dataset whose buildings all hold the values.
// `buildings`, when given, gets how many buildings the dataset has.
std::optional<int> countBuildingsToUpdate(data::DataLayer& layer, BuildingCostMode mode,
                                          const BuildingCosts& costs, int* buildings = nullptr);

// "Oppdaterer felleskostnad for bygning: 0123"
QString buildingProgressText(BuildingCostMode mode, const QString& buildingNumber);

// Writes the values into every building of the dataset that does not hold
// them yet, in one transaction: all buildings change, or none (a failed
// write or a cancel undoes the whole run). A building's registration stamp
// tells who last edited the building itself, so the run leaves it alone.
BuildingCostUpdate Oppdater_byggkostnader(data::DataLayer& layer, BuildingCostMode mode,
                                          const BuildingCosts& costs, const BuildingProgress& progress = {});

} // namespace eira::property
