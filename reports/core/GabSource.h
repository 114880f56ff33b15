#pragma once

#include "reports/core/Odbc.h"

#include <QString>

#include <functional>
#include <vector>

// The GAB register export as the import reads it: the eleven tables held in memory, each sorted by
// the key the import walks it by, read once through ODBC (one fixed statement per table, its
// columns named by the catalogue). Texts come without trailing blanks, NULL as blank or 0 and
// timestamps as day numbers.
namespace eira::reports {

struct GabPerson { // GAB_TPER, by TPE:KEY_KPERID
    QString kperityp, kperid, kpernavn;
    int kposnr = 0;
};
struct GabShare { // GAB_TAND, by TAN:XAND02
    qint32 kedmnr = 0;
    QString kperid, kperityp;
};
struct GabProperty { // GAB_TEDM, by TED:XEDM
    qint32 kedmnr = 0;
    int kkomnr = 0;
    qint32 kgrdnr = 0;
    int kedmbnr = 0, kedmfnr = 0, kedmsnr = 0;
    QString kedmtyp, kedmbnvn;
    double kedmarea = 0;
    QString kedmtgl;
    qint32 kedmodatDate = 0;
};
struct GabPropertyAddress { // GAB_TEAD, by TEA:XEAD
    qint32 kedmnr = 0, kadranr = 0;
};
struct GabAddress { // GAB_TADR, by TAD:XADR
    qint32 kadranr = 0;
    int kkomnr = 0;
    qint32 kgatanko = 0;
    int kadrnr = 0;
    QString kadrunr;
};
struct GabStreet { // GAB_TGAT, by TGA:XGAT
    int kkomnr = 0;
    qint32 kgatanko = 0;
    QString kgatanvn;
};
struct GabPropertyBuilding { // GAB_TEBY, by TEB:XEBY
    qint32 kedmnr = 0, kbydnr = 0;
    int kbydlnr = 0;
};
struct GabBuilding { // GAB_TBYD, by TBY:XBYD01
    qint32 kbydnr = 0;
    int kbydlnr = 0, kkomnr = 0;
    QString kbydtype;
    qint32 kbydtibdDate = 0;
    qint32 kbydbato = 0;
    // A value of the row could not be read (named in the snapshot's problems): its area is not
    // known, so no building that its area would go into is written.
    bool unreadable = false;
};
struct GabBuildingAddress { // GAB_TADB, by its key on TAB:KBYDNR + TAB:KBYDLNR
    qint32 kbydnr = 0;
    int kbydlnr = 0;
    qint32 kadranr = 0;
};
struct GabFloor { // GAB_TETG, by TET:XETG
    qint32 kbydnr = 0;
    int kbydlnr = 0;
    QString ketgtype;
    int ketgnr = 0;
    qint32 ketgbato = 0;
    bool unreadable = false; // as a building's: no floor its area goes into is written
};
struct GabDwelling { // GAB_TBOL, by TBO:PRIMARYKEY
    qint32 kbydnr = 0;
    int kbydlnr = 0;
    QString ketgtype;
    int ketgnr = 0, kbolnr = 0, kbolbare = 0, kbolanbr = 0;
    QString kbolkjko;
    qint32 kboloppg = 0;
};

// A source row the import does not use: a value it cannot read as what the column holds (a number
// column holding "abc"), or a key that stands in the table twice. The row's table ("GAB_TEDM"), its
// key as the source has it, the column and why.
struct GabSourceProblem {
    QString table;
    QString key;
    QString column;
    QString reason;
};

// A half-open range of rows [begin, end) of one table.
struct GabRange {
    size_t begin = 0, end = 0;
    bool empty() const { return begin >= end; }
    size_t size() const { return end - begin; }
};

class GabSnapshot {
public:
    std::vector<GabPerson> persons;
    std::vector<GabShare> shares;
    std::vector<GabProperty> properties;
    std::vector<GabPropertyAddress> propertyAddresses;
    std::vector<GabAddress> addresses;
    std::vector<GabStreet> streets;
    std::vector<GabPropertyBuilding> propertyBuildings;
    std::vector<GabBuilding> buildings;
    std::vector<GabBuildingAddress> buildingAddresses;
    std::vector<GabFloor> floors;
    std::vector<GabDwelling> dwellings;
    // The floors in the second order (TET:XETG_INDEX: building number, floor type letter case
    // aside, floor number; the parts in their order within), as indexes into `floors`.
    std::vector<size_t> floorsByType;
    // The rows left out, by the reader and by sort(): a value read as 0 that was not 0, or a row
    // taken twice, would write what the register does not say.
    std::vector<GabSourceProblem> problems;

    // Sorts every table by its key, leaves out all but the first row of a key that must be
    // unique (persons, properties, buildings; named in `problems`) and builds the second floor
    // order; called after the tables have been filled, by the reader and by whoever builds a
    // snapshot by hand.
    void sort();

    // The shares of a person, in TAN:XAND02 order.
    GabRange sharesOf(const QString& kperityp, const QString& kperid) const;
    const GabProperty* property(qint32 kedmnr) const;
    // The first address of a property (TEA:XEAD), or 0.
    qint32 firstAddressOf(qint32 kedmnr) const;
    const GabAddress* address(qint32 kadranr) const;
    const GabStreet* street(int kkomnr, qint32 kgatanko) const;
    // The building links of a property, in TEB:XEBY order (read them backwards for the import).
    GabRange buildingsOf(qint32 kedmnr) const;
    const GabBuilding* building(int kkomnr, qint32 kbydnr, int kbydlnr) const;
    // The building of the list's join (TBY:XBYD, without the municipality).
    const GabBuilding* building(qint32 kbydnr, int kbydlnr) const;
    // The first address link of a building, or 0.
    qint32 firstAddressOfBuilding(qint32 kbydnr, int kbydlnr) const;
    // The floors of one building part, in TET:XETG order.
    GabRange floorsOf(qint32 kbydnr, int kbydlnr) const;
    // The floors of every part of a building, as positions into `floorsByType`.
    GabRange floorsByTypeOf(qint32 kbydnr) const;
    GabRange dwellingsOf(qint32 kbydnr, int kbydlnr) const;

    // Rows held, for the memory a snapshot takes.
    size_t rowCount() const;
};

// How a read is going: the table being read ("TETG") and the rows read of it so far. False stops
// the read, which then fails as cancelled.
using GabReadProgress = std::function<bool(const QString& table, qint64 rows)>;

struct GabReadOutcome {
    bool ok = false;
    bool cancelled = false;
    QString failure; // Norwegian, naming the data source and the table, with the driver's words
    // The table the source does not have or does not give (its statement refused), by its label ("GAB_TBOL"):
    // told as an open failure naming it, `failure` then holding the driver's words alone.
    QString unopened;
};

// The data source the register is read from when the workstation names none.
inline const QString kGabDataSource = QStringLiteral("MS Access-database");

// The fixed statement that reads one of the eleven tables ("SELECT KPERITYP, KPERID, … FROM TPER").
QString gabSelect(const QString& odbcTable);
// The ODBC names of the eleven tables, in the order they are read.
QStringList gabTableNames();

// Reads the eleven tables through an open connection into `snapshot`, sorted. A missing table
// or column fails the read with the driver's text; the snapshot is then left empty. A row with a
// value that cannot be read as its column's kind is named in `problems` and left out; a building
// or floor row stays, marked unreadable, so that no sum it belongs to is written without it.
GabReadOutcome readGabSource(odbc::Connection& connection, GabSnapshot& snapshot,
                             const GabReadProgress& progress = {});

} // namespace eira::reports
