// The GAB import over a generated register export of 30,000 owners, 50,000 properties, 100,000
// building rows, 200,000 floor rows and 100,000 dwellings, read through the SQLite ODBC driver:
// the read of the snapshot (time and memory), the owner list, and the import with floors as
// rooms against plain INSERTs of the same rows in one transaction; and one long text value read
// whole through the driver, whose time should grow with its length, not with its square.
#include "bench/BenchDataset.h"
#include "bench/BenchRead.h"
#include "bench/Smoke.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/sqlite/Connection.h"
#include "data/sqlite/Statement.h"
#include "reports/core/GabImport.h"
#include "reports/core/GabLists.h"
#include "reports/core/GabSource.h"
#include "reports/core/Odbc.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <string>

using namespace eira;
using namespace eira::reports;

namespace {

// The resident memory of the process, in kB.
qint64 residentKb()
{
    // The figure comes from the Linux proc file system. If the file can't be opened the function
    // returns 0, so a difference of two such readings is 0 rather than an error.
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    // The second field of statm is the resident size in pages, and the factor 4 takes a page as 4
    // kB: 25600 pages give 102400 kB. A line with fewer than two fields counts as 0.
    return parts.size() > 1 ? parts[1].toLongLong() * 4 : 0;
}

// The export, written by SQL of its own: every owner holds one or two properties, every property
// has a building of two parts, each part two floors and a dwelling.
class GeneratedExport {
public:
    GeneratedExport()
    {
        path_ = dir_.filePath(QStringLiteral("gab.sqlite"));
        data::sqlite::Connection db(path_, false, true);
        // The helper table n holds the integers from 1 up to the number of properties. Each later
        // INSERT selects from it, so this one number scales the properties, buildings, floors and
        // dwellings together.
        const std::string properties =
            "INSERT INTO n WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < " +
            std::to_string(eira::bench::sized(50000, 500)) + ") SELECT i FROM c";
        const std::string owners =
            "INSERT INTO TPER SELECT 'F', printf('%011d', i), 'EIER NUMMER ' || i, 1000 + "
            "i % 8000 FROM n WHERE i <= " +
            std::to_string(eira::bench::sized(30000, 300));
        // Owners are dealt out in turn. At full size properties 1 and 30001 both go to owner 1 and
        // property 50000 to owner 20000, so owners 1 to 20000 hold two and the rest one. The owner
        // count and the eleven-digit padding must match those in the TPER statement, or shares
        // would name owners that don't exist.
        const std::string shares = "INSERT INTO TAND SELECT i, printf('%011d', 1 + (i - 1) % " +
                                   std::to_string(eira::bench::sized(30000, 300)) + "), 'F' FROM n";
        // The order matters: the journal mode can't be changed inside a transaction, and n must be
        // filled before anything selects from it. The array only points into the three strings
        // above, which must outlive the loop. Joining n with small lists of constants multiplies
        // the rows: 50,000 properties times two parts give 100,000 rows in TBYD, and times two
        // floors 200,000 in TETG. Property 1 gets building 100001 with parts 0 and 1. The property
        // key pairs i / 1000 with i % 1000, so 999 gives (1, 999) and 1000 gives (2, 0), with no
        // duplicates.
        const char* sql[] = {
            "PRAGMA journal_mode=OFF",
            "BEGIN",
            "CREATE TABLE TPER (KPERITYP TEXT, KPERID TEXT, KPERNAVN TEXT, KPOSNR INTEGER)",
            "CREATE TABLE TAND (KEDMNR INTEGER, KPERID TEXT, KPERITYP TEXT)",
            "CREATE TABLE TEDM (KEDMNR INTEGER, KKOMNR INTEGER, KGRDNR INTEGER, KEDMBNR INTEGER, KEDMFNR "
            "INTEGER, "
            "KEDMSNR INTEGER, KEDMTYP TEXT, KEDMBNVN TEXT, KEDMAREA REAL, KEDMTGL TEXT, KEDMODAT TIMESTAMP)",
            "CREATE TABLE TEAD (KEDMNR INTEGER, KADRANR INTEGER)",
            "CREATE TABLE TADR (KADRANR INTEGER, KKOMNR INTEGER, KGATANKO INTEGER, KADRNR INTEGER, KADRUNR "
            "TEXT)",
            "CREATE TABLE TGAT (KKOMNR INTEGER, KGATANKO INTEGER, KGATANVN TEXT)",
            "CREATE TABLE TEBY (KEDMNR INTEGER, KBYDNR INTEGER, KBYDLNR INTEGER)",
            "CREATE TABLE TBYD (KBYDNR INTEGER, KBYDLNR INTEGER, KKOMNR INTEGER, KBYDTYPE TEXT, KBYDTIBD "
            "TIMESTAMP, "
            "KBYDBATO INTEGER)",
            "CREATE TABLE TADB (KBYDNR INTEGER, KBYDLNR INTEGER, KADRANR INTEGER)",
            "CREATE TABLE TETG (KBYDNR INTEGER, KBYDLNR INTEGER, KETGTYPE TEXT, KETGNR INTEGER, KETGBATO "
            "INTEGER)",
            "CREATE TABLE TBOL (KBYDNR INTEGER, KBYDLNR INTEGER, KETGTYPE TEXT, KETGNR INTEGER, KBOLNR "
            "INTEGER, "
            "KBOLBARE INTEGER, KBOLANBR INTEGER, KBOLKJKO TEXT, KBOLOPPG INTEGER)",
            "CREATE TEMP TABLE n (i INTEGER PRIMARY KEY)",
            properties.c_str(),
            owners.c_str(),
            shares.c_str(),
            "INSERT INTO TEDM SELECT i, 301, 1 + i / 1000, i % 1000, 0, 0, 'G', 'GARD ' || i, 1000 + i, 'J', "
            "'1999-03-01 00:00:00' FROM n",
            "INSERT INTO TEAD SELECT i, i FROM n",
            "INSERT INTO TADR SELECT i, 301, 1 + i % 1000, 1 + i % 150, '' FROM n",
            "INSERT INTO TGAT SELECT 301, i, 'GATE NUMMER ' || i FROM n WHERE i <= 1000",
            "INSERT INTO TEBY SELECT i, 100000 + i, p FROM n, (SELECT 0 AS p UNION ALL SELECT 1)",
            "INSERT INTO TBYD SELECT 100000 + i, p, 301, '111', '1965-06-01 00:00:00', 100 + p FROM n, "
            "(SELECT 0 AS p UNION ALL SELECT 1)",
            "INSERT INTO TADB SELECT 100000 + i, p, i FROM n, (SELECT 0 AS p UNION ALL SELECT 1)",
            "INSERT INTO TETG SELECT 100000 + i, p, 'H', e, 50 FROM n, (SELECT 0 AS p UNION ALL SELECT 1), "
            "(SELECT 1 AS e UNION ALL SELECT 2)",
            "INSERT INTO TBOL SELECT 100000 + i, p, 'H', 1, 1, 60, 0, '', 0 FROM n, (SELECT 0 AS p UNION ALL "
            "SELECT 1)",
            "COMMIT",
        };
        for (const char* s : sql)
            db.exec(QString::fromUtf8(s));
    }
    const QString& path() const { return path_; }

private:
    // The directory and the file in it are removed with this object, so the path is good only
    // while the object lives.
    QTemporaryDir dir_;
    QString path_;
};

GeneratedExport& generated()
{
    // Built on the first call and kept until the program ends, so the benchmarks share one export
    // and pay for writing it once.
    static GeneratedExport g;
    return g;
}

bool readExport(GabSnapshot& s, QString& failure)
{
    // The environment is declared before the connection so that it is destroyed after it, as ODBC
    // needs. Both are opened anew on each call, so a caller that times this function also times
    // the connecting.
    odbc::Environment environment;
    odbc::Connection c(environment, generated().path());
    if (!c.open(odbc::Connection::forFile(QStringLiteral(EIRA_SQLITE_ODBC_DRIVER), generated().path(),
                                          QStringLiteral("Database")))) {
        failure = c.error().text;
        return false;
    }
    const GabReadOutcome read = readGabSource(c, s);
    failure = read.failure;
    return read.ok;
}

const GabSnapshot& snapshot()
{
    static GabSnapshot s;
    // The initialiser runs once, on the first call, and fills s as a side effect. The lambda needs
    // no capture because s is static, and s must stay declared above it.
    static bool read = [] {
        QString failure;
        return readExport(s, failure);
    }();
    Q_UNUSED(read);
    return s;
}

void ReadSnapshotThroughOdbc(benchmark::State& state)
{
    // Writes the export before the loop starts, so that its cost stays out of the first measured
    // pass.
    generated();
    for (auto _ : state) {
        const qint64 before = residentKb();
        auto s = std::make_unique<GabSnapshot>();
        QString failure;
        if (!readExport(*s, failure)) {
            state.SkipWithError(failure.toUtf8().constData());
            return;
        }
        state.counters["rows"] = double(s->rowCount());
        // Taken while the snapshot is still alive but after the connection inside readExport has
        // gone. The counters are set anew in each pass, so the last pass is the one reported.
        state.counters["resident_MB"] = double(residentKb() - before) / 1024;
    }
}
BENCHMARK(ReadSnapshotThroughOdbc)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(2));

// One text of the given length read whole through the SQLite ODBC driver.
void ReadLongTextThroughOdbc(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lang.sqlite"));
    {
        // The block closes this connection before the driver opens the same file.
        data::sqlite::Connection db(path, false, true);
        db.exec(QStringLiteral("CREATE TABLE L (V TEXT)"));
        // SQLite's printf repeats the character as many times as the precision says, so a range of
        // 250000 stores 250000 letters x.
        db.exec(QStringLiteral("INSERT INTO L VALUES (printf('%.*c', %1, 'x'))").arg(state.range(0)));
    }
    odbc::Environment environment;
    odbc::Connection c(environment, path);
    if (!c.open(odbc::Connection::forFile(QStringLiteral(EIRA_SQLITE_ODBC_DRIVER), path,
                                          QStringLiteral("Database")))) {
        state.SkipWithError(c.error().text.toUtf8().constData());
        return;
    }
    for (auto _ : state) {
        // A new statement in each pass makes the driver fetch the value again.
        odbc::Statement s(c);
        if (!s.run(QStringLiteral("SELECT V FROM L")) || !s.fetch()) {
            state.SkipWithError(s.error().text.toUtf8().constData());
            return;
        }
        // The text is plain ASCII, so its length in QString units equals the length asked for. A
        // value cut short fails here instead of passing as a fast read.
        if (s.text(1).size() != state.range(0)) {
            state.SkipWithError("the text did not come whole");
            return;
        }
    }
}
// The second length is four times the first: linear reading should take about 4 times as long,
// quadratic about 16.
BENCHMARK(ReadLongTextThroughOdbc)
    ->Unit(benchmark::kMillisecond)
    ->Apply(eira::bench::sizes<250000, 1000000>)
    ->Iterations(eira::bench::iterations(3));

void OwnerList(benchmark::State& state)
{
    // Fetched outside the loop, so generating and reading the export is not part of the measured
    // time.
    const GabSnapshot& s = snapshot();
    for (auto _ : state) {
        const std::vector<GabOwnerRow> rows = gabOwnerRows(s, QString());
        const std::vector<GabBuildingRow> buildings = gabBuildingRows(s, *rows.front().property);
        benchmark::DoNotOptimize(buildings);
        state.counters["rows"] = double(rows.size());
    }
}
BENCHMARK(OwnerList)->Unit(benchmark::kMillisecond);

// Both import benchmarks below use these settings, which is what makes their rows comparable; a
// change here alters both.
GabImportSettings floorsAsRooms()
{
    GabImportSettings settings;
    settings.options.buildings = true;
    settings.options.usableAsNet = true;
    settings.options.floors = true;
    settings.ident = QStringLiteral("VAKTER");
    settings.today = 80000;
    return settings;
}

void ImportWithFloorsAsRooms(benchmark::State& state)
{
    const GabSnapshot& s = snapshot();
    for (auto _ : state) {
        // Making the new dataset for each pass is left out of the time.
        state.PauseTiming();
        auto d = std::make_unique<bench::BenchDataset>();
        state.ResumeTiming();
        const GabImportOutcome o = importGab(*d->layer, s, floorsAsRooms());
        if (!o.kept) {
            state.SkipWithError(o.failure.toUtf8().constData());
            return;
        }
        state.counters["properties"] = double(o.counts.properties);
        state.counters["buildings"] = double(o.counts.buildings);
        state.counters["floors"] = double(o.counts.floors);
        state.PauseTiming();
        // Destroyed by hand while the clock is stopped. Left to the end of the loop body, the
        // teardown would fall after ResumeTiming and be counted.
        d.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ImportWithFloorsAsRooms)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(1));

// The yardstick: the rows the import wrote, inserted by one prepared INSERT per table into the same
// tables (their keys and the buildings' text index) of a fresh dataset, in one transaction, with
// no look-up, no check and no rule.
void PlainInsertsOfTheSameRows(benchmark::State& state)
{
    const GabSnapshot& s = snapshot();
    bench::BenchDataset imported;
    if (!importGab(*imported.layer, s, floorsAsRooms()).kept) {
        state.SkipWithError("the import failed");
        return;
    }
    // The index into this array also selects the entry in rows and in columns, so the three must
    // keep one order.
    const QString tables[] = {QStringLiteral("Eiendom"), QStringLiteral("Bygning"), QStringLiteral("Rom")};
    std::vector<std::vector<QVariantList>> rows(3);
    int columns[3] = {};
    // The data layer lets go of the database before a connection of its own reads it; the dataset
    // object itself stays.
    imported.layer.reset();
    {
        data::sqlite::Connection db(imported.database(), true, false);
        for (int t = 0; t < 3; ++t) {
            data::sqlite::Statement select(db, QStringLiteral("SELECT * FROM \"%1\"").arg(tables[t]));
            while (select.step()) {
                columns[t] = select.columnCount();
                QVariantList row;
                for (int c = 0; c < columns[t]; ++c)
                    row << select.column(c);
                rows[size_t(t)].push_back(std::move(row));
            }
        }
    }
    qint64 inserted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::BenchDataset plain;
        // The data layer makes the tables as the program has them, and leaves them empty.
        eira::bench::readValue(plain.layer->file(Tables::Eiendom).count(data::RowSet{}));
        eira::bench::readValue(plain.layer->file(Tables::Bygning).count(data::RowSet{}));
        eira::bench::readValue(plain.layer->file(Tables::Rom).count(data::RowSet{}));
        plain.layer.reset();
        // Declared after plain, so it is closed before the dataset is destroyed.
        data::sqlite::Connection db(plain.database(), false, false);
        state.ResumeTiming();
        db.exec(QStringLiteral("BEGIN IMMEDIATE"));
        inserted = 0;
        for (int t = 0; t < 3; ++t) {
            QStringList marks;
            for (int c = 0; c < columns[t]; ++c)
                marks << QStringLiteral("?");
            // Prepared once per table, with one mark per column: three columns give "?, ?, ?". No
            // column names are listed, so the values must come in table order, which is the order
            // SELECT * delivered them in.
            data::sqlite::Statement insert(db, QStringLiteral("INSERT INTO \"%1\" VALUES (%2)")
                                                   .arg(tables[t], marks.join(QStringLiteral(", "))));
            for (const QVariantList& row : rows[size_t(t)]) {
                insert.bindAll(row);
                insert.execute();
                // SQLite refuses new bindings on a statement that has been stepped until it is
                // reset.
                insert.reset();
                ++inserted;
            }
        }
        // The commit lies inside the measured time, as the writing to disk belongs to the cost.
        db.exec(QStringLiteral("COMMIT"));
    }
    state.counters["rows"] = double(inserted);
}
BENCHMARK(PlainInsertsOfTheSameRows)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(1));

} // namespace
