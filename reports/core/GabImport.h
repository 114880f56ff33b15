#pragma once

#include "data/DataLayer.h"
#include "reports/core/GabRules.h"
#include "reports/core/GabSource.h"

#include <QString>

#include <functional>
#include <vector>

// The import of properties, buildings, floors and dwellings from a GAB register snapshot into the
// property register. Records are added and changed straight in the files of Eiendom, Bygning and
// Rom (through their alias tables), without relation actions or insert defaults. A run is one
// transaction: a cancel or a failure of the storage keeps nothing of it.
namespace eira::reports {

// A row the import did not write: its table, its number and why.
struct GabRefusal {
    QString table;
    QString number;
    QString reason;
};

struct GabCounts {
    qint64 persons = 0; // owners read, the filtered-out ones too
    qint64 properties = 0;
    qint64 buildings = 0;
    qint64 floors = 0;
    qint64 dwellings = 0;
};

// The four progress lines.
struct GabLines {
    QString line1, line2, line3, line4;
};

struct GabImportSettings {
    QString filter; // the owner-name filter
    GabOptions options;
    QString ident;    // stamped into REG_IDENT
    qint32 today = 0; // stamped into REG_DATO
};

// "Leser grunneier ID:    12": the count right-aligned in five.
QString gabReadingLine(qint64 count);
// The closing lines of a kept run.
GabLines gabClosingLines(const GabCounts& counts, bool boliger, qint64 refused);
// The refused rows as lines for a message ("Bygning         12 1: …").
QString gabRefusalReport(const std::vector<GabRefusal>& refused, int listed = 20);

// One run, a few owners at a time, so that a window can show its progress and offer a cancel
// between steps.
class GabImport {
public:
    GabImport(data::DataLayer& layer, const GabSnapshot& source, GabImportSettings settings);
    ~GabImport();
    GabImport(const GabImport&) = delete;
    GabImport& operator=(const GabImport&) = delete;

    // Opens the run's transaction; false with failure() when the files cannot be had.
    bool begin();
    // Imports the next owners (at most `persons`); false when none is left or the run has stopped.
    bool step(int persons = 1);
    // Asks the run to stop: finish() then keeps nothing.
    void cancel() { cancelled_ = true; }
    // Ends the run: commits what it wrote, or undoes all of it when it was cancelled or failed,
    // and sets the closing lines. False when nothing was kept.
    bool finish();

    qint64 personTotal() const { return qint64(source_.persons.size()); }
    qint64 personsRead() const { return qint64(next_); }
    const GabLines& lines() const { return lines_; }
    const GabCounts& counts() const { return counts_; }
    const std::vector<GabRefusal>& refused() const { return refused_; }
    bool cancelled() const { return cancelled_; }
    const QString& failure() const { return failure_; }
    bool kept() const { return finished_ && !cancelled_ && failure_.isEmpty(); }

private:
    struct Building;
    void importPerson(const GabPerson& person);
    void importProperty(const GabPerson& person, const GabProperty& property);
    void importBuildings(const GabPerson& person, const GabProperty& property, const QString& gabNumber);
    bool storeBuilding(const GabPerson& person, const QString& gabNumber, Building& b, qint64 area);
    qint64 importFloors(const QString& buildingNumber, qint32 kbydnr, int kbydlnr, bool separate);
    bool storeFloor(const QString& buildingNumber, const QString& type, int number, qint64 area);
    void importDwellings(const QString& buildingNumber, qint32 kbydnr, int kbydlnr);
    // Sets one field of a record being stored.
    using GabFillRef = const std::function<void(data::FieldRef, const QVariant&)>&;
    // Stores a floor or dwelling as a room: added, written back with overwrite, or left; true when it counts.
    bool storeRoom(const QString& buildingNumber, const QString& roomNumber,
                   const std::function<void(GabFillRef)>& fill, const QString& adding,
                   const QString& updating);
    // The last stored building whose number starts with these nine characters, if any.
    std::optional<QString> lastBuildingStartingWith(const QString& nine);
    // Adds or writes back a record; false when it was refused (listed) or the run failed.
    bool write(data::TableRef table, data::Record& record, bool exists, const QString& number);
    void refuse(const QString& table, const QString& number, const QString& reason);
    bool stopped() const { return cancelled_ || !failure_.isEmpty(); }

    data::DataLayer& layer_;
    const GabSnapshot& source_;
    GabImportSettings settings_;
    size_t next_ = 0;
    bool begun_ = false;
    bool finished_ = false;
    bool cancelled_ = false;
    QString failure_;
    GabCounts counts_;
    GabLines lines_;
    std::vector<GabRefusal> refused_;
};

struct GabImportOutcome {
    bool kept = false;
    bool cancelled = false;
    QString failure;
    GabCounts counts;
    GabLines lines;
    std::vector<GabRefusal> refused;
};

// A whole run; `progress` is told after each owner and stops the run by answering false.
GabImportOutcome importGab(data::DataLayer& layer, const GabSnapshot& source,
                           const GabImportSettings& settings,
                           const std::function<bool(const GabImport&)>& progress = {});

} // namespace eira::reports
