#include "DataFixture.h"

#include "data/Transaction.h"
#include "data/sqlite/Statement.h"
#include "tests/support/ReadValue.h"

#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <functional>

using namespace eira::data;
using eira::test::DataFixture;

namespace {

// Leases sorted by the name of their counterpart: the landlord's for a lease rented in, the tenant's for
// the others; both looked up through the lease's own numbers.
FieldOrder byCounterpart(bool kept)
{
    Condition rentedIn{L_A::AVTALETYPE, Condition::Equal, QStringLiteral("Innleie")};
    rentedIn.exact = true;
    const OrderField tenant{.field = L_T::NAVN, .through = Join{L_T::LEIETAKER_KEY, {L_A::LEIETAKER_NR}}};
    FieldOrder order{{{.field = A_P::NAVN,
                       .through = Join{A_P::AVTALEPART_KEY1, {L_A::UTLEIER_NR}},
                       .when = {rentedIn},
                       .otherwise = {tenant}}}};
    order.kept = kept;
    return order;
}

class KeptOrderTest : public DataFixture {
protected:
    void SetUp() override
    {
        for (const auto& [nr, name] : std::vector<std::pair<const char*, const char*>>{
                 {"T1", "Nordbygg"}, {"T2", "berg"}, {"T3", "Moen"}, {"t1", "Øst"}})
            add(Tables::Leietakere, {{L_T::LEIETAKER_NR, nr}, {L_T::NAVN, name}});
        add(Tables::Avtalepart, {{A_P::AVTALEPARTNUMMER, "U1"}, {A_P::NAVN, "Aker"}});
        add(Tables::Avtalepart, {{A_P::AVTALEPARTNUMMER, "U2"}, {A_P::NAVN, "Zeta"}});
        struct Lease {
            const char* tenant;
            const char* landlord;
            const char* type;
        };
        // T9 and U9 name nobody (a blank name); "t1" is a tenant of its own: the tenant key is case-exact.
        const Lease leases[] = {{"T1", "", "Utleie"},   {"T2", "U2", "Innleie"}, {"T9", "", "Utleie"},
                                {"T3", "U1", "Utleie"}, {"t1", "", "Utleie"},    {"T2", "U9", "Innleie"},
                                {"T3", "", "Utleie"},   {"T1", "U1", "Innleie"}};
        int nr = 0;
        for (const Lease& l : leases)
            add(Tables::Leieavtale, {{L_A::AAR, "2026"},
                                     {L_A::AVTALE_NR, ++nr},
                                     {L_A::LEIETAKER_NR, l.tenant},
                                     {L_A::UTLEIER_NR, l.landlord},
                                     {L_A::AVTALETYPE, l.type}});
    }

    // Every lease's number in the order, read a page of three at a time, forward or backward from the end:
    // each page read on from the place the storage gave for its last row, as a list reads on, or (`byRow`)
    // from that row as stored now.
    QList<qint64> walk(const FieldOrder& order, bool forward, bool byRow = false)
    {
        FileManager& leases = layer->file(Tables::Leieavtale);
        KeyRead read;
        read.key = L_A::LEIEAVTALE_KEY;
        read.order = order;
        read.forward = forward;
        read.limit = 3;
        QList<qint64> out;
        for (;;) {
            OrderedRows page;
            if (byRow)
                page.rows = eira::test::readValue(leases.read(read));
            else
                page = eira::test::readValue(leases.readOrdered(read));
            for (const Record& r : page.rows)
                forward ? out.append(r.number(L_A::AVTALE_NR)) : out.prepend(r.number(L_A::AVTALE_NR));
            if (page.rows.size() < 3)
                return out;
            if (byRow)
                read.from = leases.orderValues(order, page.rows.back());
            else
                read.place = page.places.back();
            read.fromRow = page.rows.back().position;
            read.inclusive = false;
        }
    }

    // The kept order reads every way as the rows sorted out of the register do.
    void expectKeptAsSorted(const char* after)
    {
        for (const bool descending : {false, true}) {
            FieldOrder kept = byCounterpart(true), sorted = byCounterpart(false);
            kept.descending = sorted.descending = descending;
            const QList<qint64> expected = walk(sorted, true);
            EXPECT_EQ(expected.size(), leaseCount) << after;
            for (const bool forward : {true, false}) {
                EXPECT_EQ(walk(kept, forward), expected)
                    << after << (descending ? ", descending" : "") << (forward ? ", forward" : ", backward");
                EXPECT_EQ(walk(kept, forward, true), expected)
                    << after << (descending ? ", descending" : "") << (forward ? ", forward" : ", backward")
                    << ", from rows";
            }
        }
    }

    bool keptInFile()
    {
        eira::data::sqlite::Connection c(Storage::databasePath(dataset.dataDir()), true, false);
        eira::data::sqlite::Statement names(
            c, QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name GLOB 'Leieavtale__orden_*'"));
        return names.step() && names.columnInt(0) > 0;
    }

    // Statements run by the stock engine's connection, as the shell runs them with the program's extension
    // loaded.
    void shell(const QString& statements)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Storage::databasePath(dataset.dataDir()).toUtf8().constData(), &db),
                  SQLITE_OK);
        sqlite3_enable_load_extension(db, 1);
        ASSERT_EQ(sqlite3_load_extension(db, EIRA_COLLATION_EXTENSION, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statements.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    QString keptTable()
    {
        eira::data::sqlite::Connection c(Storage::databasePath(dataset.dataDir()), true, false);
        eira::data::sqlite::Statement name(
            c, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name GLOB "
                              "'Leieavtale__orden_*'"));
        return name.step() ? name.column(0).toString() : QString();
    }

    int leaseCount = 8;
};

} // namespace

// Written here or by another station, to the leases or to the tenants and landlords their names are looked
// up in, the kept order reads as the rows sorted on the spot do: names changed, links changed, the lease
// type that picks whose name counts, rows added and deleted.
TEST_F(KeptOrderTest, ReadsAsTheRowsSortedOnTheSpotAfterEveryWrite)
{
    expectKeptAsSorted("at the start");
    ASSERT_TRUE(keptInFile());

    // Another station: a connection of its own to the file.
    eira::data::sqlite::Connection other(Storage::databasePath(dataset.dataDir()), false, false);
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"a tenant renamed elsewhere",
         [&] { other.exec(QStringLiteral("UPDATE Leietakere SET NAVN = 'Aas' WHERE LEIETAKER_NR = 'T3'")); }},
        {"a landlord renamed elsewhere",
         [&] {
             other.exec(QStringLiteral("UPDATE Avtalepart SET NAVN = 'Bø' WHERE AVTALEPARTNUMMER = 'U2'"));
         }},
        {"a lease given another tenant elsewhere",
         [&] {
             other.exec(QStringLiteral("UPDATE Leieavtale SET LEIETAKER_NR = 'T2' WHERE AVTALE_NR = 1"));
         }},
        {"a lease rented in no longer",
         [&] {
             other.exec(QStringLiteral("UPDATE Leieavtale SET AVTALETYPE = 'Utleie' WHERE AVTALE_NR = 8"));
         }},
        {"a tenant added whom a lease named already",
         [&] {
             add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T9"}, {L_T::NAVN, "Dahl"}});
         }},
        {"a landlord's number changed elsewhere",
         [&] {
             other.exec(QStringLiteral(
                 "UPDATE Avtalepart SET AVTALEPARTNUMMER = 'U9' WHERE AVTALEPARTNUMMER = 'U1'"));
         }},
        {"a tenant deleted elsewhere",
         [&] { other.exec(QStringLiteral("DELETE FROM Leietakere WHERE LEIETAKER_NR = 't1'")); }},
        {"a lease added",
         [&] {
             add(Tables::Leieavtale, {{L_A::AAR, "2027"},
                                      {L_A::AVTALE_NR, 9},
                                      {L_A::LEIETAKER_NR, "T1"},
                                      {L_A::UTLEIER_NR, "U2"},
                                      {L_A::AVTALETYPE, "Innleie"}});
             ++leaseCount;
         }},
        {"a lease deleted elsewhere",
         [&] {
             other.exec(QStringLiteral("DELETE FROM Leieavtale WHERE AVTALE_NR = 4"));
             --leaseCount;
         }},
    };
    for (const auto& [what, write] : writes) {
        write();
        expectKeptAsSorted(what);
    }
    EXPECT_TRUE(script.asked().isEmpty()) << messagesText().toStdString();
}

// Inside a transaction the file is not changed to hold the order, which a rollback would take away unseen:
// the rows are sorted on the spot, and the order is kept at the first read after.
TEST_F(KeptOrderTest, InsideATransactionTheRowsAreSortedOnTheSpot)
{
    const QList<qint64> expected = walk(byCounterpart(false), true);
    {
        Transaction t(StorageAccess::of(*layer));
        EXPECT_EQ(walk(byCounterpart(true), true), expected);
        t.commit();
    }
    EXPECT_FALSE(keptInFile());
    EXPECT_EQ(walk(byCounterpart(true), false), expected);
    EXPECT_TRUE(keptInFile());
}

// Another station writing holds the lock the order is made under: the read does not wait for it but sorts
// the rows itself, and the order is kept at the first read after the station is done.
TEST_F(KeptOrderTest, WhileAnotherStationWritesTheRowsAreSortedWithoutWaiting)
{
    const QList<qint64> expected = walk(byCounterpart(false), true);
    const ShortLockWait restored(eira::test::FastTestFiles::kBusyWait);
    eira::data::sqlite::Connection::setBusyWait(5000);
    {
        eira::test::Station writer(dataset.dataDir(), eira::test::Station::Lock::Reserved);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(walk(byCounterpart(true), true), expected);
        EXPECT_LT(clock.elapsed(), 2500);
        EXPECT_FALSE(keptInFile());
    }
    EXPECT_EQ(walk(byCounterpart(true), false), expected);
    EXPECT_TRUE(keptInFile());
}

// The file may lose the kept order while a station runs that found it whole: a copy from before it is put
// back, or its table is removed by hand while its triggers stay. The next read finds it missing and makes it
// again (the triggers then keep it, and the writes they would refuse go through), or, while another station
// writes, sorts the rows itself: it never fails for the table it last knew.
TEST_F(KeptOrderTest, AKeptOrderTheFileLosesIsMadeAgain)
{
    const QList<qint64> expected = walk(byCounterpart(false), true);
    const QString path = Storage::databasePath(dataset.dataDir());
    // A copy of the file as it stands before any station sorted by the name, taken as a backup is, and put
    // back in its place as the file's bytes.
    ASSERT_TRUE(QFile::copy(path, dataset.dataDir() + QStringLiteral("/kopi.db")));
    const auto putBack = [&] {
        QFile copy(dataset.dataDir() + QStringLiteral("/kopi.db"));
        QFile file(path);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && file.open(QIODevice::ReadWrite));
        const QByteArray bytes = copy.readAll();
        ASSERT_EQ(file.write(bytes), bytes.size());
        ASSERT_TRUE(file.resize(bytes.size()));
    };
    ASSERT_EQ(walk(byCounterpart(true), true), expected);
    ASSERT_TRUE(keptInFile());
    eira::data::sqlite::Connection other(path, false, false);
    const auto keptTable = [&] {
        eira::data::sqlite::Statement name(
            other, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name GLOB "
                                  "'Leieavtale__orden_*'"));
        return name.step() ? name.column(0).toString() : QString();
    };

    const std::vector<std::pair<const char*, std::function<void()>>> losses = {
        {"a copy from before it put back", putBack},
        {"its table removed by hand",
         [&] { other.exec(QStringLiteral("DROP TABLE \"%1\"").arg(keptTable())); }},
    };
    for (const auto& [what, lose] : losses) {
        SCOPED_TRACE(what);
        lose();
        ASSERT_TRUE(keptTable().isEmpty());
        EXPECT_EQ(walk(byCounterpart(true), true), expected);
        EXPECT_FALSE(keptTable().isEmpty());
        EXPECT_TRUE(script.asked().isEmpty()) << messagesText().toStdString();
        // Kept current again: another station's write goes through, and is read in its place.
        other.exec(QStringLiteral("UPDATE Leietakere SET NAVN = 'Aas' WHERE LEIETAKER_NR = 'T3'"));
        expectKeptAsSorted(what);
        other.exec(QStringLiteral("UPDATE Leietakere SET NAVN = 'Moen' WHERE LEIETAKER_NR = 'T3'"));
    }

    // Lost while another station writes: the rows are sorted without a word, and the order made after.
    other.exec(QStringLiteral("DROP TABLE \"%1\"").arg(keptTable()));
    {
        eira::test::Station writer(dataset.dataDir(), eira::test::Station::Lock::Reserved);
        EXPECT_EQ(walk(byCounterpart(true), false), expected);
        EXPECT_TRUE(keptTable().isEmpty());
    }
    EXPECT_EQ(walk(byCounterpart(true), true), expected);
    EXPECT_FALSE(keptTable().isEmpty());
    EXPECT_TRUE(script.asked().isEmpty()) << messagesText().toStdString();
}

// A kept order's table removed by hand while its triggers stay, or made again otherwise, stops no write of
// a station: the leases, tenants and landlords whose triggers wrote into it store without a word, and the
// next sorted read makes the order again. A write that still fails for it (the table removed between the look
// and the write) names the table.
TEST_F(KeptOrderTest, WritesStoreWhateverBecameOfAKeptOrdersTable)
{
    const QList<qint64> expected = walk(byCounterpart(false), true);
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> losses = {
        {"its table removed",
         [&](const QString& table) { shell(QStringLiteral("DROP TABLE \"%1\"").arg(table)); }},
        {"its table made otherwise",
         [&](const QString& table) {
             shell(QStringLiteral("DROP TABLE \"%1\"; CREATE TABLE \"%1\" (x)").arg(table));
         }},
    };
    for (const auto& [what, lose] : losses) {
        SCOPED_TRACE(what);
        ASSERT_EQ(walk(byCounterpart(true), true), expected);
        const QString table = keptTable();
        ASSERT_FALSE(table.isEmpty());
        lose(table);
        script.clear();
        // A lease saved: a change, as a form stores it, and one of the register alone.
        FileManager& leases = layer->file(Tables::Leieavtale);
        leases.record().set(L_A::AAR, "2026");
        leases.record().set(L_A::AVTALE_NR, 2);
        ASSERT_EQ(leases.fetch(L_A::LEIEAVTALE_KEY), Result::Ok);
        leases.record().set(L_A::AVTALETEKST, "Lagret");
        EXPECT_EQ(layer->relation(Tables::Leieavtale).update(), Result::Ok);
        leases.record().set(L_A::LEIETAKER_NR, "T3");
        EXPECT_EQ(leases.update(), Result::Ok);
        leases.record().set(L_A::LEIETAKER_NR, "T2");
        EXPECT_EQ(leases.update(), Result::Ok);
        // A tenant renamed, the name every lease of it sorts by.
        FileManager& tenants = layer->file(Tables::Leietakere);
        tenants.record().set(L_T::LEIETAKER_NR, "T3");
        ASSERT_EQ(tenants.fetch(L_T::LEIETAKER_KEY), Result::Ok);
        tenants.record().set(L_T::NAVN, "Aas");
        EXPECT_EQ(tenants.update(), Result::Ok);
        tenants.record().set(L_T::NAVN, "Moen");
        EXPECT_EQ(tenants.update(), Result::Ok);
        EXPECT_TRUE(script.asked().isEmpty()) << messagesText().toStdString();
        auto other = makeLayer();
        other->record(Tables::Leieavtale).set(L_A::AAR, "2026");
        other->record(Tables::Leieavtale).set(L_A::AVTALE_NR, 2);
        ASSERT_EQ(other->file(Tables::Leieavtale).fetch(L_A::LEIEAVTALE_KEY), Result::Ok);
        EXPECT_EQ(other->record(Tables::Leieavtale).text(L_A::AVTALETEKST), "Lagret");
        // Made again, and kept current.
        expectKeptAsSorted(what);
        EXPECT_FALSE(keptTable().isEmpty());
    }

    // Removed after the station looked at the file and before its write: the write is refused naming it, and
    // the next one stores.
    const QString table = keptTable();
    ASSERT_FALSE(table.isEmpty());
    FileManager& leases = layer->file(Tables::Leieavtale);
    leases.record().set(L_A::AAR, "2026");
    leases.record().set(L_A::AVTALE_NR, 3);
    ASSERT_EQ(leases.fetch(L_A::LEIEAVTALE_KEY), Result::Ok);
    leases.record().set(L_A::AVTALETEKST, "Først");
    bool removed = false;
    layer->setWriteHook([&](const TableDef&, WriteKind) {
        if (!std::exchange(removed, true))
            shell(QStringLiteral("DROP TABLE \"%1\"").arg(table));
    });
    script.clear();
    EXPECT_EQ(leases.update(), Result::Failed);
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_TRUE(script.last().text.contains(QStringLiteral("sorteringstabellen %1").arg(table)))
        << script.last().text.toStdString();
    EXPECT_EQ(leases.update(), Result::Ok) << messagesText().toStdString();
    layer->setWriteHook({});
}
