#pragma once

#include "data/DataLayer.h"
#include "data/RowSet.h"

#include <QString>

#include <optional>

// The projects of the project-accounting program (`Prosjekt`) and their assignments (`Oppdrag`), which lie
// in the dataset's assignment directory and are only read here.
namespace eira::fdv {

// Whether both tables can be read, asked without a message: a dataset without an assignment directory, or
// one that cannot be opened, has no projects to choose from.
bool projectTablesAvailable(data::DataLayer& layer);

// An assignment's number as a project holds it: the year, number and stage, each padded to its width.
QString assignmentNumber(const data::Record& assignment);

// The projects the list shows for the assignment filter: every project for a blank filter (none), those
// whose assignment's whole record holds the filter text, letter case aside, as a set of project numbers
// the storage narrows the list to; no project at all while the tables cannot be read. Beyond `limit`
// matching assignments the set would be too large to hand to the storage: then none is given, and
// `assignmentHolds` tests each row instead.
struct ProjectSelection {
    std::optional<data::AmongValues> among;
    bool testEachRow = false;
};
ProjectSelection projectSelection(data::DataLayer& layer, const QString& filter, int limit = 10000);

// Whether an assignment's whole record holds the filter text, letter case aside (a blank filter: always).
bool assignmentHolds(const data::Record& assignment, const QString& filter);

} // namespace eira::fdv
