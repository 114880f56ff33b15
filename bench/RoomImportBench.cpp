// The room import of a 100,000-line drawing export into one building, against the same work done by
// hand over plain SQLite (the import record and its template read, the building's rooms read by its
// key, the same file read and mapped by the same reader and template, each room added by one prepared
// INSERT, in one transaction, into the program's own table with its indexes collated as the program's
// keys), the same rooms overwritten from the same file by hand, and the missing-room test over 100,000
// stored rooms.
#include "bench/BenchDataset.h"
#include "bench/Smoke.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/KeyText.h"
#include "data/sqlite/Connection.h"
#include "data/sqlite/SqliteError.h"
#include "data/sqlite/Statement.h"
#include "reports/core/ImportFile.h"
#include "reports/core/ImportTemplates.h"
#include "reports/core/RoomImport.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <memory>

using namespace eira::data;
using namespace eira::reports;
using eira::data::sqlite::Connection;
using eira::data::sqlite::SqliteError;
using eira::data::sqlite::Statement;

namespace {

const int kLines = eira::bench::sized(100000, 1000);
const QString kBuilding = QStringLiteral("      100");

QString roomNumber(int i)
{
    return QStringLiteral("%1.%2").arg(i / 1000 + 1).arg(i % 1000, 3, 10, QLatin1Char('0'));
}

// The export, written once: block, number, name and gross area, some names quoted with a comma.
const QString& exportFile()
{
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("rom.txt"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return path;
        QByteArray all;
        for (int i = 0; i < kLines; ++i)
            all += QStringLiteral("ROM,%1,'Kontor %2, plan %3',%4\r\n")
                       .arg(roomNumber(i))
                       .arg(i)
                       .arg(i / 1000)
                       .arg(10 + (i % 400) / 10.0, 0, 'f', 1)
                       .toUtf8();
        f.write(all);
    }
    return path;
}

// A building with its import file and template, and the rooms of an earlier run when asked.
struct Dataset : eira::bench::BenchDataset {
    explicit Dataset(bool withRooms)
    {
        layer->beginRun({Tables::Bygning, Tables::Import, Tables::Import_Mal, Tables::Rom});
        Record& b = layer->record(Tables::Bygning);
        b.clear();
        b.set(BYG::BYGNING_NR, kBuilding);
        layer->file(Tables::Bygning).writeInsert(b, true);
        Record& t = layer->record(Tables::Import_Mal);
        t.clear();
        t.set(I_M::TYPEFILE, QStringLiteral("Rom"));
        t.set(I_M::DEFINISJON, QStringLiteral("Standard"));
        t.set(I_M::ROMNUMMER, 2);
        t.set(I_M::BETEGNELSE, 3);
        t.set(I_M::BRUTTOAREAL, 4);
        layer->file(Tables::Import_Mal).writeInsert(t, true);
        Record& i = layer->record(Tables::Import);
        i.clear();
        i.set(IMP::BYGNING_NR, kBuilding);
        i.set(IMP::TYPEFILE, QStringLiteral("Rom"));
        i.set(IMP::FILNAVN, exportFile());
        i.set(IMP::DEFINISJON, QStringLiteral("Standard"));
        layer->file(Tables::Import).writeInsert(i, true);
        layer->endRun(true);
        if (withRooms)
            importRooms(*layer, options(false));
    }
    static RoomImportOptions options(bool overwrite, bool testDeleted = false)
    {
        RoomImportOptions o;
        o.building = kBuilding;
        o.typeFile = QStringLiteral("Rom");
        o.overwrite = overwrite;
        o.testDeleted = testDeleted;
        o.date = 80000;
        o.ident = QStringLiteral("BENK");
        return o;
    }
};

void ImportNewRooms(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto d = std::make_unique<Dataset>(false);
        state.ResumeTiming();
        const RoomImportRun run = importRooms(*d->layer, Dataset::options(false));
        if (!run.kept() || run.imported != kLines) {
            state.SkipWithError(run.failure.isEmpty() ? "not every room was added" : qPrintable(run.failure));
            break;
        }
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ImportNewRooms)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(3));

// The template an import record names, read by hand: false when there is none.
bool plainTemplate(Connection& db, Statement& import, ImportTemplate& t)
{
    Statement templ(db, QStringLiteral("SELECT ROMNUMMER, BETEGNELSE, BRUTTOAREAL, NETTOAREAL, "
                                       "HIMLINGAREAL, RENHOLDTAREAL, INNERVEGGAREAL, "
                                       "YTTERVEGGAREAL, DOSFILE FROM Import_Mal WHERE TYPEFILE = ? "
                                       "COLLATE NO_NOCASE AND DEFINISJON = ? COLLATE NO_NOCASE"));
    templ.bindAll({import.column(1), import.column(2)});
    if (!templ.step())
        return false;
    t.roomNumber = int(templ.columnInt(0));
    t.name = int(templ.columnInt(1));
    for (int a = 0; a < kRoomAreas; ++a)
        t.areas[size_t(a)] = int(templ.columnInt(2 + a));
    t.dos = templ.columnInt(8) != 0;
    return true;
}

// Each room line of the export an import record names, read and mapped by the program's reader and
// template; the lines the import refuses are passed over.
template <class Visit> void forEachRoomLine(const QString& path, const ImportTemplate& t, Visit visit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SqliteError(1, QStringLiteral("the export cannot be read"));
    ImportFileReader reader(file, t.dos ? ImportEncoding::Dos : ImportEncoding::Windows);
    ImportFileReader::Line line;
    while (reader.next(line)) {
        if (line.empty || !line.problem.isEmpty())
            continue;
        const RoomLine room = roomOfLine(line.fields, t);
        if (room.problem.isEmpty())
            visit(room);
    }
}

// The yardstick: what the import must do, by hand. The import record and its template are read, the
// building's rooms are read by its key into a lookup by number (letter case aside, as the key
// compares), the file is read and each line mapped by the same reader and template, and each room not
// yet there is added by one prepared INSERT of the values the import writes, all in one transaction.
void PlainInsertRooms(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto d = std::make_unique<Dataset>(false);
        d->layer.reset();
        auto db = std::make_unique<Connection>(d->database(), false, false);
        state.ResumeTiming();
        qint64 added = 0;
        try {
            db->exec(QStringLiteral("BEGIN IMMEDIATE"));
            Statement imports(*db, QStringLiteral("SELECT FILNAVN, TYPEFILE, DEFINISJON FROM Import "
                                                  "WHERE BYGNING_NR = ? AND TYPEFILE = ? COLLATE NO_NOCASE"));
            imports.bindAll({kBuilding, QStringLiteral("Rom")});
            while (imports.step()) {
                ImportTemplate t;
                if (!plainTemplate(*db, imports, t))
                    continue;

                QHash<QString, qint64> known;
                Statement stored(
                    *db, QStringLiteral("SELECT ROM_NR, ROMNAVN, _rid FROM Rom WHERE BYGNING_NR COLLATE "
                                        "NO_NOCASE = ? AND (BYGNING_NR <> '' OR ROM_NR <> '') ORDER BY "
                                        "BYGNING_NR COLLATE NO_NOCASE, ROM_NR COLLATE NO_NOCASE, _rid"));
                stored.bind(1, kBuilding);
                while (stored.step())
                    known.insert(noCaseKey(stored.column(0).toString()), stored.columnInt(2));

                Statement insert(
                    *db,
                    QStringLiteral("INSERT INTO Rom (BYGNING_NR, ROM_NR, ROMNAVN, BRUTTO_AREAL, "
                                   "OPPVARMET_AREAL, REG_DATO, REG_IDENT) VALUES (?, ?, ?, ?, 1, ?, ?)"));
                forEachRoomLine(imports.column(0).toString(), t, [&](const RoomLine& room) {
                    qint64& rid = known[noCaseKey(room.number)];
                    if (rid != 0)
                        return;
                    insert.bindAll({kBuilding, room.number, room.name.value_or(QString()),
                                    room.areas[0].value_or(0.0), 80000, QStringLiteral("BENK")});
                    insert.execute();
                    rid = -1;
                    ++added;
                });
            }
            db->exec(QStringLiteral("COMMIT"));
        } catch (const SqliteError& e) {
            state.SkipWithError(e.what());
            break;
        }
        if (added != kLines) {
            state.SkipWithError("not every room was added");
            break;
        }
        state.PauseTiming();
        db.reset();
        d.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(PlainInsertRooms)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(3));

void ImportOverwritingRooms(benchmark::State& state)
{
    Dataset d(true);
    for (auto _ : state) {
        const RoomImportRun run = importRooms(*d.layer, Dataset::options(true));
        if (!run.kept() || run.imported != kLines) {
            state.SkipWithError("not every room was written");
            break;
        }
    }
}
BENCHMARK(ImportOverwritingRooms)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(3));

// The yardstick: what the overwrite must do, by hand. The import record and its template are read, the
// building's rooms are read by its key into a lookup by number (letter case aside, as the key compares)
// with each one's row and version, the file is read and each line mapped by the same reader and template,
// and each room of a line is changed by one prepared UPDATE of the values the line gives, by its row and
// version, all in one transaction.
void PlainUpdateRooms(benchmark::State& state)
{
    Dataset d(true);
    d.layer.reset();
    Connection db(d.database(), false, false);
    struct Row {
        qint64 rid = 0;
        qint64 version = 0;
    };
    for (auto _ : state) {
        qint64 written = 0;
        try {
            db.exec(QStringLiteral("BEGIN IMMEDIATE"));
            Statement imports(db, QStringLiteral("SELECT FILNAVN, TYPEFILE, DEFINISJON FROM Import "
                                                 "WHERE BYGNING_NR = ? AND TYPEFILE = ? COLLATE NO_NOCASE"));
            imports.bindAll({kBuilding, QStringLiteral("Rom")});
            while (imports.step()) {
                ImportTemplate t;
                if (!plainTemplate(db, imports, t))
                    continue;
                QHash<QString, Row> known;
                Statement stored(
                    db, QStringLiteral("SELECT ROM_NR, ROMNAVN, _rid, _ver FROM Rom WHERE BYGNING_NR COLLATE "
                                       "NO_NOCASE = ? AND (BYGNING_NR <> '' OR ROM_NR <> '') ORDER BY "
                                       "BYGNING_NR COLLATE NO_NOCASE, ROM_NR COLLATE NO_NOCASE, _rid"));
                stored.bind(1, kBuilding);
                while (stored.step())
                    known.insert(noCaseKey(stored.column(0).toString()),
                                 {stored.columnInt(2), stored.columnInt(3)});

                Statement update(
                    db, QStringLiteral("UPDATE Rom SET ROMNAVN = ?, BRUTTO_AREAL = ?, OPPVARMET_AREAL = 1, "
                                       "REG_DATO = ?, REG_IDENT = ?, _ver = _ver + 1 WHERE _rid = ? AND "
                                       "_ver = ?"));
                forEachRoomLine(imports.column(0).toString(), t, [&](const RoomLine& room) {
                    const auto at = known.find(noCaseKey(room.number));
                    if (at == known.end())
                        return;
                    update.bindAll({room.name.value_or(QString()), room.areas[0].value_or(0.0), 80000,
                                    QStringLiteral("BENK"), at->rid, at->version});
                    update.execute();
                    ++at->version;
                    ++written;
                });
            }
            db.exec(QStringLiteral("COMMIT"));
        } catch (const SqliteError& e) {
            state.SkipWithError(e.what());
            break;
        }
        if (written != kLines) {
            state.SkipWithError("not every room was written");
            break;
        }
    }
}
BENCHMARK(PlainUpdateRooms)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(3));

// The test for missing rooms over the building's 100,000 rooms, after a run that read one line.
void MissingRoomTest(benchmark::State& state)
{
    Dataset d(true);
    static QTemporaryDir dir;
    const QString one = dir.filePath(QStringLiteral("en.txt"));
    {
        QFile f(one);
        if (f.open(QIODevice::WriteOnly))
            f.write("ROM,1.000,Kontor,12\r\n");
    }
    d.layer->beginRun({Tables::Import});
    FileManager& imports = d.layer->file(Tables::Import);
    imports.set(IMP::IMPORT_KEY1);
    imports.next();
    imports.record().set(IMP::FILNAVN, one);
    imports.writeUpdate(imports.record(), true);
    d.layer->endRun(true);
    for (auto _ : state) {
        const RoomImportRun run = importRooms(*d.layer, Dataset::options(false, true));
        if (!run.kept() || run.missing.size() != size_t(kLines - 1)) {
            state.SkipWithError("the missing rooms were not all found");
            break;
        }
    }
}
BENCHMARK(MissingRoomTest)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(3));

} // namespace
