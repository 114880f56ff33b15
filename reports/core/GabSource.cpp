#include "reports/core/GabSource.h"

#include "data/Fields.h"
#include "data/catalogue/Catalogue.h"

#include <algorithm>
#include <tuple>

namespace eira::reports {

namespace {

using data::FieldRef;

// What the import reads of each table, in the order of the fixed statement's columns.
struct GabTableRead {
    data::TableRef table;
    std::vector<FieldRef> fields;
};

const std::vector<GabTableRead>& gabReads()
{
    static const std::vector<GabTableRead> reads = {
        {Tables::GAB_TPER, {TPE::KPERITYP, TPE::KPERID, TPE::KPERNAVN, TPE::KPOSNR}},
        {Tables::GAB_TAND, {TAN::KEDMNR, TAN::KPERID, TAN::KPERITYP}},
        {Tables::GAB_TEDM,
         {TED::KEDMNR, TED::KKOMNR, TED::KGRDNR, TED::KEDMBNR, TED::KEDMFNR, TED::KEDMSNR, TED::KEDMTYP,
          TED::KEDMBNVN, TED::KEDMAREA, TED::KEDMTGL, TED::KEDMODAT_DATE}},
        {Tables::GAB_TEAD, {TEA::KEDMNR, TEA::KADRANR}},
        {Tables::GAB_TADR, {TAD::KADRANR, TAD::KKOMNR, TAD::KGATANKO, TAD::KADRNR, TAD::KADRUNR}},
        {Tables::GAB_TGAT, {TGA::KKOMNR, TGA::KGATANKO, TGA::KGATANVN}},
        {Tables::GAB_TEBY, {TEB::KEDMNR, TEB::KBYDNR, TEB::KBYDLNR}},
        {Tables::GAB_TBYD,
         {TBY::KBYDNR, TBY::KBYDLNR, TBY::KKOMNR, TBY::KBYDTYPE, TBY::KBYDTIBD_DATE, TBY::KBYDBATO}},
        {Tables::GAB_TADB, {TAB::KBYDNR, TAB::KBYDLNR, TAB::KADRANR}},
        {Tables::GAB_TETG, {TET::KBYDNR, TET::KBYDLNR, TET::KETGTYPE, TET::KETGNR, TET::KETGBATO}},
        {Tables::GAB_TBOL,
         {TBO::KBYDNR, TBO::KBYDLNR, TBO::KETGTYPE, TBO::KETGNR, TBO::KBOLNR, TBO::KBOLBARE, TBO::KBOLANBR,
          TBO::KBOLKJKO, TBO::KBOLOPPG}},
    };
    return reads;
}

// The source's column of a field: its name without the prefix; the date of a timestamp is read
// from the timestamp column the group lies over.
QString gabColumn(FieldRef field)
{
    const data::TableDef& t = data::Catalogue::instance().table(field.table);
    const data::FieldDef& f = t.fields[size_t(field.field)];
    if (f.type == data::FieldType::Date && f.name.endsWith(QLatin1String("_DATE")))
        return f.name.chopped(5);
    return f.name;
}

QString gabClip(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

// Reads a table's rows with the fixed statement, each row handed to `fill` as an open statement.
template <class Row, class Fill>
bool readGabTable(odbc::Connection& connection, const GabTableRead& read, std::vector<Row>& out, Fill fill,
                  const GabReadProgress& progress, GabReadOutcome& outcome)
{
    const QString name = data::Catalogue::instance().table(read.table.id).fileName;
    odbc::Statement s(connection);
    // The floors are what the import sorts into its second order: their failure keeps its own words.
    const auto fail = [&] {
        outcome.failure = read.table.id == Tables::GAB_TETG.id
                              ? QStringLiteral("Kan ikke indeksere etasjefile - ") + s.error().text
                              : QStringLiteral("Kan ikke lese tabellen %1 fra GAB-registeret.\n%2")
                                    .arg(name, s.error().text);
        return false;
    };
    if (!s.run(gabSelect(name)))
        return fail();
    qint64 rows = 0;
    while (s.fetch()) {
        out.push_back(fill(s));
        if (s.error())
            break;
        if (++rows % 5000 == 0 && progress && !progress(name, rows)) {
            outcome.cancelled = true;
            return false;
        }
    }
    if (s.error())
        return fail();
    if (progress && !progress(name, rows)) {
        outcome.cancelled = true;
        return false;
    }
    return true;
}

// Letter case aside, for the second floor order.
int gabCompareNoCase(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

} // namespace

QStringList gabTableNames()
{
    QStringList names;
    for (const GabTableRead& r : gabReads())
        names << data::Catalogue::instance().table(r.table.id).fileName;
    return names;
}

QString gabSelect(const QString& odbcTable)
{
    for (const GabTableRead& r : gabReads()) {
        if (data::Catalogue::instance().table(r.table.id).fileName != odbcTable)
            continue;
        QStringList columns;
        for (FieldRef f : r.fields)
            columns << gabColumn(f);
        return QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), odbcTable);
    }
    return {};
}

GabReadOutcome readGabSource(odbc::Connection& connection, GabSnapshot& snapshot,
                             const GabReadProgress& progress)
{
    GabReadOutcome outcome;
    GabSnapshot s;
    const auto& reads = gabReads();
    const auto text = [](odbc::Statement& st, int c) { return gabClip(st.text(c)); };
    const auto whole = [](odbc::Statement& st, int c) { return qint32(st.integer(c)); };
    const bool ok =
        readGabTable(
            connection, reads[0], s.persons,
            [&](odbc::Statement& st) {
                return GabPerson{text(st, 1), text(st, 2), text(st, 3), whole(st, 4)};
            },
            progress, outcome) &&
        readGabTable(
            connection, reads[1], s.shares,
            [&](odbc::Statement& st) {
                return GabShare{whole(st, 1), text(st, 2), text(st, 3)};
            },
            progress, outcome) &&
        readGabTable(
            connection, reads[2], s.properties,
            [&](odbc::Statement& st) {
                GabProperty p;
                p.kedmnr = whole(st, 1);
                p.kkomnr = whole(st, 2);
                p.kgrdnr = whole(st, 3);
                p.kedmbnr = whole(st, 4);
                p.kedmfnr = whole(st, 5);
                p.kedmsnr = whole(st, 6);
                p.kedmtyp = text(st, 7);
                p.kedmbnvn = text(st, 8);
                p.kedmarea = st.real(9);
                p.kedmtgl = text(st, 10);
                p.kedmodatDate = st.day(11);
                return p;
            },
            progress, outcome) &&
        readGabTable(
            connection, reads[3], s.propertyAddresses,
            [&](odbc::Statement& st) {
                return GabPropertyAddress{whole(st, 1), whole(st, 2)};
            },
            progress, outcome) &&
        readGabTable(
            connection, reads[4], s.addresses,
            [&](odbc::Statement& st) {
                return GabAddress{whole(st, 1), whole(st, 2), whole(st, 3), whole(st, 4), text(st, 5)};
            },
            progress, outcome) &&
        readGabTable(
            connection, reads[5], s.streets,
            [&](odbc::Statement& st) {
                return GabStreet{whole(st, 1), whole(st, 2), text(st, 3)};
            },
            progress, outcome) &&
        readGabTable(
            connection, reads[6], s.propertyBuildings,
            [&](odbc::Statement& st) {
                return GabPropertyBuilding{whole(st, 1), whole(st, 2), whole(st, 3)};
            },
            progress, outcome) &&
        readGabTable(
            connection, reads[7], s.buildings,
            [&](odbc::Statement& st) {
                GabBuilding b;
                b.kbydnr = whole(st, 1);
                b.kbydlnr = whole(st, 2);
                b.kkomnr = whole(st, 3);
                b.kbydtype = text(st, 4);
                b.kbydtibdDate = st.day(5);
                b.kbydbato = whole(st, 6);
                return b;
            },
            progress, outcome) &&
        readGabTable(
            connection, reads[8], s.buildingAddresses,
            [&](odbc::Statement& st) {
                return GabBuildingAddress{whole(st, 1), whole(st, 2), whole(st, 3)};
            },
            progress, outcome) &&
        readGabTable(
            connection, reads[9], s.floors,
            [&](odbc::Statement& st) {
                return GabFloor{whole(st, 1), whole(st, 2), text(st, 3), whole(st, 4), whole(st, 5)};
            },
            progress, outcome) &&
        readGabTable(
            connection, reads[10], s.dwellings,
            [&](odbc::Statement& st) {
                GabDwelling d;
                d.kbydnr = whole(st, 1);
                d.kbydlnr = whole(st, 2);
                d.ketgtype = text(st, 3);
                d.ketgnr = whole(st, 4);
                d.kbolnr = whole(st, 5);
                d.kbolbare = whole(st, 6);
                d.kbolanbr = whole(st, 7);
                d.kbolkjko = text(st, 8);
                d.kboloppg = whole(st, 9);
                return d;
            },
            progress, outcome);
    if (!ok) {
        snapshot = GabSnapshot{};
        return outcome;
    }
    s.sort();
    snapshot = std::move(s);
    outcome.ok = true;
    return outcome;
}

// ---------------------------------------------------------------- the tables in their key orders

void GabSnapshot::sort()
{
    // Keys that allow duplicates keep the rows of one value in a fixed order: that of the
    // table's unique key.
    std::stable_sort(persons.begin(), persons.end(), [](const GabPerson& a, const GabPerson& b) {
        return std::tie(a.kperid, a.kperityp) < std::tie(b.kperid, b.kperityp);
    });
    std::stable_sort(shares.begin(), shares.end(), [](const GabShare& a, const GabShare& b) {
        return std::tie(a.kperityp, a.kperid, a.kedmnr) < std::tie(b.kperityp, b.kperid, b.kedmnr);
    });
    std::stable_sort(properties.begin(), properties.end(),
                     [](const GabProperty& a, const GabProperty& b) { return a.kedmnr < b.kedmnr; });
    std::stable_sort(propertyAddresses.begin(), propertyAddresses.end(),
                     [](const GabPropertyAddress& a, const GabPropertyAddress& b) {
                         return std::tie(a.kedmnr, a.kadranr) < std::tie(b.kedmnr, b.kadranr);
                     });
    std::stable_sort(addresses.begin(), addresses.end(),
                     [](const GabAddress& a, const GabAddress& b) { return a.kadranr < b.kadranr; });
    std::stable_sort(streets.begin(), streets.end(), [](const GabStreet& a, const GabStreet& b) {
        return std::tie(a.kkomnr, a.kgatanko) < std::tie(b.kkomnr, b.kgatanko);
    });
    std::stable_sort(propertyBuildings.begin(), propertyBuildings.end(),
                     [](const GabPropertyBuilding& a, const GabPropertyBuilding& b) {
                         return std::tie(a.kedmnr, a.kbydnr, a.kbydlnr) <
                                std::tie(b.kedmnr, b.kbydnr, b.kbydlnr);
                     });
    std::stable_sort(buildings.begin(), buildings.end(), [](const GabBuilding& a, const GabBuilding& b) {
        return std::tie(a.kkomnr, a.kbydnr, a.kbydlnr) < std::tie(b.kkomnr, b.kbydnr, b.kbydlnr);
    });
    std::stable_sort(buildingAddresses.begin(), buildingAddresses.end(),
                     [](const GabBuildingAddress& a, const GabBuildingAddress& b) {
                         return std::tie(a.kbydnr, a.kbydlnr, a.kadranr) <
                                std::tie(b.kbydnr, b.kbydlnr, b.kadranr);
                     });
    std::stable_sort(floors.begin(), floors.end(), [](const GabFloor& a, const GabFloor& b) {
        return std::tie(a.kbydnr, a.kbydlnr, a.ketgtype, a.ketgnr) <
               std::tie(b.kbydnr, b.kbydlnr, b.ketgtype, b.ketgnr);
    });
    std::stable_sort(dwellings.begin(), dwellings.end(), [](const GabDwelling& a, const GabDwelling& b) {
        return std::tie(a.kbydnr, a.kbydlnr, a.ketgtype, a.ketgnr, a.kbolnr, a.kboloppg) <
               std::tie(b.kbydnr, b.kbydlnr, b.ketgtype, b.ketgnr, b.kbolnr, b.kboloppg);
    });
    floorsByType.resize(floors.size());
    for (size_t i = 0; i < floors.size(); ++i)
        floorsByType[i] = i;
    std::stable_sort(floorsByType.begin(), floorsByType.end(), [this](size_t x, size_t y) {
        const GabFloor& a = floors[x];
        const GabFloor& b = floors[y];
        if (a.kbydnr != b.kbydnr)
            return a.kbydnr < b.kbydnr;
        if (const int c = gabCompareNoCase(a.ketgtype, b.ketgtype))
            return c < 0;
        return a.ketgnr < b.ketgnr;
    });
}

size_t GabSnapshot::rowCount() const
{
    return persons.size() + shares.size() + properties.size() + propertyAddresses.size() + addresses.size() +
           streets.size() + propertyBuildings.size() + buildings.size() + buildingAddresses.size() +
           floors.size() + dwellings.size();
}

namespace {

// The rows whose leading key part equals `probe`, by a projection that gives that part.
template <class Row, class Part>
GabRange gabEqualRange(const std::vector<Row>& rows, const Part& probe, auto project)
{
    const auto lower = std::lower_bound(rows.begin(), rows.end(), probe,
                                        [&](const Row& r, const Part& p) { return project(r) < p; });
    const auto upper = std::upper_bound(lower, rows.end(), probe,
                                        [&](const Part& p, const Row& r) { return p < project(r); });
    return {size_t(lower - rows.begin()), size_t(upper - rows.begin())};
}

} // namespace

GabRange GabSnapshot::sharesOf(const QString& kperityp, const QString& kperid) const
{
    return gabEqualRange(shares, std::tie(kperityp, kperid),
                         [](const GabShare& s) { return std::tie(s.kperityp, s.kperid); });
}

const GabProperty* GabSnapshot::property(qint32 kedmnr) const
{
    const GabRange r = gabEqualRange(properties, kedmnr, [](const GabProperty& p) { return p.kedmnr; });
    return r.empty() ? nullptr : &properties[r.begin];
}

qint32 GabSnapshot::firstAddressOf(qint32 kedmnr) const
{
    const GabRange r =
        gabEqualRange(propertyAddresses, kedmnr, [](const GabPropertyAddress& a) { return a.kedmnr; });
    return r.empty() ? 0 : propertyAddresses[r.begin].kadranr;
}

const GabAddress* GabSnapshot::address(qint32 kadranr) const
{
    if (kadranr == 0)
        return nullptr;
    const GabRange r = gabEqualRange(addresses, kadranr, [](const GabAddress& a) { return a.kadranr; });
    return r.empty() ? nullptr : &addresses[r.begin];
}

const GabStreet* GabSnapshot::street(int kkomnr, qint32 kgatanko) const
{
    const GabRange r = gabEqualRange(streets, std::make_tuple(kkomnr, kgatanko), [](const GabStreet& s) {
        return std::make_tuple(s.kkomnr, s.kgatanko);
    });
    return r.empty() ? nullptr : &streets[r.begin];
}

GabRange GabSnapshot::buildingsOf(qint32 kedmnr) const
{
    return gabEqualRange(propertyBuildings, kedmnr, [](const GabPropertyBuilding& b) { return b.kedmnr; });
}

const GabBuilding* GabSnapshot::building(int kkomnr, qint32 kbydnr, int kbydlnr) const
{
    const GabRange r =
        gabEqualRange(buildings, std::make_tuple(kkomnr, kbydnr, kbydlnr),
                      [](const GabBuilding& b) { return std::make_tuple(b.kkomnr, b.kbydnr, b.kbydlnr); });
    return r.empty() ? nullptr : &buildings[r.begin];
}

const GabBuilding* GabSnapshot::building(qint32 kbydnr, int kbydlnr) const
{
    // The list's join leaves the municipality out: the first building of that number and part.
    const GabBuilding* found = nullptr;
    for (const GabBuilding& b : buildings)
        if (b.kbydnr == kbydnr && b.kbydlnr == kbydlnr && (!found || b.kkomnr < found->kkomnr))
            found = &b;
    return found;
}

qint32 GabSnapshot::firstAddressOfBuilding(qint32 kbydnr, int kbydlnr) const
{
    const GabRange r =
        gabEqualRange(buildingAddresses, std::make_tuple(kbydnr, kbydlnr),
                      [](const GabBuildingAddress& a) { return std::make_tuple(a.kbydnr, a.kbydlnr); });
    return r.empty() ? 0 : buildingAddresses[r.begin].kadranr;
}

GabRange GabSnapshot::floorsOf(qint32 kbydnr, int kbydlnr) const
{
    return gabEqualRange(floors, std::make_tuple(kbydnr, kbydlnr),
                         [](const GabFloor& f) { return std::make_tuple(f.kbydnr, f.kbydlnr); });
}

GabRange GabSnapshot::floorsByTypeOf(qint32 kbydnr) const
{
    const auto lower = std::lower_bound(floorsByType.begin(), floorsByType.end(), kbydnr,
                                        [this](size_t i, qint32 n) { return floors[i].kbydnr < n; });
    const auto upper = std::upper_bound(lower, floorsByType.end(), kbydnr,
                                        [this](qint32 n, size_t i) { return n < floors[i].kbydnr; });
    return {size_t(lower - floorsByType.begin()), size_t(upper - floorsByType.begin())};
}

GabRange GabSnapshot::dwellingsOf(qint32 kbydnr, int kbydlnr) const
{
    return gabEqualRange(dwellings, std::make_tuple(kbydnr, kbydlnr),
                         [](const GabDwelling& d) { return std::make_tuple(d.kbydnr, d.kbydlnr); });
}

} // namespace eira::reports
