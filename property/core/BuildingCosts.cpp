/*
 * Brings the cost fields of the buildings in line with the given values. countBuildingsToUpdate()
 * first reads the table and counts the buildings that differ; Oppdater_byggkostnader() uses that
 * count as the progress total, then begins a run and reads the table again, writing the buildings
 * that still differ. holdsCosts() decides in both passes and setCosts() makes the change. The
 * outcome collects a cancel or a failure on the way, and decides at the end whether endRun() keeps
 * the changes.
 */
#include "property/core/BuildingCosts.h"

#include "data/Fields.h"

#include <cmath>
#include <functional>

namespace eira::property {

namespace {

// Looks only at the fields of the chosen mode: under FK a differing FDV cost does not count. The
// index is compared exactly, so the smallest difference makes the building one to write.
bool holdsCosts(const data::Record& b, BuildingCostMode mode, const BuildingCosts& costs)
{
    if (mode == BuildingCostMode::FK)
        return b.number(BYG::FELLESKOSTNAD_M2) == costs.commonCostPerM2;
    return b.number(BYG::EIERS_FDV_KOSTNAD_M2) == costs.ownersFdvPerM2 &&
           b.real(BYG::EIERS_FDV_KOSTNAD_M2_INDEKS) == costs.ownersFdvIndex &&
           b.number(BYG::EIERS_FDV_KOSTNAD__M2_DATO) == costs.ownersFdvIndexDate;
}

// Must set the same fields that holdsCosts() compares for the mode, or a building just written
// could still count as differing in the next run.
void setCosts(data::Record& b, BuildingCostMode mode, const BuildingCosts& costs)
{
    if (mode == BuildingCostMode::FK) {
        b.set(BYG::FELLESKOSTNAD_M2, costs.commonCostPerM2);
        return;
    }
    b.set(BYG::EIERS_FDV_KOSTNAD_M2, costs.ownersFdvPerM2);
    b.set(BYG::EIERS_FDV_KOSTNAD_M2_INDEKS, costs.ownersFdvIndex);
    b.set(BYG::EIERS_FDV_KOSTNAD__M2_DATO, costs.ownersFdvIndexDate);
}

// Every building in file order, also one whose number is blank, with the fields the run looks at and
// changes: a building has a hundred fields, and the run reads every one of them twice over.
bool eachBuilding(data::FileManager& file, const std::function<bool(const data::Record&)>& visit)
{
    // A field newly used by holdsCosts(), setCosts() or the progress text has to be added to this
    // list too.
    return file.each(data::RowSet{},
                     {BYG::BYGNING_NR, BYG::FELLESKOSTNAD_M2, BYG::EIERS_FDV_KOSTNAD_M2,
                      BYG::EIERS_FDV_KOSTNAD_M2_INDEKS, BYG::EIERS_FDV_KOSTNAD__M2_DATO},
                     visit) == data::Result::Ok;
}

} // namespace

QString buildingProgressText(BuildingCostMode mode, const QString& buildingNumber)
{
    return (mode == BuildingCostMode::FK ? QStringLiteral("Oppdaterer felleskostnad for bygning: ")
                                         : QStringLiteral("Oppdaterer eiers FDV-kostad for bygning: ")) +
           data::Record::clipText(buildingNumber);
}

std::optional<int> countBuildingsToUpdate(data::DataLayer& layer, BuildingCostMode mode,
                                          const BuildingCosts& costs, int* buildings)
{
    int n = 0;
    int all = 0;
    if (!eachBuilding(layer.file(Tables::Bygning), [&](const data::Record& b) {
            ++all;
            if (!holdsCosts(b, mode, costs))
                ++n;
            return true;
        }))
        return std::nullopt;
    // Set only after a complete read; on failure the caller's variable keeps what it had.
    if (buildings)
        *buildings = all;
    return n;
}

BuildingCostUpdate Oppdater_byggkostnader(data::DataLayer& layer, BuildingCostMode mode,
                                          const BuildingCosts& costs, const BuildingProgress& progress)
{
    BuildingCostUpdate outcome;
    data::FileManager& file = layer.file(Tables::Bygning);
    const std::optional<int> counted = countBuildingsToUpdate(layer, mode, costs);
    if (!counted) {
        outcome.failure = QStringLiteral("Bygningstabellen kunne ikke leses.");
        return outcome;
    }
    const int total = *counted;
    // Nothing differs, so the outcome is ok() with 0 changed and no run is begun.
    if (total == 0)
        return outcome;
    if (!layer.beginRun({Tables::Bygning})) {
        outcome.failure =
            layer.runNotBegun(QStringLiteral("Bygningstabellen kunne ikke låses for oppdatering."),
                              QStringLiteral("Oppdateringen stoppet"));
        return outcome;
    }
    int done = 0;
    const bool read = eachBuilding(file, [&](const data::Record& row) {
        // Skipped buildings get no progress call, which keeps done in step with total: with 10
        // buildings of which 3 differ, progress is told 0, 1 and 2 of 3.
        if (holdsCosts(row, mode, costs))
            return true;
        data::Record b = row;
        if (progress && !progress(buildingProgressText(mode, b.text(BYG::BYGNING_NR)), done, total)) {
            outcome.cancelled = true;
            return false;
        }
        setCosts(b, mode, costs);
        if (file.writeUpdate(b, true) != data::Result::Ok) {
            outcome.failedBuilding = data::Record::clipText(b.text(BYG::BYGNING_NR));
            outcome.failure = file.lastError().why();
            return false;
        }
        ++done;
        return true;
    });
    // A reason already stored by a failed write is more exact and is kept.
    if (!read && outcome.failure.isEmpty())
        outcome.failure = QStringLiteral("Bygningstabellen kunne ikke leses.");
    // Decided before endRun(), because a failure to end the run is reported only when there were
    // changes to keep.
    const bool keep = outcome.ok();
    if (!layer.endRun(keep) && keep)
        outcome.failure = QStringLiteral("Endringene kunne ikke lagres.");
    // ok() is asked again here, since a failed endRun() has just set a failure; the buildings
    // counted in done are then not reported as changed.
    outcome.changed = outcome.ok() ? done : 0;
    return outcome;
}

} // namespace eira::property
