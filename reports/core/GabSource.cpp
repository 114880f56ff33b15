/*
 * Loads the GAB register tables over an ODBC connection into a GabSnapshot and answers the lookups
 * on it. gabReads() fixes the columns of each table; readGabSource() runs one SELECT per table,
 * and GabRow and rowOf() turn each fetched row into a struct, noting values that cannot be read as
 * problems. GabSnapshot::sort() then orders the vectors and drops repeated keys. The lookups are
 * mostly binary searches that depend on those orders, so sort() must run after loading and before
 * the first lookup.
 */
#include "reports/core/GabSource.h"

#include "data/Fields.h"
#include "data/catalogue/Catalogue.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

namespace eira::reports {

namespace {

using data::FieldRef;

// What the import reads of each table, in the order of the fixed statement's columns.
struct GabTableRead {
    data::TableRef table;
    // The order is a contract with two other places: the readers given to rowOf() in
    // readGabSource() and the members of the row struct. A field added here must be added there at
    // the same position.
    std::vector<FieldRef> fields;
    std::vector<int> key; // the columns (from 1) that name a row in messages
};

// The position of an entry is its table's index in readGabSource(), so entries cannot be moved or
// inserted without renumbering the calls there. A key may list its columns in another order than
// they are read: {3, 2, 1} for GAB_TAND names a row by KPERITYP, KPERID and KEDMNR.
const std::vector<GabTableRead>& gabReads()
{
    static const std::vector<GabTableRead> reads = {
        {Tables::GAB_TPER, {TPE::KPERITYP, TPE::KPERID, TPE::KPERNAVN, TPE::KPOSNR}, {1, 2}},
        {Tables::GAB_TAND, {TAN::KEDMNR, TAN::KPERID, TAN::KPERITYP}, {3, 2, 1}},
        {Tables::GAB_TEDM,
         {TED::KEDMNR, TED::KKOMNR, TED::KGRDNR, TED::KEDMBNR, TED::KEDMFNR, TED::KEDMSNR, TED::KEDMTYP,
          TED::KEDMBNVN, TED::KEDMAREA, TED::KEDMTGL, TED::KEDMODAT_DATE},
         {1}},
        {Tables::GAB_TEAD, {TEA::KEDMNR, TEA::KADRANR}, {1, 2}},
        {Tables::GAB_TADR, {TAD::KADRANR, TAD::KKOMNR, TAD::KGATANKO, TAD::KADRNR, TAD::KADRUNR}, {1}},
        {Tables::GAB_TGAT, {TGA::KKOMNR, TGA::KGATANKO, TGA::KGATANVN}, {1, 2}},
        {Tables::GAB_TEBY, {TEB::KEDMNR, TEB::KBYDNR, TEB::KBYDLNR}, {1, 2, 3}},
        {Tables::GAB_TBYD,
         {TBY::KBYDNR, TBY::KBYDLNR, TBY::KKOMNR, TBY::KBYDTYPE, TBY::KBYDTIBD_DATE, TBY::KBYDBATO},
         {3, 1, 2}},
        {Tables::GAB_TADB, {TAB::KBYDNR, TAB::KBYDLNR, TAB::KADRANR}, {1, 2, 3}},
        {Tables::GAB_TETG,
         {TET::KBYDNR, TET::KBYDLNR, TET::KETGTYPE, TET::KETGNR, TET::KETGBATO},
         {1, 2, 3, 4}},
        {Tables::GAB_TBOL,
         {TBO::KBYDNR, TBO::KBYDLNR, TBO::KETGTYPE, TBO::KETGNR, TBO::KBOLNR, TBO::KBOLBARE, TBO::KBOLANBR,
          TBO::KBOLKJKO, TBO::KBOLOPPG},
         {1, 2, 3, 4, 5, 9}},
    };
    return reads;
}

// The source's column of a field: its name without the prefix; the date of a timestamp is read
// from the timestamp column the group lies over.
QString gabColumn(FieldRef field)
{
    const data::TableDef& t = data::Catalogue::instance().table(field.table);
    const data::FieldDef& f = t.fields[size_t(field.field)];
    // Both tests are needed: the ending is cut from date fields alone, so KEDMODAT_DATE is
    // selected as KEDMODAT, while a field of another type keeps its full name.
    if (f.type == data::FieldType::Date && f.name.endsWith(QLatin1String("_DATE")))
        return f.name.chopped(5);
    return f.name;
}

QString gabLabel(data::TableRef table)
{
    return data::Catalogue::instance().table(table.id).label;
}

// Cuts white space at the end and leaves it at the start. Key texts pass through here, so a value
// padded to its column's width in one table equals the unpadded one in another, which the lookups
// by owner need.
QString gabClip(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

// One row of a table as the fill reads it: every column read as text first, so that a value the
// source holds in another kind than the column's ("abc" in a number column) is seen, not read as 0.
class GabRow {
public:
    // Keeps references to the statement and the table description, so both must outlive it. One
    // object serves all rows of a table, with start() called before each row.
    GabRow(odbc::Statement& statement, const GabTableRead& read) : statement_(statement), read_(read)
    {
        raw_.resize(read.fields.size());
        // A text is read no longer than its column's width; a number no longer than any number is.
        const data::TableDef& t = data::Catalogue::instance().table(read.table.id);
        for (FieldRef f : read.fields) {
            const data::FieldDef& d = t.fields[size_t(f.field)];
            // Widths are worked out once per table and stand in the order of the columns, as
            // take() looks them up by position.
            widths_.push_back(d.isText() && d.textWidth() > 0 ? qsizetype(d.textWidth()) : qsizetype(64));
        }
    }
    void start()
    {
        // Without the clearing, a column not yet read would still hold the previous row's text,
        // and a problem could be reported under the wrong key. why_ may keep its old text, since
        // it is not looked at while badColumn_ is 0.
        for (QString& r : raw_)
            r.clear();
        badColumn_ = 0;
    }
    QString text(int c) { return gabClip(take(c)); }
    // Tries the text as an integer first and as a decimal second. "12" and "12.0" both give 12;
    // "12.5", "abc" and "3000000000", which is beyond qint32, mark the row as unreadable and
    // return 0 as a filler.
    qint32 whole(int c)
    {
        const QString t = take(c).trimmed();
        if (t.isEmpty()) // NULL, or nothing
            return 0;
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        if (ok && v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
            return qint32(v);
        // A whole number written as a decimal one ("12.0") is still that number.
        const double d = QLocale::c().toDouble(t, &ok);
        // The range is tested before the cast, because converting a double outside the range of
        // qint32 is undefined behaviour.
        if (ok && std::isfinite(d) && d == std::trunc(d) && d >= std::numeric_limits<qint32>::min() &&
            d <= std::numeric_limits<qint32>::max())
            return qint32(d);
        unreadable(c, QStringLiteral("«%1» kan ikke leses som et heltall").arg(t.left(40)));
        return 0;
    }
    double real(int c)
    {
        const QString t = take(c).trimmed();
        if (t.isEmpty())
            return 0;
        bool ok = false;
        // The C locale takes a point as decimal sign whatever the machine's settings are; the
        // finite test below turns away texts such as "nan" and "inf", which would otherwise spoil
        // later sums.
        const double d = QLocale::c().toDouble(t, &ok);
        if (ok && std::isfinite(d))
            return d;
        unreadable(c, QStringLiteral("«%1» kan ikke leses som et tall").arg(t.left(40)));
        return 0;
    }
    // A date is converted by the statement itself and leaves nothing in raw_, so a date column
    // cannot serve in a table's key list.
    qint32 day(int c) { return statement_.day(c); }

    // Why the row cannot be used, once every column of it has been read; nothing when it can.
    std::optional<GabSourceProblem> problem() const
    {
        if (badColumn_ == 0)
            return std::nullopt;
        QStringList key;
        // raw_ holds the texts as they came from the source, so the key can be shown even when a
        // key column is the unreadable one. For GAB_TGAT a municipality 301 and street code 1200
        // give "301/1200".
        for (int k : read_.key)
            key << raw_[size_t(k - 1)].trimmed();
        return GabSourceProblem{gabLabel(read_.table), key.join(QLatin1Char('/')),
                                gabColumn(read_.fields[size_t(badColumn_ - 1)]),
                                why_ + QStringLiteral("; raden er ikke brukt")};
    }

private:
    // Columns count from 1 and raw_ from 0. The returned reference is to the stored text, which
    // stays until the column is read again or start() clears it.
    const QString& take(int c)
    {
        QString& r = raw_[size_t(c - 1)];
        r = statement_.text(c, widths_[size_t(c - 1)]);
        return r;
    }
    void unreadable(int c, const QString& why)
    {
        // The first unreadable column of a row is the one reported; later ones in the same row are
        // ignored, so a row gives at most one problem.
        if (badColumn_ != 0)
            return;
        badColumn_ = c;
        why_ = why;
    }

    odbc::Statement& statement_;
    const GabTableRead& read_;
    std::vector<QString> raw_;
    std::vector<qsizetype> widths_;
    // Counted from 1 like the columns, with 0 meaning that no unreadable value has been seen in
    // this row.
    int badColumn_ = 0;
    QString why_;
};

// Reads a table's rows with the fixed statement, each row handed to `fill`. The key columns are
// read before the others, so that a row with an unreadable value can be named by its key.
template <class Row, class Fill>
bool readGabTable(odbc::Connection& connection, const GabTableRead& read, std::vector<Row>& out, Fill fill,
                  const GabReadProgress& progress, GabReadOutcome& outcome,
                  std::vector<GabSourceProblem>& problems)
{
    // Returns false in three ways that the caller can tell apart: unopened and failure are set
    // when the SELECT cannot run, failure alone when reading breaks off, and cancelled when
    // progress answers false. Rows already added to out are left there, and readGabSource()
    // discards them.
    const QString name = data::Catalogue::instance().table(read.table.id).fileName;
    odbc::Statement s(connection);
    // The floors are what the import sorts into its second order: a failure while they are read keeps its own
    // words.
    const auto fail = [&] {
        outcome.failure = read.table.id == Tables::GAB_TETG.id
                              ? QStringLiteral("Kan ikke indeksere etasjefile - ") + s.error().text
                              : QStringLiteral("Kan ikke lese tabellen %1 fra GAB-registeret.\n%2")
                                    .arg(name, s.error().text);
        return false;
    };
    if (!s.run(gabSelect(name))) {
        outcome.unopened = data::Catalogue::instance().table(read.table.id).label;
        outcome.failure = s.error().text;
        return false;
    }
    qint64 rows = 0;
    // A long value is read in pieces, and a cancel is heard between them.
    s.setInterrupt([&] { return progress && !progress(name, rows); });
    GabRow row(s, read);
    while (s.fetch()) {
        row.start();
        Row filled = fill(row);
        // A column read can fail halfway through a row, which leaves filled incomplete. Leaving
        // before the push keeps such a row out, and the checks after the loop decide whether it
        // was a cancel or a failure.
        if (s.error())
            break;
        if (std::optional<GabSourceProblem> problem = row.problem()) {
            problems.push_back(std::move(*problem));
            // A row type with an unreadable member, such as GabBuilding, keeps its faulty row with
            // the flag set, so that gabBuildingArea() can tell a bad building from a missing one.
            // For other types the row is left out and just the problem remains.
            if constexpr (requires { filled.unreadable; }) {
                filled.unreadable = true;
                out.push_back(std::move(filled));
            }
        } else {
            out.push_back(std::move(filled));
        }
        // Unusable rows count too, so the figure is the number of rows fetched. A table of 7200
        // rows is reported here at 5000 and once more after the loop at 7200.
        if (++rows % 5000 == 0 && progress && !progress(name, rows)) {
            outcome.cancelled = true;
            return false;
        }
    }
    // Asked before error(), so that a cancel heard inside a long read ends as a cancel and not
    // with an error text.
    if (s.interrupted()) {
        outcome.cancelled = true;
        return false;
    }
    if (s.error())
        return fail();
    // Gives the final count, also for a table with fewer than 5000 rows or none, and is the last
    // chance to cancel before the next table.
    if (progress && !progress(name, rows)) {
        outcome.cancelled = true;
        return false;
    }
    return true;
}

// Leaves the first of the rows that follow each other with the same key, naming the others: a key
// that must be unique and stands twice would have its row imported, and counted, twice.
template <class Row, class Key>
void dropRepeated(std::vector<Row>& rows, Key key, const QString& table, const QString& columns,
                  std::vector<GabSourceProblem>& problems)
{
    // Needed because the resize at the end leaves at least one element, which would turn an empty
    // table into one blank row.
    if (rows.empty())
        return;
    // kept is the index of the last row retained. For keys A, A, B the second A is reported and
    // skipped, then B moves from index 2 to 1 and the vector shrinks to 2. This compares
    // neighbours, so the rows must already be sorted with equal keys together.
    size_t kept = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        if (key(rows[i]) == key(rows[kept])) {
            QStringList shown;
            // Writes out each part of the key tuple whatever its type and length, so 301, 12 and 1
            // become "301/12/1".
            std::apply([&shown](const auto&... part) { ((shown << QStringLiteral("%1").arg(part)), ...); },
                       key(rows[i]));
            problems.push_back(
                {table, shown.join(QLatin1Char('/')), columns,
                 QStringLiteral("står flere ganger i registeret; bare den første raden er brukt")});
            continue;
        }
        // kept advances in any case; the move is skipped while nothing has been dropped, as a row
        // would then be moved onto itself.
        if (++kept != i)
            rows[kept] = std::move(rows[i]);
    }
    rows.resize(kept + 1);
}

// Letter case aside, for the second floor order.
int gabCompareNoCase(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

} // namespace

// The names come in the order in which readGabSource() reads the tables.
QStringList gabTableNames()
{
    QStringList names;
    for (const GabTableRead& r : gabReads())
        names << data::Catalogue::instance().table(r.table.id).fileName;
    return names;
}

// Builds the statement from the fixed list, so a name that is not in it gives an empty text and
// not a query. The selected columns stand in the order of the fields, which is what lets GabRow
// address them by number.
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

// A source row into the fields of `Row`, in their order, each column by its reader: the columns are read
// in their order, as the source gives them (a braced list is read left to right).
template <typename Row, auto... Read> Row rowOf(GabRow& row)
{
    // Each reader in the pack gets the next column number: the first reads column 1, the second
    // column 2. Members of Row beyond the last reader keep their defaults, as unreadable does in
    // GabBuilding.
    int column = 0;
    return Row{(row.*Read)(++column)...};
}

GabReadOutcome readGabSource(odbc::Connection& connection, GabSnapshot& snapshot,
                             const GabReadProgress& progress)
{
    GabReadOutcome outcome;
    // Everything is gathered in a local snapshot, and the caller's is replaced at the end, so it
    // does not hold a half-read register.
    GabSnapshot s;
    const auto& reads = gabReads();
    const auto read = [&](int table, auto& rows, auto fill) {
        return readGabTable(connection, reads[table], rows, fill, progress, outcome, s.problems);
    };
    using R = GabRow;
    constexpr auto T = &R::text;
    constexpr auto W = &R::whole;
    // The chain stops at the first table that fails or is cancelled, and outcome then describes
    // that table. Each number is an index into gabReads(), and the readers must match that entry's
    // fields in number, order and kind.
    const bool ok = read(0, s.persons, rowOf<GabPerson, T, T, T, W>) &&
                    read(1, s.shares, rowOf<GabShare, W, T, T>) &&
                    read(2, s.properties, rowOf<GabProperty, W, W, W, W, W, W, T, T, &R::real, T, &R::day>) &&
                    read(3, s.propertyAddresses, rowOf<GabPropertyAddress, W, W>) &&
                    read(4, s.addresses, rowOf<GabAddress, W, W, W, W, T>) &&
                    read(5, s.streets, rowOf<GabStreet, W, W, T>) &&
                    read(6, s.propertyBuildings, rowOf<GabPropertyBuilding, W, W, W>) &&
                    read(7, s.buildings, rowOf<GabBuilding, W, W, W, T, &R::day, W>) &&
                    read(8, s.buildingAddresses, rowOf<GabBuildingAddress, W, W, W>) &&
                    read(9, s.floors, rowOf<GabFloor, W, W, T, W, W>) &&
                    read(10, s.dwellings, rowOf<GabDwelling, W, W, T, W, W, W, W, T, W>);
    if (!ok) {
        // The caller's earlier content goes as well, and with it the problems found so far; after
        // a failure the outcome is the only source of information.
        snapshot = GabSnapshot{};
        return outcome;
    }
    // Must come before the snapshot is handed over, as its lookups search by these orders. The
    // move afterwards does no harm to floorsByType, which holds indices and not pointers.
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
        // Type and number lead because sharesOf() searches by them; the property number last makes
        // an owner's properties come in ascending order.
        return std::tie(a.kperityp, a.kperid, a.kedmnr) < std::tie(b.kperityp, b.kperid, b.kedmnr);
    });
    std::stable_sort(properties.begin(), properties.end(),
                     [](const GabProperty& a, const GabProperty& b) { return a.kedmnr < b.kedmnr; });
    std::stable_sort(propertyAddresses.begin(), propertyAddresses.end(),
                     [](const GabPropertyAddress& a, const GabPropertyAddress& b) {
                         // The address number as second key is what makes firstAddressOf() return
                         // the lowest address number of a property.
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
        // The municipality leads, so the lookup that knows only number and part cannot use this
        // order and scans instead.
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
    // Runs after the sorting, which has brought equal keys together. The sorts are stable, so the
    // row that stays is the one the source delivered first.
    dropRepeated(
        persons, [](const GabPerson& p) { return std::make_tuple(p.kperityp, p.kperid); },
        gabLabel(Tables::GAB_TPER), QStringLiteral("KPERITYP/KPERID"), problems);
    dropRepeated(
        properties, [](const GabProperty& p) { return std::make_tuple(p.kedmnr); },
        gabLabel(Tables::GAB_TEDM), QStringLiteral("KEDMNR"), problems);
    dropRepeated(
        buildings, [](const GabBuilding& b) { return std::make_tuple(b.kkomnr, b.kbydnr, b.kbydlnr); },
        gabLabel(Tables::GAB_TBYD), QStringLiteral("KKOMNR/KBYDNR/KBYDLNR"), problems);
    // Holds positions in floors, so it has to be built after floors is sorted, and any later
    // change to floors makes it invalid.
    floorsByType.resize(floors.size());
    for (size_t i = 0; i < floors.size(); ++i)
        floorsByType[i] = i;
    // The part number is not compared; floors that tie stay in the order of floors, with the lower
    // part first. Type ignores letter case, so "h" 1 comes before "H" 2 here, while floors itself
    // has "H" 2 first.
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

// Counts what sort() has left, without the problems and without floorsByType, which would count
// the floors twice.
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
    // Needs rows sorted so that project() gives ascending values. With keys 3, 5, 5, 8 a probe of
    // 5 gives the half-open range 1 to 3, and a probe of 6 gives 3 to 3, which is empty.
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
    // The pointer leads into the vector and holds until the vector is changed; the same goes for
    // the other lookups that return pointers.
    return r.empty() ? nullptr : &properties[r.begin];
}

qint32 GabSnapshot::firstAddressOf(qint32 kedmnr) const
{
    const GabRange r =
        gabEqualRange(propertyAddresses, kedmnr, [](const GabPropertyAddress& a) { return a.kedmnr; });
    // 0 means that there is no address, and address() answers 0 with null, so the two calls can be
    // chained without a test between them.
    return r.empty() ? 0 : propertyAddresses[r.begin].kadranr;
}

const GabAddress* GabSnapshot::address(qint32 kadranr) const
{
    // Keeps a source row numbered 0 from being taken for the address of something that has none.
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
    // Goes through all buildings on each call, so its cost grows with the register;
    // gabBuildingRows() therefore tries the keyed lookup first. The comparison of kkomnr makes the
    // lowest municipality win.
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
    // Number and part are the leading keys of floors, so the range comes sorted by type and then
    // by floor number.
    return gabEqualRange(floors, std::make_tuple(kbydnr, kbydlnr),
                         [](const GabFloor& f) { return std::make_tuple(f.kbydnr, f.kbydlnr); });
}

GabRange GabSnapshot::floorsByTypeOf(qint32 kbydnr) const
{
    // The range indexes floorsByType, not floors: a floor is reached as floors[floorsByType[i]].
    // It covers all parts of the building, since the part is not in the probe.
    const auto lower = std::lower_bound(floorsByType.begin(), floorsByType.end(), kbydnr,
                                        [this](size_t i, qint32 n) { return floors[i].kbydnr < n; });
    const auto upper = std::upper_bound(lower, floorsByType.end(), kbydnr,
                                        [this](qint32 n, size_t i) { return n < floors[i].kbydnr; });
    return {size_t(lower - floorsByType.begin()), size_t(upper - floorsByType.begin())};
}

GabRange GabSnapshot::dwellingsOf(qint32 kbydnr, int kbydlnr) const
{
    // Within the range the dwellings follow the rest of their sort key: floor type, floor number,
    // kbolnr and kboloppg.
    return gabEqualRange(dwellings, std::make_tuple(kbydnr, kbydlnr),
                         [](const GabDwelling& d) { return std::make_tuple(d.kbydnr, d.kbydlnr); });
}

} // namespace eira::reports
