#include "DataFixture.h"

#include "data/ErrorManager.h"
#include "data/KeptChanges.h"
#include "data/Transaction.h"
#include "tests/support/ReadValue.h"
#include "tests/support/Unprivileged.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <sqlite3.h>

#include <csignal>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace eira::data;
using eira::test::DataFixture;
using eira::test::Station;

// Several stations on one dataset, and files that cannot be written.
class ContentionTest : public DataFixture {
protected:
    // A building and a room of it: changing the building's number cascades to the room.
    void addBuildingWithRoom(const QString& number)
    {
        add(Tables::Bygning, {{BYG::BYGNING_NR, number}, {BYG::BYGGNAVN, "Skole"}});
        add(Tables::Rom, {{ROM::BYGNING_NR, number}, {ROM::ROM_NR, "1"}});
    }

    bool fetchBuilding(DataLayer& l, const QString& number)
    {
        FileManager& byg = l.file(Tables::Bygning);
        byg.record().set(BYG::BYGNING_NR, number);
        return byg.fetch(BYG::BYGNING_KEY1) == Result::Ok;
    }

    // What another station reads from the files now.
    qint64 roomsOf(const QString& number)
    {
        auto other = makeLayer();
        return eira::test::readValue(other->file(Tables::Rom).count(ROM::ROM_KEY1, {number}));
    }

    // Every table of the context resolved, so that a test meets the locked
    // file in the operation it means rather than in opening a table.
    void openEveryTable()
    {
        for (const TableDef& t : Catalogue::instance().tables())
            if (t.directory != Directory::Odbc)
                StorageAccess::sql(layer->file(TableRef{t.id}), false);
    }

    int boxes() const { return int(script.asked().size()); }

    // A copy of a directory's data file, taken as a backup is, and put back in its place as the file's bytes.
    static QString copyOf(const QString& directory) { return directory + QStringLiteral("/kopi.db"); }
    static void takeCopy(const QString& directory)
    {
        QFile::remove(copyOf(directory));
        ASSERT_TRUE(QFile::copy(Storage::databasePath(directory), copyOf(directory)));
    }
    static void putBack(const QString& directory)
    {
        QFile copy(copyOf(directory));
        QFile file(Storage::databasePath(directory));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && file.open(QIODevice::ReadWrite));
        const QByteArray bytes = copy.readAll();
        ASSERT_EQ(file.write(bytes), bytes.size());
        ASSERT_TRUE(file.resize(bytes.size()));
    }

    // A statement run by the stock engine's connection, not the program's, with the program's collations and
    // functions.
    void otherStation(const char* statement)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Storage::databasePath(dataset.dataDir()).toUtf8().constData(), &db),
                  SQLITE_OK);
        sqlite3_enable_load_extension(db, 1);
        ASSERT_EQ(sqlite3_load_extension(db, EIRA_COLLATION_EXTENSION, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
};

// Another station reads for longer than the busy wait, so the commit that
// ends a change is refused. The change must be undone whole, reported once,
// and leave nothing open: the next save reaches the disk, and other stations
// can write.
TEST_F(ContentionTest, ACommitRefusedByAReaderUndoesTheChangeAndLeavesNothingOpen)
{
    struct Case {
        const char* name;
        std::function<bool()> change; // true when it reports success
    };
    const Case cases[] = {
        {"a cascaded update",
         [&] {
             layer->record(Tables::Bygning).set(BYG::BYGNING_NR, "B2");
             return layer->relation(Tables::Bygning).update() == Result::Ok;
         }},
        {"a run of writes",
         [&] {
             if (!layer->beginRun({Tables::Bygning, Tables::Rom}))
                 return false;
             layer->record(Tables::Bygning).set(BYG::BYGNING_NR, "B2");
             EXPECT_EQ(layer->file(Tables::Bygning).update(), Result::Ok);
             return layer->endRun(true);
         }},
    };
    addBuildingWithRoom("B1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fetchBuilding(*layer, "B1"));
        script.clear();
        ErrorManager::instance().newStep(); // each case is a step of the user's own
        {
            Station reader(dataset.dataDir(), Station::Lock::Read);
            EXPECT_FALSE(c.change());
        }
        EXPECT_EQ(boxes(), 1) << messagesText().toStdString();
        EXPECT_TRUE(messagesText().contains("annen stasjon")) << messagesText().toStdString();
        EXPECT_FALSE(script.last().details.isEmpty()) << "the engine's words go into the details";
        eira::test::expectNoTransaction(*layer, c.name);
        EXPECT_EQ(roomsOf("B1"), 1);
        EXPECT_EQ(roomsOf("B2"), 0);

        // The next save of the same context is on the disk for every station.
        ASSERT_TRUE(fetchBuilding(*layer, "B1"));
        layer->record(Tables::Bygning).set(BYG::BYGGNAVN, "Lagret");
        ASSERT_EQ(layer->file(Tables::Bygning).update(), Result::Ok);
        auto other = makeLayer();
        ASSERT_TRUE(fetchBuilding(*other, "B1"));
        EXPECT_EQ(other->record(Tables::Bygning).text(BYG::BYGGNAVN), QStringLiteral("Lagret"));
        // Another station can write, and this one can cascade again.
        other->record(Tables::Bygning).set(BYG::BYGGNAVN, "Annen");
        EXPECT_EQ(other->relation(Tables::Bygning).update(), Result::Ok) << messagesText().toStdString();
        eira::test::expectNoTransaction(*other, "another station's update");
    }
    ASSERT_TRUE(fetchBuilding(*layer, "B1"));
    layer->record(Tables::Bygning).set(BYG::BYGNING_NR, "B3");
    EXPECT_EQ(layer->relation(Tables::Bygning).update(), Result::Ok) << messagesText().toStdString();
    EXPECT_EQ(roomsOf("B3"), 1);
}

// A file that another station holds locked past the busy wait: every public
// operation reports it as its result and through the error manager (quiet
// ones only as the result), throws nothing and leaves no transaction open.
TEST_F(ContentionTest, EveryOperationReportsABusyFileAsItsResult)
{
    addBuildingWithRoom("B1");
    FileManager& byg = layer->file(Tables::Bygning);
    FileManager& dok = layer->file(Tables::Dokumenter);
    dok.record().set(DOK::AAR, "2026");
    ASSERT_EQ(dok.prime(true), Result::Ok); // a number reserved before the lock, to cancel under it
    openEveryTable();
    ASSERT_TRUE(fetchBuilding(*layer, "B1"));
    const Record building = byg.record();
    const auto failed = [](Result r) { return r != Result::Ok; };

    struct Case {
        const char* name;
        std::function<bool()> call; // true when it gave a failure as its result
        int boxes;                  // messages it shows
        std::vector<int> answers;   // to its questions
    };
    const std::vector<Case> cases{
        {"fetch", [&] { return failed(byg.fetch(BYG::BYGNING_KEY1)); }, 1, {}},
        {"tryFetch", [&] { return !byg.tryFetch(BYG::BYGNING_KEY1); }, 1, {}},
        {"fetchPosition", [&] { return failed(byg.fetchPosition(building.position)); }, 1, {}},
        {"readPosition",
         [&] {
             Record r(byg.table());
             return !byg.readPosition(building.position, r);
         },
         0,
         {}},
        {"next",
         [&] {
             byg.set(BYG::BYGNING_KEY1);
             return failed(byg.next());
         },
         1,
         {}},
        {"previous",
         [&] {
             byg.setAt(BYG::BYGNING_KEY1);
             return failed(byg.previous());
         },
         1,
         {}},
        // A refused set read is a failure, never an empty set.
        {"read", [&] { return byg.read(KeyRead{BYG::BYGNING_KEY1}).failed(); }, 1, {}},
        {"count", [&] { return byg.count(BYG::BYGNING_KEY1).failed(); }, 1, {}},
        {"total", [&] { return byg.sums(RowSet{BYG::BYGNING_KEY1}, {{BYG::BRUTTOAREAL}}).failed(); }, 1, {}},
        {"rows", [&] { return byg.rows(RowSet{BYG::BYGNING_KEY1}, {BYG::BYGNING_NR}).failed(); }, 1, {}},
        {"joined",
         [&] {
             return byg
                 .joined(RowSet{BYG::BYGNING_KEY1}, {BYG::BYGNING_NR}, {ROM::ROM_KEY1, {BYG::BYGNING_NR}},
                         {ROM::ROM_NR})
                 .failed();
         },
         1,
         {}},
        {"lookUp", [&] { return byg.lookUp(BYG::BYGNING_KEY1, {"B1"}).failed(); }, 1, {}},
        {"duplicatedKey", [&] { return byg.duplicatedKey(building) < 0; }, 0, {}},
        {"insert",
         [&] {
             byg.record().set(BYG::BYGNING_NR, "B9");
             return failed(byg.insert());
         },
         1,
         {}},
        {"tryInsert",
         [&] {
             byg.record().set(BYG::BYGNING_NR, "B9");
             return failed(byg.tryInsert());
         },
         0,
         {}},
        {"update", [&] { return failed(byg.update()); }, 1, {}},
        {"tryUpdate", [&] { return failed(byg.tryUpdate()); }, 0, {}},
        {"remove", [&] { return failed(byg.remove()); }, 1, {}},
        {"tryRemove", [&] { return failed(byg.tryRemove()); }, 0, {}},
        {"prime with a number", [&] { return failed(layer->file(Tables::Log).prime()); }, 1, {2}},
        {"cancelAutoInc", [&] { return failed(dok.cancelAutoInc()); }, 1, {2}},
        {"relation update",
         [&] {
             byg.record().set(BYG::BYGNING_NR, "B2");
             return failed(layer->relation(Tables::Bygning).update());
         },
         1,
         {}},
        {"relation remove", [&] { return failed(layer->relation(Tables::Bygning).remove(false)); }, 1, {2}},
        {"relation removeQuietly",
         [&] { return failed(layer->relation(Tables::Bygning).removeQuietly(building)); },
         0,
         {}},
        {"beginRun", [&] { return !layer->beginRun({Tables::Bygning}); }, 1, {}},
    };
    Station writer(dataset.dataDir(), Station::Lock::Write);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        ErrorManager::instance().newStep(); // each case is a step of the user's own
        for (int a : c.answers)
            script.answer(a);
        byg.record() = building;
        bool failedAsResult = false;
        EXPECT_NO_THROW(failedAsResult = c.call());
        EXPECT_TRUE(failedAsResult);
        EXPECT_EQ(boxes(), c.boxes) << messagesText().toStdString();
        if (c.boxes > 0 && boxes() > 0) {
            EXPECT_TRUE(messagesText().contains("i bruk på en annen stasjon"))
                << messagesText().toStdString();
            EXPECT_TRUE(script.last().details.contains("locked")) << script.last().details.toStdString();
        }
        EXPECT_FALSE(script.pending()) << "every question was asked";
        eira::test::expectNoTransaction(*layer, c.name);
    }
    writer.end();
    EXPECT_EQ(roomsOf("B1"), 1) << "nothing changed";
}

// Once a step has told that another station holds the files, the step's further reads give up at once:
// each waiting for the lock again kept the window frozen, a wait per read, after the box had gone. The
// user's next step waits again, on connections opened before as well.
TEST_F(ContentionTest, AStepToldOfAHeldFileWaitsForTheLockOnlyOnce)
{
    addBuildingWithRoom("B1");
    openEveryTable();
    constexpr int wait = 600;
    const ShortLockWait longer(
        eira::test::FastTestFiles::kBusyWait); // restores the tests' own wait afterwards
    eira::data::sqlite::Connection::setBusyWait(wait);
    Station writer(dataset.dataDir(), Station::Lock::Write);
    const auto waited = [&](const std::function<void()>& read) {
        QElapsedTimer clock;
        clock.start();
        read();
        return clock.elapsed();
    };
    const auto readBuildings = [&] { EXPECT_FALSE(fetchBuilding(*layer, "B1")); };
    const auto countRooms = [&] {
        EXPECT_TRUE(layer->file(Tables::Rom).count(ROM::ROM_KEY1, {"B1"}).failed());
    };

    EXPECT_GE(waited(readBuildings), wait - 50);
    EXPECT_LT(waited(countRooms), wait / 2) << "the same step";
    EXPECT_LT(waited(readBuildings), wait / 2) << "the same step";
    EXPECT_EQ(boxes(), 1);

    ErrorManager::instance().newStep();
    EXPECT_GE(waited(countRooms), wait - 50) << "the user's next step";
    EXPECT_EQ(boxes(), 2);
    writer.end();
    EXPECT_TRUE(fetchBuilding(*layer, "B1"));
}

// A dataset the station may only read: one warning for its directory, then
// the save's own failure, whatever the number of tables a save reaches.
TEST_F(ContentionTest, AReadOnlyDatasetWarnsOncePerDirectoryAndSaysWhyASaveFails)
{
    if (eira::test::ranAsUnprivilegedUser())
        return;
    addBuildingWithRoom("B1");
    openEveryTable(); // as a dataset in use has them all
    layer.reset();
    const QString db = Storage::databasePath(dataset.dataDir());
    QFile::setPermissions(dataset.dataDir(), QFile::ReadOwner | QFile::ExeOwner);
    QFile::setPermissions(db, QFile::ReadOwner);
    layer = makeLayer();
    script.clear();
    ASSERT_TRUE(fetchBuilding(*layer, "B1"));
    layer->record(Tables::Bygning).set(BYG::BYGGNAVN, "Endret");
    EXPECT_EQ(layer->relation(Tables::Bygning).update(), Result::Failed);
    ASSERT_EQ(boxes(), 2) << messagesText().toStdString();
    EXPECT_TRUE(script.asked()[0].text.contains(QDir::toNativeSeparators(dataset.dataDir())))
        << script.asked()[0].text.toStdString();
    EXPECT_TRUE(script.asked()[0].text.contains("kan leses, men ikke endres"));
    EXPECT_TRUE(script.last().text.startsWith("Kan ikke lagre endringene"))
        << script.last().text.toStdString();
    EXPECT_TRUE(script.last().text.contains("Årsak: fila er skrivebeskyttet"));
    EXPECT_TRUE(script.last().text.contains("Register: Bygning"));
    EXPECT_FALSE(script.last().text.contains("()"));

    // A number cannot be drawn either, and the question says why.
    script.clear();
    script.answer(2);
    EXPECT_EQ(layer->file(Tables::Log).prime(), Result::Failed);
    ASSERT_EQ(boxes(), 1) << messagesText().toStdString();
    EXPECT_TRUE(script.last().text.contains("Automatisk nummerering")) << script.last().text.toStdString();
    EXPECT_TRUE(script.last().text.contains("Årsak: fila er skrivebeskyttet"));
    QFile::setPermissions(dataset.dataDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
}

// A number drawn into a file that may only be read can never be added, so the
// user is told once rather than asked to try again (a box answered by its
// default would otherwise ask for ever).
TEST_F(ContentionTest, NumberingInAReadOnlyFileIsRefusedOnceWithoutARetry)
{
    if (eira::test::ranAsUnprivilegedUser())
        return;
    add(Tables::Log, {{LOG::AAR, "2026"}, {LOG::HENDELSE, "første"}});
    layer.reset();
    const QString db = Storage::databasePath(dataset.dataDir());
    QFile::setPermissions(dataset.dataDir(), QFile::ReadOwner | QFile::ExeOwner);
    QFile::setPermissions(db, QFile::ReadOwner);
    layer = makeLayer();
    StorageAccess::sql(layer->file(Tables::Log), true); // the notice that the directory may only be read
    script.clear();
    script.answer({1, 1, 1, 2}); // would end a loop of retries after three
    FileManager& log = layer->file(Tables::Log);
    log.record().set(LOG::AAR, "2026");
    EXPECT_EQ(log.prime(true), Result::Failed);
    ASSERT_EQ(boxes(), 1) << messagesText().toStdString();
    EXPECT_EQ(script.last().buttons, "OK");
    EXPECT_TRUE(script.last().text.contains("Automatisk nummerering")) << script.last().text.toStdString();
    EXPECT_TRUE(script.last().text.contains("Årsak: fila er skrivebeskyttet"));
    EXPECT_FALSE(script.last().text.contains("Prøve igjen?"));
    QFile::setPermissions(dataset.dataDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
}

// A dataset file that may only be read, and lacks tables a change would reach
// (made by an older program): the change is refused once, for the reason that
// counts, naming the file that may only be read.
TEST_F(ContentionTest, AChangeInAReadOnlyFileNamesThatFileNotATableItLacks)
{
    if (eira::test::ranAsUnprivilegedUser())
        return;
    add(Tables::Bygning, {{BYG::BYGNING_NR, "B1"}, {BYG::BYGGNAVN, "Skole"}});
    layer.reset();
    const QString db = Storage::databasePath(dataset.dataDir());
    QFile::setPermissions(dataset.dataDir(), QFile::ReadOwner | QFile::ExeOwner);
    QFile::setPermissions(db, QFile::ReadOwner);
    layer = makeLayer();
    ASSERT_TRUE(fetchBuilding(*layer, "B1"));
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "delete" : "update");
        script.clear();
        layer->record(Tables::Bygning).set(BYG::BYGGNAVN, "Endret");
        const Result r = remove ? layer->relation(Tables::Bygning).remove(false)
                                : layer->relation(Tables::Bygning).update();
        EXPECT_EQ(r, Result::Failed);
        ASSERT_EQ(boxes(), 1) << messagesText().toStdString();
        EXPECT_TRUE(script.last().text.contains("Årsak: fila er skrivebeskyttet"))
            << script.last().text.toStdString();
        EXPECT_TRUE(script.last().text.contains("Register: Bygning"));
        EXPECT_FALSE(script.last().text.contains("finnes ikke i fila"));
    }

    // The lists of a form open the tables it lacks one by one: told once.
    script.clear();
    for (const TableRef table : {Tables::Rom, Tables::Tegninger, Tables::Dokumenter, Tables::Bygning_del})
        EXPECT_EQ(StorageAccess::sql(layer->file(table), true), nullptr);
    ASSERT_EQ(boxes(), 1) << messagesText().toStdString();
    EXPECT_TRUE(script.last().text.contains("finnes ikke i fila, og fila er skrivebeskyttet"));
    QFile::setPermissions(dataset.dataDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
}

// The files hold tenants, bank accounts and password hashes: made by the
// program, they give other users no access whatever the creation mask, and
// the group keeps its access, so that a dataset shared by a group works.
TEST_F(ContentionTest, TheFilesOfADatasetGiveOtherUsersNoAccess)
{
    const QString db = Storage::databasePath(dataset.dataDir());
    const QString common = Storage::databasePath(dataset.commonDir());
    ASSERT_FALSE(QFile::exists(db));
    const mode_t mask = ::umask(022);
    add(Tables::Bygning, {{BYG::BYGNING_NR, "B1"}});
    add(Tables::Postadresser, {{P_A::POSTNUMMER, "9990"}, {P_A::POSTSTED, "Båtsfjord"}});
    ::umask(mask);
    for (const QString& file : {db, common}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0) << file.toStdString();
        EXPECT_EQ(st.st_mode & 07777, 0660u) << file.toStdString();
    }
}

// A writer died in the middle of a change and left its journal. A station
// that may only read cannot play it back, and must say who can.
TEST_F(ContentionTest, AJournalLeftByACrashedWriterAsksForAStationWithWriteAccess)
{
    if (eira::test::ranAsUnprivilegedUser())
        return;
    // Without forced syncs the journal counts as live from its first write
    // (with them, only once the commit has begun to write the file), so the
    // writer can die anywhere in the change.
    addBuildingWithRoom("B1");
    layer.reset();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DataLayer dying;
        dying.Sett_filnavn(directories());
        dying.setWriteHook([](const TableDef& t, WriteKind) {
            if (t.label == QLatin1String("Rom"))
                raise(SIGKILL);
        });
        fetchBuilding(dying, "B1");
        dying.record(Tables::Bygning).set(BYG::BYGNING_NR, "B2");
        dying.relation(Tables::Bygning).update();
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    const QString db = Storage::databasePath(dataset.dataDir());
    ASSERT_TRUE(QFile::exists(db + "-journal")) << "the writer left its journal";

    QFile::setPermissions(dataset.dataDir(), QFile::ReadOwner | QFile::ExeOwner);
    QFile::setPermissions(db, QFile::ReadOwner);
    layer = makeLayer();
    script.clear();
    EXPECT_FALSE(fetchBuilding(*layer, "B1"));
    ASSERT_FALSE(script.asked().isEmpty());
    EXPECT_TRUE(script.last().text.contains("må gjenopprettes")) << script.last().text.toStdString();
    EXPECT_TRUE(script.last().text.contains("stasjon som har skrivetilgang"));
    EXPECT_FALSE(script.last().text.contains("readonly"));

    // Opened once from a station that may write, the files are as before the change.
    QFile::setPermissions(dataset.dataDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    layer = makeLayer();
    EXPECT_TRUE(fetchBuilding(*layer, "B1"));
    EXPECT_EQ(roomsOf("B1"), 1);
}

TEST_F(ContentionTest, AFullDiskIsNamedAsTheReasonNumberingFailed)
{
    add(Tables::Log, {{LOG::AAR, "2026"}, {LOG::HENDELSE, "første"}});
    // The engine's own limit on the file's size gives the same refusal as a full disk.
    auto& pages = StorageAccess::of(*layer).prepare(QStringLiteral("PRAGMA page_count"));
    ASSERT_TRUE(pages.step());
    const qint64 count = pages.columnInt(0);
    pages.reset();
    StorageAccess::of(*layer).connection().exec(QStringLiteral("PRAGMA max_page_count=%1").arg(count));
    FileManager& log = layer->file(Tables::Log);
    Result drawn = Result::Ok;
    for (int entry = 0; entry < 50 && drawn == Result::Ok; ++entry) {
        log.record().clear();
        log.record().set(LOG::AAR, "2026");
        log.record().set(LOG::KOMMENTAR, QString(1000, QLatin1Char('x')));
        script.clear();
        script.answer(2);
        drawn = log.prime(true);
        if (drawn == Result::Ok) {
            ASSERT_EQ(log.insert(), Result::Ok) << messagesText().toStdString();
        }
    }
    EXPECT_EQ(drawn, Result::Failed);
    ASSERT_EQ(boxes(), 1) << messagesText().toStdString();
    EXPECT_TRUE(script.last().text.contains("Automatisk nummerering")) << script.last().text.toStdString();
    EXPECT_TRUE(script.last().text.contains("Årsak: disken er full")) << script.last().text.toStdString();
    EXPECT_TRUE(script.last().text.endsWith("Prøve igjen?"));
    // A retry is the user's choice, never the box's default.
    EXPECT_EQ(script.last().defaultButton, 2);
}

// The files can be checked with the stock sqlite3 shell once the program's
// collations are loaded into it.
TEST_F(ContentionTest, TheStockShellFindsTheProgramsFilesSound)
{
    addBuildingWithRoom("B1");
    add(Tables::Postadresser, {{P_A::POSTNUMMER, "9990"}, {P_A::POSTSTED, "Båtsfjord"}});
    layer.reset();
    const QString db = Storage::databasePath(dataset.dataDir());
    const auto shell = [&](const QStringList& commands) {
        QProcess sqlite3;
        sqlite3.setProcessChannelMode(QProcess::MergedChannels);
        sqlite3.start(QStringLiteral("sqlite3"), QStringList{QStringLiteral("-bail"), db} + commands);
        EXPECT_TRUE(sqlite3.waitForFinished(30000))
            << "the sqlite3 shell (Debian package sqlite3) did not run";
        return QString::fromUtf8(sqlite3.readAll()).trimmed();
    };
    EXPECT_TRUE(shell({QStringLiteral("PRAGMA integrity_check")}).contains("no such collation sequence"))
        << "without the extension the shell cannot read the keys";
    EXPECT_EQ(shell({QStringLiteral(".load %1").arg(QStringLiteral(EIRA_COLLATION_EXTENSION)),
                     QStringLiteral("PRAGMA integrity_check")}),
              QStringLiteral("ok"));

    // A change made with the shell keeps the free-text filter's stored index current, or is refused.
    const QString rename =
        QStringLiteral("UPDATE Bygning SET BYGGNAVN = 'Skallveien 3' WHERE BYGNING_NR = 'B1'");
    EXPECT_FALSE(shell({rename}).isEmpty()) << "without the extension the shell cannot write the index";
    EXPECT_EQ(shell({QStringLiteral(".load %1").arg(QStringLiteral(EIRA_COLLATION_EXTENSION)), rename}),
              QString());
    layer = makeLayer();
    EXPECT_EQ(eira::test::readValue(
                  layer->file(Tables::Bygning).count(BYG::BYGNING_KEY1, {}, QStringLiteral("skallveien"))),
              1);
}

// A connection without the program's functions, as the stock sqlite3 shell is, may not write the
// free-text filter's index either: the filter would miss the row and no check of the file would tell.
// An index written to before it was guarded is made afresh by the next station that may write.
TEST_F(ContentionTest, TheTextIndexRefusesWritesWithoutTheProgramsFunctionsAndIsMendedOnOpening)
{
    addBuildingWithRoom("B1");
    add(Tables::Bygning, {{BYG::BYGNING_NR, "B2"}, {BYG::BYGGNAVN, "Hall"}});
    const auto found = [&](const char* text) {
        return eira::test::readValue(
            layer->file(Tables::Bygning).count(BYG::BYGNING_KEY1, {}, QString::fromLatin1(text)));
    };
    ASSERT_EQ(found("skole"), 1);
    layer.reset();
    // What the shell says to each statement; empty when it was carried out.
    const auto stock = [&](const char* statement) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(Storage::databasePath(dataset.dataDir()).toUtf8().constData(), &db),
                  SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, statement, nullptr, nullptr, &error);
        const QString said = rc == SQLITE_OK ? QString() : QString::fromUtf8(error ? error : "refused");
        sqlite3_free(error);
        sqlite3_close(db);
        return said;
    };
    const char* const writes[] = {
        "DELETE FROM Bygning__fritekst WHERE rowid = (SELECT _rid FROM Bygning WHERE BYGNING_NR = 'B1')",
        "UPDATE Bygning__fritekst SET tekst = 'HALL'",
        "INSERT INTO Bygning__fritekst (rowid, tekst) VALUES (1000, 'SKOLE')",
        "DELETE FROM Bygning__fritekst_content",
        "UPDATE Bygning__fritekst_content SET c0 = ''",
        "INSERT INTO Bygning__fritekst_content (id, c0) VALUES (1000, 'SKOLE')",
    };
    for (const char* write : writes)
        EXPECT_FALSE(stock(write).isEmpty()) << write;
    layer = makeLayer();
    EXPECT_EQ(found("skole"), 1);
    EXPECT_EQ(found("hall"), 1);
    layer.reset();

    // Unguarded, as a file of an earlier version is, the index is written to.
    QStringList guards;
    {
        sqlite3* db = nullptr;
        sqlite3_open(Storage::databasePath(dataset.dataDir()).toUtf8().constData(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT name FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = "
                           "'Bygning__fritekst_content'",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            guards << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    ASSERT_EQ(guards.size(), 3);
    for (const QString& guard : guards)
        ASSERT_EQ(stock(QStringLiteral("DROP TRIGGER \"%1\"").arg(guard).toUtf8().constData()), QString());
    ASSERT_EQ(stock(writes[0]), QString());
    ASSERT_EQ(stock(writes[1]), QString());
    layer = makeLayer();
    EXPECT_EQ(found("skole"), 1) << "made afresh from the register's rows";
    EXPECT_EQ(found("hall"), 1);
    layer.reset();
    EXPECT_FALSE(stock(writes[0]).isEmpty()) << "and guarded again";
}

TEST_F(ContentionTest, AChangeIsUndoneUnlessCommittedAndAnInnerOneIsASavepoint)
{
    ASSERT_TRUE(StorageAccess::sql(layer->file(Tables::Bygning)));
    {
        Transaction outer(StorageAccess::of(*layer));
        add(Tables::Bygning, {{BYG::BYGNING_NR, "B1"}});
        {
            Transaction inner(StorageAccess::of(*layer));
            add(Tables::Bygning, {{BYG::BYGNING_NR, "B2"}});
        }
        {
            Transaction inner(StorageAccess::of(*layer));
            add(Tables::Bygning, {{BYG::BYGNING_NR, "B3"}});
            inner.commit();
        }
        outer.commit();
        EXPECT_THROW(outer.commit(), sqlite::SqliteError) << "a change is kept once";
    }
    {
        Transaction dropped(StorageAccess::of(*layer));
        add(Tables::Bygning, {{BYG::BYGNING_NR, "B4"}});
    }
    eira::test::expectNoTransaction(*layer);
    QStringList numbers;
    FileManager& byg = layer->file(Tables::Bygning);
    byg.set(BYG::BYGNING_KEY1);
    while (byg.next() == Result::Ok)
        numbers << byg.record().text(BYG::BYGNING_NR);
    EXPECT_EQ(numbers, (QStringList{"B1", "B3"}));
}

// A record a window holds follows its row: the context's own kept writes of the row since it was read are
// taken up, with what was changed in the record kept; an undone write and another station's are not.
TEST_F(ContentionTest, OnlyTheContextsOwnKeptWritesOfAFollowedRowAreTakenUp)
{
    QString number;
    const auto ownWrite = [&] {
        std::optional<Record> b = layer->file(Tables::Bygning).find(BYG::BYGNING_KEY1, {number});
        ASSERT_TRUE(b.has_value());
        b->set(BYG::NETTOAREAL, 50.0);
        ASSERT_EQ(layer->file(Tables::Bygning).writeUpdate(*b, false), Result::Ok);
    };
    const auto otherStation = [&] {
        auto other = makeLayer();
        ASSERT_TRUE(fetchBuilding(*other, number));
        other->record(Tables::Bygning).set(BYG::ADRESSE1, "Storgata 1");
        ASSERT_EQ(other->file(Tables::Bygning).update(), Result::Ok);
    };
    const auto inRun = [&](int depth, bool keepInner) {
        for (int i = 0; i < depth; ++i)
            ASSERT_TRUE(layer->beginRun({Tables::Bygning}));
        ownWrite();
        ASSERT_TRUE(layer->endRun(keepInner));
        for (int i = 1; i < depth; ++i)
            ASSERT_TRUE(layer->endRun(true));
    };
    const struct {
        const char* name;
        std::function<void()> between;
        bool takenUp;
    } cases[] = {
        {"an own write", ownWrite, true},
        {"an own write in a run kept", [&] { inRun(1, true); }, true},
        {"an own write in an inner run kept", [&] { inRun(2, true); }, true},
        {"an own write undone", [&] { inRun(1, false); }, false},
        {"an own write in an inner run undone", [&] { inRun(2, false); }, false},
        {"an own write undone, then another station's",
         [&] {
             inRun(1, false);
             otherStation();
         },
         false},
        {"another station's write before the own one",
         [&] {
             otherStation();
             ownWrite();
         },
         false},
        {"another station's write after the own one",
         [&] {
             ownWrite();
             otherStation();
         },
         false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        number = QStringLiteral("B%1").arg(++n);
        add(Tables::Bygning, {{BYG::BYGNING_NR, number}, {BYG::BYGGNAVN, "Skole"}});
        FileManager& byg = layer->file(Tables::Bygning);
        ASSERT_TRUE(fetchBuilding(*layer, number));
        Record asRead = byg.record();
        const quint64 follow = byg.follow(asRead);
        ASSERT_NE(follow, 0u);
        byg.record().set(BYG::BYGGNAVN, "Skole B");
        c.between();
        script.clear();
        const qint64 held = byg.record().version;
        EXPECT_EQ(byg.catchUp(follow, byg.record(), asRead), c.takenUp);
        if (c.takenUp) {
            EXPECT_EQ(byg.record().text(BYG::BYGGNAVN), "Skole B") << "what was changed stays";
            EXPECT_DOUBLE_EQ(byg.record().real(BYG::NETTOAREAL), 50) << "what the own write stored";
            EXPECT_EQ(byg.update(), Result::Ok);
            EXPECT_EQ(boxes(), 0) << messagesText().toStdString();
        } else {
            EXPECT_EQ(byg.record().version, held);
            EXPECT_EQ(byg.record().text(BYG::BYGGNAVN), "Skole B");
        }
        byg.unfollow(follow);
    }
}

// A copy of the file put back while stations work takes its rows back to versions they had. No version read
// comes again with other content: a row written on from the copy is refused to a station that read it
// before the copy was put back, and shown as stored; a row found at an earlier version than read is a
// changed row, not a deleted one. A row another station puts in place of a deleted one (taking its row id,
// stored by hand or by a station) is still told as the reader's row deleted.
TEST_F(ContentionTest, ACopyPutBackNeverLetsAVersionReadComeAgainWithOtherContent)
{
    QString number;
    const auto stationSaves = [&](const char* name) {
        auto b = makeLayer();
        ASSERT_TRUE(fetchBuilding(*b, number));
        b->record(Tables::Bygning).set(BYG::BYGGNAVN, name);
        ASSERT_EQ(b->relation(Tables::Bygning).update(), Result::Ok) << messagesText().toStdString();
    };
    const auto storedName = [&]() -> std::optional<QString> {
        auto b = makeLayer();
        if (!fetchBuilding(*b, number))
            return std::nullopt;
        return b->record(Tables::Bygning).text(BYG::BYGGNAVN);
    };
    enum class Then { WrittenOn, LeftAsCopied, PlainRowInItsPlace, StationsRowInItsPlace };
    const struct {
        const char* name;
        Then then;
    } meanwhile[] = {
        {"the copy put back and the row written on from it", Then::WrittenOn},
        {"the copy put back: the row at an earlier version than read", Then::LeftAsCopied},
        {"deleted, and a row stored by hand in its place", Then::PlainRowInItsPlace},
        {"deleted, and a station's row in its place", Then::StationsRowInItsPlace},
    };
    const struct {
        const char* name;
        std::function<Result()> write;
        bool readAgain; // the refusal puts the row as stored into the record
    } writes[] = {
        {"a change", [&] { return layer->relation(Tables::Bygning).update(); }, true},
        {"a change of the register alone", [&] { return layer->file(Tables::Bygning).update(); }, true},
        {"a delete", [&] { return layer->relation(Tables::Bygning).remove(false); }, false},
    };
    int n = 0;
    for (const auto& w : writes) {
        for (const auto& m : meanwhile) {
            SCOPED_TRACE(std::string(w.name) + ", " + m.name);
            number = QStringLiteral("K%1").arg(++n); // the newest row: one put in its place takes its row id
            add(Tables::Bygning, {{BYG::BYGNING_NR, number}, {BYG::BYGGNAVN, "Kopiert"}});
            takeCopy(dataset.dataDir());
            stationSaves("B1");
            ASSERT_TRUE(fetchBuilding(*layer, number));
            layer->record(Tables::Bygning).set(BYG::BYGGNAVN, "A stale edit");
            const bool sameRow = m.then == Then::WrittenOn || m.then == Then::LeftAsCopied;
            switch (m.then) {
            case Then::WrittenOn:
                putBack(dataset.dataDir());
                stationSaves("B2 viktig");
                break;
            case Then::LeftAsCopied:
                putBack(dataset.dataDir());
                break;
            case Then::PlainRowInItsPlace:
                otherStation(
                    QStringLiteral("DELETE FROM Bygning WHERE BYGNING_NR = '%1'; INSERT INTO Bygning "
                                   "(BYGNING_NR, BYGGNAVN) VALUES ('%1', 'Annen')")
                        .arg(number)
                        .toUtf8()
                        .constData());
                break;
            case Then::StationsRowInItsPlace: {
                otherStation(QStringLiteral("DELETE FROM Bygning WHERE BYGNING_NR = '%1'")
                                 .arg(number)
                                 .toUtf8()
                                 .constData());
                auto b = makeLayer();
                FileManager& byg = b->file(Tables::Bygning);
                byg.record().clear();
                byg.record().set(BYG::BYGNING_NR, number);
                byg.record().set(BYG::BYGGNAVN, "Annen");
                ASSERT_EQ(byg.insert(), Result::Ok);
                break;
            }
            }
            const std::optional<QString> before = storedName();
            ASSERT_TRUE(before.has_value());
            script.clear();
            EXPECT_EQ(w.write(), Result::Failed);
            ASSERT_EQ(boxes(), 1) << messagesText().toStdString();
            EXPECT_EQ(script.last().text.startsWith(QStringLiteral("Posten er slettet")), !sameRow)
                << script.last().text.toStdString();
            EXPECT_EQ(storedName(), before) << "nothing of the stale edit stored, nothing deleted";
            if (sameRow && w.readAgain) {
                EXPECT_EQ(layer->record(Tables::Bygning).text(BYG::BYGGNAVN), *before) << "shown as stored";
            }
        }
    }
    QFile::remove(copyOf(dataset.dataDir()));
}

// A connection looks at each of its files on its own. A copy put back of either file, the data directory's or
// the common one's, and written on by another station as often as this one had seen the file written, is read
// afresh at this station's next write into it: the stale edit is refused and the row shown as stored. This
// station's own write into the other file in between, after the file was changed under it and before the copy
// was put back, hides nothing of the copy.
TEST_F(ContentionTest, ACopyPutBackOfEitherOfAConnectionsFilesIsReadAfresh)
{
    struct Row {
        TableRef table;
        KeyRef key;
        FieldRef number;
        FieldRef text;
    };
    const Row building{Tables::Bygning, BYG::BYGNING_KEY1, BYG::BYGNING_NR, BYG::BYGGNAVN};
    const Row address{Tables::Postadresser, P_A::POSTADRESSE_KEY1, P_A::POSTNUMMER, P_A::POSTSTED};
    const struct {
        const char* name;
        QString directory;
        Row row;   // in the file put back
        Row other; // in the other file
    } files[] = {
        {"the data file", dataset.dataDir(), building, address},
        {"the common file", dataset.commonDir(), address, building},
    };
    const struct {
        const char* name;
        std::function<Result(DataLayer&, TableRef)> write;
    } writes[] = {
        {"a change in a transaction", [](DataLayer& l, TableRef t) { return l.relation(t).update(); }},
        {"a change on its own", [](DataLayer& l, TableRef t) { return l.file(t).update(); }},
    };
    const auto fetch = [](DataLayer& l, const Row& row, const QString& number) {
        FileManager& fm = l.file(row.table);
        fm.record().set(row.number, number);
        return fm.fetch(row.key) == Result::Ok;
    };
    const auto stationSaves = [&](const Row& row, const QString& number, const char* text) {
        auto b = makeLayer();
        ASSERT_TRUE(fetch(*b, row, number));
        b->record(row.table).set(row.text, text);
        ASSERT_EQ(b->file(row.table).update(), Result::Ok) << messagesText().toStdString();
    };
    int n = 0;
    for (const auto& w : writes) {
        for (const auto& f : files) {
            SCOPED_TRACE(std::string(w.name) + ", " + f.name);
            const QString number = QString::number(1000 + ++n);
            const QString otherNumber = QString::number(2000 + n);
            add(f.row.table, {{f.row.number, number}, {f.row.text, "Kopiert"}});
            add(f.other.table, {{f.other.number, otherNumber}, {f.other.text, "Annen fil"}});
            takeCopy(f.directory);
            stationSaves(f.row, number, "B1");
            // This station's own write into the other file, with the file changed under it.
            ASSERT_TRUE(fetch(*layer, f.other, otherNumber));
            layer->record(f.other.table).set(f.other.text, "Egen");
            ASSERT_EQ(w.write(*layer, f.other.table), Result::Ok) << messagesText().toStdString();
            ASSERT_TRUE(fetch(*layer, f.row, number));
            layer->record(f.row.table).set(f.row.text, "A stale edit");
            putBack(f.directory);
            stationSaves(f.row, number, "B2 viktig");

            script.clear();
            EXPECT_EQ(w.write(*layer, f.row.table), Result::Failed);
            ASSERT_EQ(boxes(), 1) << messagesText().toStdString();
            EXPECT_FALSE(script.last().text.startsWith(QStringLiteral("Posten er slettet")))
                << script.last().text.toStdString();
            auto reader = makeLayer();
            ASSERT_TRUE(fetch(*reader, f.row, number));
            EXPECT_EQ(reader->record(f.row.table).text(f.row.text), QStringLiteral("B2 viktig"))
                << "nothing of the stale edit stored";
            EXPECT_EQ(layer->record(f.row.table).text(f.row.text), QStringLiteral("B2 viktig"))
                << "shown as stored";
            QFile::remove(copyOf(f.directory));
        }
    }
}

// What a window that shows rows compares when the user comes back to it: the stamp of its tables moves with
// every commit another station makes to their file, and with this station's own changes of those tables
// (which the context's own connection does not see as another's), and stays while nothing is stored. The
// stamp a list reads its rows at, taken without a read of its own, is the file's as the context last read
// it: a change of another connection that the context has not read yet leaves it older than the file, so the
// rows are read once more, never newer; a read of the context, or its own commit, brings it level.
TEST_F(ContentionTest, AStampOfTablesMovesWithAnyStationsCommitAndOnlyThen)
{
    addBuildingWithRoom("B1");
    const std::vector<TableRef> rooms{Tables::Rom};
    // The stock engine's connection, not the program's, with the program's collations and functions.
    const struct {
        const char* what;
        std::function<void()> store;
        bool moves;
        bool byAnotherConnection = false;
    } cases[] = {
        {"nothing stored", [] {}, false},
        {"a read of this context", [&] { rows(Tables::Rom); }, false},
        {"another station changes a room", [&] { otherStation("UPDATE Rom SET _ver = _ver + 1"); }, true,
         true},
        {"another station changes a building", [&] { otherStation("UPDATE Bygning SET _ver = _ver + 1"); },
         true, true},
        {"this context adds a room",
         [&] {
             add(Tables::Rom, {{ROM::BYGNING_NR, "B1"}, {ROM::ROM_NR, "2"}});
         },
         true},
        {"another context of this station adds a room",
         [&] {
             auto other = makeLayer();
             FileManager& rom = other->file(Tables::Rom);
             ASSERT_EQ(rom.prime(), Result::Ok);
             rom.record().set(ROM::BYGNING_NR, "B1");
             rom.record().set(ROM::ROM_NR, "3");
             ASSERT_EQ(rom.insert(), Result::Ok);
         },
         true, true},
        {"this context adds a building",
         [&] {
             add(Tables::Bygning, {{BYG::BYGNING_NR, "B2"}});
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const StoredStamp before = storedStamp(*layer, rooms);
        EXPECT_EQ(storedStampBeforeRead(*layer, rooms), before);
        c.store();
        const StoredStamp unread = storedStampBeforeRead(*layer, rooms);
        rows(Tables::Bygning);
        const StoredStamp read = storedStampBeforeRead(*layer, rooms);
        const StoredStamp now = storedStamp(*layer, rooms);
        EXPECT_EQ(now != before, c.moves);
        EXPECT_EQ(unread != now, c.byAnotherConnection);
        EXPECT_EQ(read, now);
        eira::test::expectNoTransaction(*layer, c.what);
    }
}

// The stamps taken in one look (the lists of a window asked together as the user comes back) ask each file
// once: a change another station makes within the look is seen at the next, not lost.
TEST_F(ContentionTest, StampsTakenInOneLookAreAsOfOneMoment)
{
    addBuildingWithRoom("B1");
    const std::vector<TableRef> rooms{Tables::Rom};
    const std::vector<TableRef> buildings{Tables::Bygning};
    const StoredStamp roomsBefore = storedStamp(*layer, rooms);
    StoredStamp buildingsBefore;
    {
        const OneLook together(*layer);
        EXPECT_EQ(storedStamp(*layer, rooms), roomsBefore);
        otherStation("UPDATE Rom SET _ver = _ver + 1");
        buildingsBefore = storedStamp(*layer, buildings);
        EXPECT_EQ(storedStamp(*layer, rooms), roomsBefore) << "as of the look's moment";
    }
    EXPECT_NE(storedStamp(*layer, rooms), roomsBefore);
    EXPECT_NE(storedStamp(*layer, buildings), buildingsBefore) << "the same file";
    eira::test::expectNoTransaction(*layer, "the look");
}
