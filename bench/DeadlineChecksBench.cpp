// The deadline checks as the main window opens: 100,000 rows in each of the six tables, the service
// agreement found lying behind 100,000 finished ones, the user's own order and log entry behind other
// users' later ones. From the open step to the end of the questions (all answered No at once, so the time
// is that of the reads and the rights), against six plain SQL queries that find the same records.
#include "app/DeadlineChecks.h"
#include "app/Registration.h"
#include "bench/BenchDataset.h"
#include "bench/Smoke.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/sqlite/Connection.h"
#include "data/sqlite/SqliteError.h"
#include "data/sqlite/Statement.h"
#include "platform/core/DayNumber.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "shell/Program.h"

#include <benchmark/benchmark.h>

#include <QDate>

using namespace eira;
using namespace eira::data;

namespace {

const int kRows = eira::bench::sized(100000, 2000);
// A fixed day, used both for the dates in the rows and as the day the checks are run for, so the
// same records are found whatever day the benchmark runs.
const qint32 kToday = platform::dayNumber(QDate(2027, 1, 4));
constexpr int kVarsel = 10;

// The constructor fills the tables and then sets the shared state: the current dataset's record,
// the path and the user's ident. The ident must be the one in the user's own rows and in the plain
// queries, or the two benchmarks would look for different records.
struct Deadlines : bench::BenchDataset {
    Deadlines()
    {
        layer->beginRun({Tables::Serviceavtaler, Tables::Leieavtale, Tables::Tilstand, Tables::Tiltak,
                         Tables::Paalegg, Tables::Log, Tables::Rettighet});
        // Starts each row from a fresh record, so a field not named in the list keeps its initial
        // value. The one open agreement below gets no AVSLUTTET_DATO that way, and the plain query
        // finds it by AVSLUTTET_DATO = 0.
        const auto row = [&](TableRef table, std::initializer_list<std::pair<FieldRef, QVariant>> values) {
            Record r(layer->catalogue().table(table.id));
            for (const auto& [field, value] : values)
                r.set(field, value);
            layer->file(table).writeInsert(r, true);
        };
        row(Tables::Rettighet, {{RET::IDENT, "OLA"}, {RET::TABELL, "Alle"}, {RET::KLASSE, 4}});
        // The agreement asked about, and 100,000 finished ones between it and today + v.
        row(Tables::Serviceavtaler,
            {{SER::AAR, "2020"}, {SER::AVTALE_NR, 1}, {SER::TIL_DATO, kToday - 3000}});
        // The end dates run from today + 10 down to today - 2489 at the lowest, all later than the
        // open agreement's today - 3000. Read by falling date, the finished rows therefore all
        // come before the one that counts.
        for (int i = 0; i < kRows; ++i)
            row(Tables::Serviceavtaler, {{SER::AAR, "2021"},
                                         {SER::AVTALE_NR, i + 1},
                                         {SER::TIL_DATO, kToday + kVarsel - i % 2500},
                                         {SER::AVSLUTTET_DATO, kToday - 1}});
        const QStringList others = {"ANNE", "KARI", "PER", "ZORRO"};
        for (int i = 0; i < kRows; ++i) {
            // The user's own items all lie before today; the others' spread past today + v.
            const bool own = i % 10 == 0;
            const QString ident = own ? QStringLiteral("OLA") : others[i % 4];
            // At full size the others' dates run from today - 2000 to today + 99, while the user's
            // end at yesterday. The row from i = 2009 is KARI's and due at today + 9, inside the
            // warning time; the user's latest, from i = 0, is due at today - 1. A search by date
            // alone meets KARI's first.
            const qint32 when = own ? kToday - 1 - i % 3000 : kToday - 2000 + i % 2100;
            row(Tables::Leieavtale, {{L_A::AAR, "2020"},
                                     {L_A::AVTALE_NR, i + 1},
                                     {L_A::LEIETAKER_NR, QString::number(i)},
                                     {L_A::SLUTTDATO, when}});
            row(Tables::Tilstand, {{TIS::AAR, "2020"},
                                   {TIS::NUMMER, i + 1},
                                   {TIS::VURDERES_AV_IDENT, ident},
                                   {TIS::VURDERES_FRIST, when}});
            row(Tables::Tiltak, {{TIT::AAR, "2020"},
                                 {TIT::NUMMER, i + 1},
                                 {TIT::TILTAK_VURDERT_AV_IDENT, ident},
                                 {TIT::VURDERES_FRIST, when}});
            // One building for all, so rows of one user and one date differ only in PAALEGG_NR. At
            // full size the user's rows for yesterday come from i = 0, 3000 and on to 99000, and
            // by falling number 99001 is the first.
            row(Tables::Paalegg, {{P_L::PAALEGG_NR, i + 1},
                                  {P_L::ANSVARLIG, ident},
                                  {P_L::BYGNING_NR, "B"},
                                  {P_L::FRIST_DATO, when}});
            row(Tables::Log,
                {{LOG::AAR, "2020"}, {LOG::LOG_NR, i + 1}, {LOG::IDENT, ident}, {LOG::FRIST_HANDLING, when}});
        }
        layer->endRun(true);

        Record& dat = DataLayer::currentDataset();
        dat.clear();
        for (FieldRef f : {DAT::DATAKATALOG, DAT::FELLESFILER, DAT::FAKTURAKATALOG, DAT::OPPDRAGFILER})
            dat.set(f, path);
        dat.set(DAT::VARSELFRIST, kVarsel);
        shell::glo().Path = path;
        shell::glo().Ident = "OLA";
    }
};

// Built at the first call and kept to the end of the process, so both benchmarks read the same
// rows. Each calls it ahead of its loop, which keeps the filling out of the times.
Deadlines& deadlines()
{
    static Deadlines d;
    return d;
}

void OpenStepToLastQuestion(benchmark::State& state)
{
    Deadlines& d = deadlines();
    app::registerAllProcedures();
    shell::Program program({"eiravolding"});
    shell::Sett_filnavn(program.context().data());
    for (auto _ : state) {
        // Drops the questions and answers of the last pass, so that the count below is of this
        // pass alone.
        d.script.clear();
        for (int i = 0; i < 6; ++i)
            d.script.answer(2);
        app::deadlineChecks(program, shell::Program::ChecksAfter::Opening, kToday);
        // With fewer than six questions some of the work was not done, and the time could not be
        // set against the six queries; the run is marked as failed instead.
        if (d.script.asked().size() != 6)
            state.SkipWithError("not every kind was asked about");
    }
}
BENCHMARK(OpenStepToLastQuestion)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(20));

// The yardstick: the same six records by plain SQL, each query the one a hand-written check would send,
// in the keys' own collation so that it can use their indexes.
void SixPlainQueries(benchmark::State& state)
{
    Deadlines& d = deadlines();
    sqlite::Connection db(d.database(), true, false);
    const qint32 at = kToday + kVarsel;
    // The texts are put together once, ahead of the loop. Each query sorts by falling date and
    // stops at LIMIT 1, which gives the latest record within the limit.
    const QStringList queries = {
        QStringLiteral(
            "SELECT * FROM Serviceavtaler WHERE TIL_DATO <= %1 AND TIL_DATO <> 0 AND AVSLUTTET_DATO = 0 "
            "AND %2 >= TIL_DATO - OPPSIGELSEFRIST * 30 - %3 "
            "ORDER BY TIL_DATO DESC, AVTALE_NR DESC, LEVER_NR COLLATE NO_NOCASE DESC LIMIT 1")
            .arg(at)
            .arg(kToday)
            .arg(kVarsel),
        QStringLiteral("SELECT * FROM Leieavtale WHERE SLUTTDATO <= %1 ORDER BY SLUTTDATO DESC, LEIETAKER_NR "
                       "COLLATE NO_NOCASE DESC "
                       "LIMIT 1")
            .arg(at),
        QStringLiteral("SELECT * FROM Tilstand WHERE VURDERES_AV_IDENT COLLATE NO_NOCASE = 'OLA' AND "
                       "VURDERES_FRIST <= %1 "
                       "ORDER BY VURDERES_FRIST DESC, AAR COLLATE NO_NOCASE DESC, NUMMER DESC LIMIT 1")
            .arg(at),
        QStringLiteral("SELECT * FROM Tiltak WHERE TILTAK_VURDERT_AV_IDENT COLLATE NO_NOCASE = 'OLA' AND "
                       "VURDERES_FRIST <= %1 "
                       "ORDER BY VURDERES_FRIST DESC, AAR COLLATE NO_NOCASE DESC, NUMMER DESC LIMIT 1")
            .arg(at),
        QStringLiteral("SELECT * FROM Paalegg WHERE ANSVARLIG COLLATE NO_NOCASE = 'OLA' AND FRIST_DATO <= %1 "
                       "ORDER BY FRIST_DATO DESC, ANSVARLIG COLLATE NO_NOCASE DESC, BYGNING_NR COLLATE "
                       "NO_NOCASE DESC, PAALEGG_NR DESC LIMIT 1")
            .arg(at),
        QStringLiteral("SELECT * FROM Log WHERE IDENT COLLATE NO_NOCASE = 'OLA' AND FRIST_HANDLING <= %1 "
                       "ORDER BY FRIST_HANDLING DESC, IDENT COLLATE NO_NOCASE DESC, AAR COLLATE NO_NOCASE "
                       "DESC, LOG_NR DESC LIMIT 1")
            .arg(at),
    };
    for (auto _ : state) {
        try {
            int found = 0;
            for (const QString& q : queries) {
                // Prepared anew in each pass, so SQLite's parsing and planning are in the time as
                // well as the single step that fetches the first row.
                sqlite::Statement s(db, q);
                found += s.step() ? 1 : 0;
            }
            if (found != 6)
                state.SkipWithError("a record was not found");
        } catch (const sqlite::SqliteError& e) {
            // An exception becomes a failed result here, so that it does not end the whole
            // benchmark program.
            state.SkipWithError(e.what());
        }
    }
}
BENCHMARK(SixPlainQueries)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(20));

} // namespace
