#pragma once

#include "data/Record.h"
#include "data/RowSet.h"
#include "platform/core/Decimal.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

namespace eira::data {
class DataLayer;
}

// The maintenance and replacement measures that an object in a building generates over its life time, and
// their removal: ordinary measures (`Tiltak`) that carry a marker in their short description.
namespace eira::fdv {

// The short description every generated measure carries, and by which it is found again.
QString generatedMeasureMarker();

// The days of one step of a maintenance interval's unit: "Dag" 1, "Uke" 7, "Måned" 30, "År" 365 (the
// unit as written, letter case included); none for any other unit.
std::optional<int> unitDays(QStringView unit);

// What a generation needs of the object, and the day it runs.
struct PlanInput {
    qint32 installed = 0; // day number of the installation
    int lifeYears = 0;
    int interval = 0; // a count of units
    QString unit;
    qint32 today = 0;
};

// The dates of the measures: one maintenance measure per step after today while at least one step
// remains before the end of life (installed + life × 365 days), then the replacement at the end of life.
// An unknown unit plans the replacement alone.
struct MaintenancePlan {
    std::vector<qint32> maintenance;
    qint32 endOfLife = 0;
};

// The plan, or why there is none: no installation date, no life time, a negative or zero interval (a
// negative step would run the dates backwards).
struct PlanOutcome {
    std::optional<MaintenancePlan> plan;
    QString refusal;
};
PlanOutcome planMaintenance(const PlanInput& in);

// The cost of one maintenance measure from the yearly cost: for "Dag", "Uke" and "Måned" the yearly cost
// divided by 365, 52 or 12 to eight places, truncated, times the interval, truncated to whole kroner
// (1000 a month × 3 is 249); for "År" the yearly cost times the interval. Zero for another unit.
platform::Decimal maintenanceCost(qint64 yearlyCost, int interval, QStringView unit);

// How the estimates follow the prices: the dataset's yearly rise in percent and the form's "Prisene justres
// for prisendring", today's index with its date, and the building's index. REAL values are read as the
// decimals they are written as.
struct PriceAdjustment {
    double yearlyRise = 0;    // DAT:PRISSTIGNING
    bool adjust = false;      // Loc:Prisendring
    double todaysIndex = 0;   // Loc:Indeks
    qint32 indexDate = 0;     // Loc:Indeksdato
    double buildingIndex = 0; // BYG:INDEKS
    qint32 installed = 0;
};
// The estimate of a measure dated `date`, moved to today's index and then by the rise of each day since the
// index date: e × today's index ÷ building's index (truncated), then e + e × rise × days ÷ 36500
// (truncated). When any index value or the index date is 0, only the rise is added, counted from the
// installation. Unchanged without a rise or when not asked for; invalid when a step leaves the range.
platform::Decimal adjustedEstimate(const platform::Decimal& estimate, qint32 date, const PriceAdjustment& p);

// Told how many measures of the run are done; false cancels the run (nothing of it is kept).
using MeasureProgress = std::function<bool(qint64 done, qint64 total)>;

// Who runs a generation, and when.
struct GenerationSetup {
    qint32 today = 0;
    QString ident;
    PriceAdjustment prices;
};

struct MeasureRun {
    qint64 count = 0;
    bool cancelled = false;
    QString failure; // why nothing was written; blank when the run was kept or cancelled
    bool ok() const { return !cancelled && failure.isEmpty(); }
};

// Writes the planned measures of an object in a building (`Bygning_FDV_objekt`) in one transaction: each
// numbered within its own year, the replacement ("42", "Utskifting av …", the replacement cost) too. A
// cancel, a refused plan, an estimate beyond its field or a failed write leaves the measures as they were.
MeasureRun generateMeasures(data::DataLayer& layer, const data::Record& object, const GenerationSetup& setup,
                            const MeasureProgress& progress = {});

// The generated measures of an object not yet executed, from the year of its installation on: the rows a
// deletion removes.
data::RowSet generatedMeasuresOf(const data::Record& object);

// Removes those measures through the measures' relations (their documents go with them) in one
// transaction; a cancel or a failure keeps every one.
MeasureRun deleteGeneratedMeasures(data::DataLayer& layer, const data::Record& object,
                                   const MeasureProgress& progress = {});

// "   6 Tiltak opprettet!": the count right-aligned in four places, wider when it needs more.
QString measureCountMessage(qint64 count, QStringView tail);

} // namespace eira::fdv
