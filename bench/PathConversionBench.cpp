// The directory conversion over 100,000 documents, 100,000 drawings and
// 20,000 leases, against one plain UPDATE per table over the same file.
#include "bench/BenchDataset.h"
#include "bench/Smoke.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/sqlite/Connection.h"
#include "data/sqlite/Statement.h"
#include "platform/core/ScriptedMessageBox.h"
#include "property/core/PathConversion.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace eira::data;
using namespace eira::property;

namespace {

// Documents and drawings, and a fifth as many leases.
const int kRows = eira::bench::sized(100000, 1000);

// The constructor fills all three tables before a benchmark's loop starts, so no insert is timed.
// Both benchmarks make a Dataset of their own, so the rows one of them rewrites are not the ones
// the other starts from.
struct Dataset : eira::bench::BenchDataset {
    Dataset()
    {
        layer->beginRun({Tables::Dokumenter, Tables::Tegninger, Tables::Leieavtale});
        FileManager& dok = layer->file(Tables::Dokumenter);
        FileManager& teg = layer->file(Tables::Tegninger);
        FileManager& lea = layer->file(Tables::Leieavtale);
        for (int i = 1; i <= kRows; ++i) {
            dok.record().clear();
            dok.record().set(DOK::AAR, QStringLiteral("2024"));
            dok.record().set(DOK::DOKUMENT_NR, i);
            dok.record().set(DOK::BESKRIVELSE, QStringLiteral("Dokument %1").arg(i));
            // The remainder spreads the documents over 97 folders below the converted directory:
            // row 100 gets C:\Data\Dok\3\dokument 100.pdf.
            dok.record().set(DOK::FILNAVN,
                             QStringLiteral("C:\\Data\\Dok\\%1\\dokument %2.pdf").arg(i % 97).arg(i));
            dok.writeInsert(dok.record(), true);
            teg.record().clear();
            teg.record().set(TEG::TEGNING_NR, i);
            teg.record().set(TEG::BYGNING_NR, QString::number(i % 3000).rightJustified(4, QLatin1Char('0')));
            teg.record().set(TEG::FILNAVN, QStringLiteral("C:\\Data\\Dok\\Tegn\\plan %1.dwg").arg(i));
            teg.writeInsert(teg.record(), true);
            // Leases stop at a fifth of the rows, 20,000 of 100,000 or 200 of 1,000. ConvertAll
            // counts on this same division when it checks its result.
            if (i <= kRows / 5) {
                lea.record().clear();
                lea.record().set(L_A::AAR, QStringLiteral("2024"));
                lea.record().set(L_A::AVTALE_NR, i);
                // Both paths of a lease begin with the first of kPaths, so a conversion has two
                // fields to change in one row.
                lea.record().set(L_A::FIL_NAVN, QStringLiteral("C:\\Data\\Dok\\Avtaler\\%1.docx").arg(i));
                lea.record().set(L_A::MAL_NAVN, QStringLiteral("C:\\Data\\Dok\\Maler\\leie.dotx"));
                lea.writeInsert(lea.record(), true);
            }
        }
        layer->endRun(true);
    }
};

// Each round moves every path, to the server and back, so each one rewrites all rows.
const QString kPaths[] = {QStringLiteral("C:\\Data\\Dok"), QStringLiteral("\\\\srv\\Data\\Dok")};

void ConvertAll(benchmark::State& state)
{
    Dataset d;
    int round = 0;
    for (auto _ : state) {
        // Even rounds go from the drive to the server and odd rounds back. A round finds its
        // `from` only because the round before wrote it, so the direction has to follow the count
        // of rounds.
        const QString& from = kPaths[round % 2];
        const QString& to = kPaths[(round + 1) % 2];
        ++round;
        const PathConversionRun run = convertPaths(
            *d.layer, {PathTable::Dokumenter, PathTable::Tegninger, PathTable::Leieavtale}, from, to);
        qint64 changed = 0;
        for (const TableConversion& t : run.tables)
            changed += t.changed;
        // Rows are counted, not paths: a lease with two changed paths adds one. For 100,000 rows
        // that is 200,000 documents and drawings and 20,000 leases, 220,000 in all.
        if (!run.kept() || changed != 2 * kRows + kRows / 5)
            state.SkipWithError("not every row changed");
    }
}
// With a fixed count the library does not call the function again and again to find one, which
// would build the dataset anew each time.
BENCHMARK(ConvertAll)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(4));

// The yardstick: one UPDATE per table (both lease paths in one), the first
// occurrence replaced by instr() and substr(), in one transaction, with no
// width check, no stamp and no count of the rows left.
void PlainUpdatePerTable(benchmark::State& state)
{
    Dataset d;
    // The program's data layer is let go before the plain connection opens the same database, so
    // the updates run without it.
    d.layer.reset();
    eira::data::sqlite::Connection db(d.database(), false, false);
    // Cuts the text around the first match and puts ?2 between the parts. For
    // C:\Data\Dok\3\dokument 100.pdf the match is at 1 and 11 long: nothing stands before it, and
    // the rest is taken from character 12, \3\dokument 100.pdf. The ELSE matters for leases, where
    // one path may match without the other.
    const auto replaced = [](const char* column) {
        return QStringLiteral("CASE WHEN instr(%1, ?1) > 0 THEN substr(%1, 1, instr(%1, ?1) - 1) || ?2 || "
                              "substr(%1, instr(%1, ?1) + length(?1)) ELSE %1 END")
            .arg(QLatin1String(column));
    };
    // The texts are put together once, outside the timing. Both lease columns go to a single arg()
    // call, which fills %1 and %2 together.
    const QString statements[] = {
        QStringLiteral("UPDATE Dokumenter SET FILNAVN = %1 WHERE instr(FILNAVN, ?1) > 0")
            .arg(replaced("FILNAVN")),
        QStringLiteral("UPDATE Tegninger SET FILNAVN = %1 WHERE instr(FILNAVN, ?1) > 0")
            .arg(replaced("FILNAVN")),
        QStringLiteral("UPDATE Leieavtale SET FIL_NAVN = %1, MAL_NAVN = %2 "
                       "WHERE instr(FIL_NAVN, ?1) > 0 OR instr(MAL_NAVN, ?1) > 0")
            .arg(replaced("FIL_NAVN"), replaced("MAL_NAVN")),
    };
    int round = 0;
    for (auto _ : state) {
        const QString& from = kPaths[round % 2];
        const QString& to = kPaths[(round + 1) % 2];
        ++round;
        try {
            // The three updates share one transaction, and its commit is inside the timed part.
            db.exec(QStringLiteral("BEGIN IMMEDIATE"));
            for (const QString& sql : statements) {
                eira::data::sqlite::Statement update(db, sql);
                // The order is fixed by the SQL: ?1 is the path looked for and ?2 the one put in
                // its place.
                update.bindAll({from, to});
                update.execute();
            }
            db.exec(QStringLiteral("COMMIT"));
        } catch (const eira::data::sqlite::SqliteError& e) {
            state.SkipWithError(e.what());
        }
    }
}
BENCHMARK(PlainUpdatePerTable)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(4));

} // namespace
