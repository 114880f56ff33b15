// Speed of the property overview and the tenants report over a large stock: 10,000 properties,
// 100,000 buildings, 100,000 leases with 200,000 lease objects and 100,000 conditions. Each
// report's band stream (every section printed) against the same keyed reads of the same rows as
// plain SQLite statements through the same indexes (its yardstick), and against those reads through
// the program's own data layer (no yardstick: what the stream costs beyond its reads); and a cut of
// 2,000 of its pages laid out and written as PDF, with the process's peak memory.
#include "bench/BenchRead.h"
#include "bench/CasePeak.h"
#include "bench/KeptDataset.h"
#include "bench/PlainSqlite.h"
#include "bench/Smoke.h"
#include "data/FileManager.h"
#include "data/RowSet.h"
#include "platform/core/DayNumber.h"
#include "reports/BandLayout.h"
#include "reports/ReportOutput.h"
#include "reports/core/PropertyOverview.h"
#include "reports/core/ReportRun.h"
#include "reports/core/TenantBuildings.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

using namespace eira;

namespace {

// Writes one large, regular stock and then times two reports over it in four ways: bare keyed
// reads through the data layer, the same reads as plain SQLite statements, the making of the band
// stream, and the layout and PDF of its first pages. The cases share one StockDataset, filled on
// first use and only read after that. The two kinds of bare reads walk the same links and count
// the same rows, so their "rows" counters should agree before their times are compared. A report's
// feed is pulled by ReportRun into a BandStream, which firstPages cuts and layOutAndWrite lays out
// and writes.
const int kProperties = eira::bench::sized(10000, 100);
constexpr int kBuildingsEach = 10;
const int kLeases = eira::bench::sized(100000, 1000);
// The lease objects wrap around the buildings, so with 100,000 leases and 100,000 buildings a
// building gets exactly two. The small sizes, 1,000 and 1,000, keep that ratio.
constexpr int kObjectsEach = 2;
const int kCutPages = eira::bench::sized(2000, 20);

// Counts from 1, so property 0 is "1" and property 9,999 is "10000". Five characters is also the
// width this part has in a building's GAB_NR, so more than 99,999 properties would no longer fit.
QString stockGnr(int p)
{
    return QString::number(p + 1);
}

// Right-justified in nine characters: building 0 becomes eight blanks and a 1. Buildings,
// conditions and lease objects all take their number from here, so that their links hold the same
// text.
QString stockBuildingNr(int b)
{
    return QString::number(b + 1).rightJustified(9);
}

// Fills the tables in one run, unless the database already holds the stock. All values follow from
// the running numbers, apart from the order date, which is taken from the day the stock is
// written.
struct StockDataset : bench::KeptDataset {
    StockDataset() : KeptDataset(QStringLiteral("property-reports"))
    {
        // There is one condition per building, so a full stock has 10,000 * 10 = 100,000 of them
        // and a small one 1,000. The number of conditions is all this test looks at: a change to
        // other values below does not alter it.
        if (QFile::exists(database()) &&
            eira::bench::readValue(context()->data().file(Tables::Tilstand).count(TIS::TILSTAND_KEY1)) ==
                kProperties * kBuildingsEach)
            return;
        // Held to the end of the constructor, because `l` and the file managers below are
        // references reached through it.
        auto c = context();
        data::DataLayer& l = c->data();
        // Names the seven tables written below. A table added to the stock belongs in this list
        // too.
        l.beginRun({Tables::Eiendom, Tables::Bygning, Tables::Leietakere, Tables::Leieavtale,
                    Tables::Leieavtale_bygning, Tables::Tilstand, Tables::NS3424});
        data::FileManager& eie = l.file(Tables::Eiendom);
        data::FileManager& byg = l.file(Tables::Bygning);
        data::FileManager& tis = l.file(Tables::Tilstand);
        data::FileManager& ns = l.file(Tables::NS3424);
        // Four grades, 0 to 3, to match the buildings' grades, which are a remainder by 4.
        for (int g = 0; g <= 3; ++g) {
            ns.record().clear();
            ns.record().set(NS24::TYPE, QStringLiteral("T"));
            ns.record().set(NS24::GRAD, QString::number(g));
            ns.record().set(NS24::BESKRIVELSE, QStringLiteral("Tilstandsgrad %1").arg(g));
            ns.writeInsert(ns.record(), true);
        }
        const qint32 thisYear = platform::dayNumber(QDate(QDate::currentDate().year(), 2, 1));
        // Runs on across the properties and is not set back: property 3 has buildings 30 to 39,
        // whose numbers are 31 to 40.
        int building = 0;
        for (int p = 0; p < kProperties; ++p) {
            eie.record().clear();
            eie.record().set(EIE::GAB_KNR, QStringLiteral("0301"));
            eie.record().set(EIE::GAB_GNR, stockGnr(p));
            eie.record().set(EIE::GAB_BNR, QStringLiteral("1"));
            eie.record().set(EIE::EIENDOMMENS_NAVN, QStringLiteral("Eiendom %1").arg(p));
            eie.record().set(EIE::ADRESSE1, QStringLiteral("Storgata %1").arg(p % 997));
            eie.record().set(EIE::EIENDOMSAREAL, 10.0 + p % 40);
            eie.record().set(EIE::TOMTEVERDI, 100000 * (1 + p % 20));
            eie.record().set(EIE::EIERFORHOLD, QStringLiteral("Eid"));
            // A fifth of the properties get a comment long enough to run over several lines, so
            // the bands are not all of one height.
            if (p % 5 == 0)
                eie.record().set(EIE::KOMMENTAR,
                                 QStringLiteral("Eiendommen har en lengre kommentar som går over "
                                                "flere linjer i rapporten, slik brukerne skriver."));
            eie.writeInsert(eie.record(), true);
            // The link from a building to its property: the parts stand at fixed places, four
            // characters, then five, then the rest. For property 0 it is 0301, then 1 with four
            // blanks, then 1. The reads below build or split the number by the same widths.
            const QString gab = QStringLiteral("0301") + stockGnr(p).leftJustified(5) + QStringLiteral("1");
            for (int k = 0; k < kBuildingsEach; ++k, ++building) {
                const QString nr = stockBuildingNr(building);
                byg.record().clear();
                byg.record().set(BYG::BYGNING_NR, nr);
                byg.record().set(BYG::GAB_NR, gab);
                byg.record().set(BYG::BYGGNAVN, QStringLiteral("Bygg %1").arg(building));
                byg.record().set(BYG::ADRESSE1, QStringLiteral("Storgata %1").arg(building % 997));
                byg.record().set(BYG::BYGGEAAR, QString::number(1950 + building % 70));
                // The remainder is taken before the multiplication: building 1,234 gives 234 *
                // 1000, so 1,234,000.
                byg.record().set(BYG::TEKNISK_VERDI, 1000000 + building % 1000 * 1000);
                byg.record().set(BYG::BRUTTOAREAL, 200.0 + building % 300);
                byg.record().set(BYG::EIERFORHOLD, QStringLiteral("Eid"));
                for (data::FieldRef grade :
                     {BYG::TILSTANDSGRAD_FUNKSJON, BYG::TILSTANDSGRAD_TEKNISK, BYG::TILSTANDSGRAD_INNEMILJO})
                    byg.record().set(grade, QString::number(building % 4));
                byg.writeInsert(byg.record(), true);

                tis.record().clear();
                tis.record().set(TIS::AAR, QStringLiteral("2024"));
                tis.record().set(TIS::NUMMER, building + 1);
                tis.record().set(TIS::BYGNING_NR, nr);
                tis.record().set(TIS::STED, QStringLiteral("Tak"));
                tis.record().set(TIS::KORT_BESKRIVELSE, QStringLiteral("Lekkasje ved pipe"));
                tis.record().set(TIS::FORSLAG_ANSVAR, QStringLiteral("Eiers FDV"));
                tis.record().set(TIS::OVERSLAG_KOSTNADER, 10000 + building % 50 * 1000);
                tis.record().set(TIS::PRIORITET, 1 + building % 3);
                // A quarter of the conditions carry an order date in the current year; the others
                // have none.
                if (building % 4 == 1)
                    tis.record().set(TIS::TILTAK_BESTILT_DATO, thisYear);
                tis.writeInsert(tis.record(), true);
            }
        }
        data::FileManager& lt = l.file(Tables::Leietakere);
        for (int t = 0; t < kLeases / 10; ++t) {
            lt.record().clear();
            // Padded with zeros to five digits, as in T00042. The leases below must format their
            // tenant number in the same way to find the row.
            lt.record().set(L_T::LEIETAKER_NR, QStringLiteral("T%1").arg(t, 5, 10, QLatin1Char('0')));
            lt.record().set(L_T::NAVN, QStringLiteral("Leietaker %1 AS").arg(t));
            lt.writeInsert(lt.record(), true);
        }
        data::FileManager& la = l.file(Tables::Leieavtale);
        data::FileManager& lb = l.file(Tables::Leieavtale_bygning);
        for (int n = 1; n <= kLeases; ++n) {
            la.record().clear();
            la.record().set(L_A::AAR, QStringLiteral("2024"));
            la.record().set(L_A::AVTALE_NR, n);
            // The remainder by the number of tenants gives each tenant ten leases. With 10,000
            // tenants lease 10,000 goes to T00000, the first one written.
            la.record().set(L_A::LEIETAKER_NR,
                            QStringLiteral("T%1").arg(n % (kLeases / 10), 5, 10, QLatin1Char('0')));
            la.record().set(L_A::AVTALETEKST, QStringLiteral("Leie av lokaler %1").arg(n));
            la.record().set(L_A::AVTALE_STATUS, QStringLiteral("Løpende"));
            la.writeInsert(la.record(), true);
            for (int k = 0; k < kObjectsEach; ++k) {
                lb.record().clear();
                lb.record().set(L_B::AAR, QStringLiteral("2024"));
                lb.record().set(L_B::AVTALE_NR, n);
                // Lease 1 takes buildings 2 and 3, and lease 50,000 comes round to buildings 0 and
                // 1 of 100,000. Without the remainder the later leases would point at buildings
                // that do not exist.
                lb.record().set(L_B::BYGNING_NR,
                                stockBuildingNr((n * kObjectsEach + k) % (kProperties * kBuildingsEach)));
                lb.record().set(L_B::LEIET_AREAL, 50.0 + n % 100);
                lb.record().set(L_B::KAPITALKOSTNAD, 100000 + n % 100 * 1000);
                lb.record().set(L_B::EIERS_FDV_KOSTNADER, 20000);
                lb.writeInsert(lb.record(), true);
            }
        }
        // A stock that could not be kept ends the program here, before a case can measure an
        // incomplete one.
        if (!l.endRun(true))
            qFatal("the stock was not written");
    }
};

// Made at the first call and shared by the cases after it. They call it before their loops, so
// filling the tables is not timed.
StockDataset& stock()
{
    static StockDataset d;
    return d;
}

// Turns on the three switches of the options and takes the year of the day the benchmark runs, so
// the feed has the fullest report to read for.
reports::PropertyOverviewSelection everySection()
{
    reports::PropertyOverviewSelection s;
    s.currentYear = QDate::currentDate().year();
    s.options = {true, true, true, 0};
    return s;
}

// The rows the overview reads, by the same keyed reads, and nothing made of them.
qint64 bareOverviewReads(data::DataLayer& l)
{
    // Counts properties, buildings, tenants found and conditions, but not the lease objects or the
    // leases on the way to a tenant. The full stock gives 10,000 + 100,000 + 200,000 + 100,000 =
    // 410,000, the same sum as PlainReads::overview.
    qint64 read = 0;
    data::RowSet properties;
    properties.key = EIE::EIENDOM_KEY;
    std::vector<data::Record> found;
    // The pass over the properties is finished before the first building is read; the records are
    // kept for the loop below.
    eira::bench::mustRead(l.file(Tables::Eiendom).each(properties, [&](const data::Record& p) {
        found.push_back(p);
        return true;
    }));
    for (const data::Record& p : found) {
        ++read;
        // Puts the three parts at the places they have in a building's GAB_NR, widths 4, 5 and 4.
        // Without the padding, property 1 would give 030111 and find no building.
        const QString gab = data::Record::clipText(p.text(EIE::GAB_KNR).leftJustified(4) +
                                                   p.text(EIE::GAB_GNR).leftJustified(5) +
                                                   p.text(EIE::GAB_BNR).leftJustified(4));
        data::RowSet buildings;
        buildings.key = BYG::BYGNING_KEY2;
        // Only the key's first field is given, so the pass covers all buildings of this property,
        // in the order of the rest of the key.
        buildings.range = {gab};
        std::vector<QString> numbers;
        eira::bench::mustRead(l.file(Tables::Bygning).each(buildings, [&](const data::Record& b) {
            numbers.push_back(data::Record::clipText(b.text(BYG::BYGNING_NR)));
            return true;
        }));
        for (const QString& nr : numbers) {
            ++read;
            data::RowSet objects;
            objects.key = L_B::LEIEAVTALE_BYGNING_KEY1;
            objects.range = {nr};
            eira::bench::mustRead(
                l.file(Tables::Leieavtale_bygning).each(objects, [&](const data::Record& o) {
                    // The lease and its tenant are looked up anew for each object, even when the
                    // same lease was read for another building. An object without a lease adds
                    // nothing to the count.
                    const auto lease =
                        l.file(Tables::Leieavtale)
                            .find(L_A::LEIEAVTALE_KEY, {o.value(L_B::AAR), o.value(L_B::AVTALE_NR)});
                    if (lease)
                        read += l.file(Tables::Leietakere)
                                    .find(L_T::LEIETAKER_KEY, {lease->value(L_A::LEIETAKER_NR)})
                                    .has_value();
                    return true;
                }));
            data::RowSet conditions;
            conditions.key = TIS::TILSTAND_KEY3;
            conditions.range = {nr};
            // The pass still fetches each condition although nothing of it is used: the reading is
            // what is measured.
            eira::bench::mustRead(l.file(Tables::Tilstand).each(conditions, [&](const data::Record&) {
                ++read;
                return true;
            }));
        }
    }
    return read;
}

// The same reads as plain statements over the same file, each through the index of the key the report
// reads by (the program's key collations loaded, each key's condition on its rows written out).
struct PlainReads {
    // Declared before the statements and destroyed after the destructor's body has finalized them.
    // The order matters because sqlite3_close refuses to close a connection that still has
    // statements.
    bench::PlainSqlite db;
    // Ten statements owned by this struct, prepared once and used again for each key. `tenant` and
    // `conditions` serve both reports.
    sqlite3_stmt* properties;
    sqlite3_stmt* buildingsOf;
    sqlite3_stmt* objectsOfBuilding;
    sqlite3_stmt* lease;
    sqlite3_stmt* tenant;
    sqlite3_stmt* conditions;
    sqlite3_stmt* leases;
    sqlite3_stmt* objectsOfLease;
    sqlite3_stmt* building;
    sqlite3_stmt* property;

    explicit PlainReads(const QString& file) : db(file)
    {
        // SQLite uses an index with a condition only when the query's own WHERE implies that
        // condition, so each statement repeats its index's text. For an index without one this
        // gives 1, which changes nothing.
        const auto where = [&](const char* index) { return db.filterOf(index); };
        // The collation is written out at each column because SQLite takes an index for an order
        // or a comparison only when the collations agree. The index named last must show up in the
        // plan, or prepare() ends the program.
        properties =
            db.prepare(QStringLiteral("SELECT * FROM Eiendom WHERE %1 ORDER BY GAB_KNR COLLATE NO_NOCASE, "
                                      "GAB_GNR COLLATE NO_NOCASE, GAB_BNR COLLATE NO_NOCASE, "
                                      "GAB_FNR COLLATE NO_NOCASE, GAB_SNR COLLATE NO_NOCASE, _rid")
                           .arg(where("Eiendom__EIENDOM_KEY")),
                       {"Eiendom__EIENDOM_KEY"});
        buildingsOf =
            db.prepare(QStringLiteral("SELECT * FROM Bygning WHERE GAB_NR COLLATE NO_NOCASE = ?1 AND %1 "
                                      "ORDER BY GAB_NR COLLATE NO_NOCASE, BYGNING_NR COLLATE NO_NOCASE, _rid")
                           .arg(where("Bygning__BYGNING_KEY2")),
                       {"Bygning__BYGNING_KEY2"});
        objectsOfBuilding = db.prepare(
            QStringLiteral(
                "SELECT * FROM Leieavtale_bygning WHERE BYGNING_NR COLLATE NO_NOCASE = ?1 AND %1 "
                "ORDER BY BYGNING_NR COLLATE NO_NOCASE, DEL COLLATE NO_NOCASE, AAR COLLATE NO_NOCASE, "
                "AVTALE_NR, _rid")
                .arg(where("Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY1")),
            {"Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY1"});
        // LIMIT 1 stops at the first match, as a lookup of a single record does.
        lease = db.prepare(
            QStringLiteral("SELECT * FROM Leieavtale WHERE AAR COLLATE NO_NOCASE = ?1 AND AVTALE_NR = ?2 "
                           "AND %1 LIMIT 1")
                .arg(where("Leieavtale__LEIEAVTALE_KEY")),
            {"Leieavtale__LEIEAVTALE_KEY"});
        // This key compares with NO_CASE where the others use NO_NOCASE, and its statement carries
        // no index condition. With the wrong collation the index would drop out of the plan and
        // prepare() would stop the run.
        tenant = db.prepare("SELECT * FROM Leietakere WHERE LEIETAKER_NR COLLATE NO_CASE = ?1 LIMIT 1",
                            {"Leietakere__LEIETAKER_KEY"});
        conditions =
            db.prepare(QStringLiteral("SELECT * FROM Tilstand WHERE BYGNING_NR COLLATE NO_NOCASE = ?1 AND %1 "
                                      "ORDER BY BYGNING_NR COLLATE NO_NOCASE, AAR COLLATE NO_NOCASE, NUMMER, "
                                      "_rid")
                           .arg(where("Tilstand__TILSTAND_KEY3")),
                       {"Tilstand__TILSTAND_KEY3"});
        // Eight named columns in place of the whole row, the same fields bareTenantReads asks for.
        // tenants() reads AVTALE_NR by its position here, the third, so the order must stay.
        leases = db.prepare(
            QStringLiteral("SELECT LEIETAKER_NR, AAR, AVTALE_NR, AVTALE_STATUS, AVTALEDATO, SLUTTDATO, "
                           "SLUTTDATO_AVTALE, AVTALETEKST FROM Leieavtale WHERE %1 ORDER BY "
                           "LEIETAKER_NR COLLATE NO_NOCASE, AAR COLLATE NO_NOCASE, AVTALE_NR, _rid")
                .arg(where("Leieavtale__LEIEAVTALE_KEY1")),
            {"Leieavtale__LEIEAVTALE_KEY1"});
        objectsOfLease = db.prepare(
            QStringLiteral(
                "SELECT * FROM Leieavtale_bygning WHERE AAR COLLATE NO_NOCASE = ?1 AND AVTALE_NR = ?2 AND %1 "
                "ORDER BY AAR COLLATE NO_NOCASE, AVTALE_NR, BYGNING_NR COLLATE NO_NOCASE, "
                "DEL COLLATE NO_NOCASE, _rid")
                .arg(where("Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY")),
            {"Leieavtale_bygning__LEIEAVTALE_BYGNING_KEY"});
        building =
            db.prepare(QStringLiteral("SELECT * FROM Bygning WHERE BYGNING_NR COLLATE NO_NOCASE = ?1 AND %1 "
                                      "LIMIT 1")
                           .arg(where("Bygning__BYGNING_KEY1")),
                       {"Bygning__BYGNING_KEY1"});
        // Takes the five parts of the key separately; tenants() cuts them out of a building's
        // GAB_NR.
        property = db.prepare(
            QStringLiteral("SELECT * FROM Eiendom WHERE GAB_KNR COLLATE NO_NOCASE = ?1 AND GAB_GNR "
                           "COLLATE NO_NOCASE = ?2 AND GAB_BNR COLLATE NO_NOCASE = ?3 AND GAB_FNR "
                           "COLLATE NO_NOCASE = ?4 AND GAB_SNR COLLATE NO_NOCASE = ?5 AND %1 LIMIT 1")
                .arg(where("Eiendom__EIENDOM_KEY")),
            {"Eiendom__EIENDOM_KEY"});
    }
    // Runs before `db` is closed. A statement added to the struct must be added to this list as
    // well.
    ~PlainReads()
    {
        for (sqlite3_stmt* st : {properties, buildingsOf, objectsOfBuilding, lease, tenant, conditions,
                                 leases, objectsOfLease, building, property})
            sqlite3_finalize(st);
    }

    // A statement's rows, each handed to `row` once bound by `bind`.
    template <class Bind, class Row> static void each(sqlite3_stmt* st, Bind&& bind, Row&& row)
    {
        // Binding comes first, on a statement that the previous call left reset. `row` may run
        // other statements while this one stands on its row, but not this same one: the inner call
        // would reset it and lose the outer walk's place.
        bind(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            row(st);
        // SQLite refuses new values on a statement that has been stepped and not reset, so this
        // makes it ready for the next key.
        sqlite3_reset(st);
    }
    // Finds the column by name and copies its bytes, since SQLite's own pointer is good only until
    // the statement moves on. An unknown column gives an empty text.
    static QByteArray text(sqlite3_stmt* st, const char* column)
    {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            if (qstrcmp(sqlite3_column_name(st, c), column) == 0)
                return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                  sqlite3_column_bytes(st, c));
        return {};
    }
    static void bindText(sqlite3_stmt* st, int at, const QByteArray& value)
    {
        // SQLITE_TRANSIENT has SQLite take a copy at once. It is needed for values such as
        // padded.mid(0, 4), which are gone as soon as the call returns.
        sqlite3_bind_text(st, at, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    static int columnOf(sqlite3_stmt* st, const char* column)
    {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            if (qstrcmp(sqlite3_column_name(st, c), column) == 0)
                return c;
        // No column of a statement has the number -1, so a name that is not found cannot be
        // mistaken for the first column.
        return -1;
    }

    // Walks the links as bareOverviewReads does: property, buildings, each building's lease
    // objects with lease and tenant, then its conditions. It counts at the same places, so a
    // change to one must be made in the other.
    qint64 overview()
    {
        qint64 read = 0;
        std::vector<QByteArray> gabs;
        each(
            properties, [](sqlite3_stmt*) {},
            [&](sqlite3_stmt* p) {
                // The first two parts are padded to 4 and 5 characters and the last is left as it
                // is, which for property 0 gives exactly the text its buildings were written with.
                gabs.push_back(QByteArray(text(p, "GAB_KNR")).leftJustified(4) +
                               QByteArray(text(p, "GAB_GNR")).leftJustified(5) + text(p, "GAB_BNR"));
            });
        for (const QByteArray& gab : gabs) {
            ++read;
            // The numbers are copied out first, so the walk over the buildings has ended before
            // their objects are read.
            std::vector<QByteArray> numbers;
            each(
                buildingsOf, [&](sqlite3_stmt* st) { bindText(st, 1, gab); },
                [&](sqlite3_stmt* b) { numbers.push_back(text(b, "BYGNING_NR")); });
            for (const QByteArray& nr : numbers) {
                ++read;
                // Three statements are open inside one another here: the object's row stays
                // current while its lease is read, and the lease's while the tenant is. That works
                // because each level has a statement of its own.
                each(
                    objectsOfBuilding, [&](sqlite3_stmt* st) { bindText(st, 1, nr); },
                    [&](sqlite3_stmt* o) {
                        const QByteArray year = text(o, "AAR");
                        const qint64 number = sqlite3_column_int64(o, columnOf(o, "AVTALE_NR"));
                        each(
                            lease,
                            [&](sqlite3_stmt* st) {
                                bindText(st, 1, year);
                                sqlite3_bind_int64(st, 2, number);
                            },
                            [&](sqlite3_stmt* a) {
                                // Copied before the tenant is looked up. Only the tenant's row is
                                // counted; the object and the lease on the way are not.
                                const QByteArray tenantNr = text(a, "LEIETAKER_NR");
                                each(
                                    tenant, [&](sqlite3_stmt* st) { bindText(st, 1, tenantNr); },
                                    [&](sqlite3_stmt*) { ++read; });
                            });
                    });
                each(
                    conditions, [&](sqlite3_stmt* st) { bindText(st, 1, nr); },
                    [&](sqlite3_stmt*) { ++read; });
            }
        }
        return read;
    }

    // Goes from each lease to its tenant and its objects, and from each object to the building,
    // its property and its conditions. Tenants, properties and conditions are counted, not leases,
    // objects or buildings. When all links find their row, the full stock gives 100,000 + 200,000
    // + 200,000 = 500,000.
    qint64 tenants()
    {
        qint64 read = 0;
        each(
            leases, [](sqlite3_stmt*) {},
            [&](sqlite3_stmt* a) {
                const QByteArray tenantNr = text(a, "LEIETAKER_NR");
                const QByteArray year = text(a, "AAR");
                // Column 2 is AVTALE_NR, the third name in the `leases` statement.
                const qint64 number = sqlite3_column_int64(a, 2);
                each(
                    tenant, [&](sqlite3_stmt* st) { bindText(st, 1, tenantNr); },
                    [&](sqlite3_stmt*) { ++read; });
                each(
                    objectsOfLease,
                    [&](sqlite3_stmt* st) {
                        bindText(st, 1, year);
                        sqlite3_bind_int64(st, 2, number);
                    },
                    [&](sqlite3_stmt* o) {
                        const QByteArray nr = text(o, "BYGNING_NR");
                        each(
                            building, [&](sqlite3_stmt* st) { bindText(st, 1, nr); },
                            [&](sqlite3_stmt* b) {
                                const QByteArray gab = text(b, "GAB_NR");
                                each(
                                    property,
                                    [&](sqlite3_stmt* st) {
                                        // The building's property number in the parts of the property's key.
                                        const QByteArray padded = gab.leftJustified(20);
                                        // The widths 4, 5, 4, 4 and 3 add up to the 20 padded to
                                        // above. Building 0 gives 0301, then 1 with four blanks, 1
                                        // with three blanks, and two parts of blanks alone, since
                                        // its number has nothing after the third part.
                                        bindText(st, 1, padded.mid(0, 4));
                                        bindText(st, 2, padded.mid(4, 5));
                                        bindText(st, 3, padded.mid(9, 4));
                                        bindText(st, 4, padded.mid(13, 4));
                                        bindText(st, 5, padded.mid(17, 3));
                                    },
                                    [&](sqlite3_stmt*) { ++read; });
                                // Starts after the walk over the property has ended, while the
                                // building's row is still current.
                                each(
                                    conditions, [&](sqlite3_stmt* st) { bindText(st, 1, nr); },
                                    [&](sqlite3_stmt*) { ++read; });
                            });
                    });
            });
        return read;
    }
};

void OverviewBareKeyedReads(benchmark::State& state)
{
    auto c = stock().context();
    qint64 read = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(read = bareOverviewReads(c->data()));
    // The count of the last iteration. Set beside the figure of OverviewPlainReads it shows
    // whether both cases read the same rows.
    state.counters["rows"] = double(read);
}
// The count is fixed, so the library does not try out growing numbers of these long iterations
// first.
BENCHMARK(OverviewBareKeyedReads)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(3));

void OverviewPlainReads(benchmark::State& state)
{
    // Made before the loop: opening the connection, preparing the statements and checking their
    // plans are not part of the time.
    PlainReads plain(stock().database());
    qint64 read = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(read = plain.overview());
    state.counters["rows"] = double(read);
}
BENCHMARK(OverviewPlainReads)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(3));

// ReportRun asks for the next piece through the lambda, and the feed reads the database as it is
// asked, so the time holds both the reads and the making of the bands. The finished stream is
// moved, not copied, into the shared pointer that the layouts take.
std::shared_ptr<const reports::BandStream> overviewStream(data::DataLayer& l)
{
    const reports::ReportDesign design = reports::propertyOverviewDesign();
    reports::ReportRun run(design);
    reports::PropertyOverviewFeed feed(l, everySection());
    auto stream = run.run([&feed] { return feed.next(); });
    return std::make_shared<const reports::BandStream>(std::move(*stream));
}

void OverviewBandStream(benchmark::State& state)
{
    auto c = stock().context();
    // Begun before the first stream is made and reported after the loop, so that the peak covers
    // the making of the streams.
    const bench::CasePeak peak;
    size_t bands = 0;
    for (auto _ : state)
        bands = overviewStream(c->data())->bands.size();
    state.counters["bands"] = double(bands);
    peak.report(state);
}
BENCHMARK(OverviewBandStream)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(3));

// The first pages of a stream, as many as a cut holds.
std::shared_ptr<const reports::BandStream> firstPages(const std::shared_ptr<const reports::BandStream>& all,
                                                      int pages)
{
    // The whole stream has to be laid out to learn where a page begins, since that depends on all
    // the bands before it.
    const reports::BandLayout whole(all);
    auto cut = std::make_shared<reports::BandStream>();
    cut->design = all->design;
    cut->title = all->title;
    cut->sheet = all->sheet;
    cut->pageHeader = all->pageHeader;
    cut->pageFooter = all->pageFooter;
    // Stands when the report has no more pages than asked for: the cut then holds all the bands.
    size_t end = all->bands.size();
    if (whole.pageCount() > pages)
        for (const reports::Placement& p : whole.page(pages).placements)
            if (p.band != &all->pageHeader && p.band != &all->pageFooter) {
                // Pages count from 0, so page(pages) is the first one after the cut: for 2,000
                // pages the 2,001st. Its first band that is neither header nor footer is where the
                // cut ends. The subtraction gives an index because placements point into the
                // stream's own vector of bands.
                end = size_t(p.band - all->bands.data());
                break;
            }
    cut->bands.assign(all->bands.begin(), all->bands.begin() + std::ptrdiff_t(end));
    return cut;
}

// `peak` began before the stream was made, which the case's memory holds.
void layOutAndWrite(benchmark::State& state, const bench::CasePeak& peak,
                    const std::shared_ptr<const reports::BandStream>& all)
{
    // Made before the loop, so neither the layout of the whole report nor the copying of the bands
    // is timed.
    const auto cut = firstPages(all, kCutPages);
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        // Laid out anew in each iteration: the time is that of the layout and the writing
        // together.
        const reports::BandLayout layout(cut);
        pages = layout.pageCount();
        if (!reports::writePdf(layout, dir.filePath(QStringLiteral("rapport.pdf"))))
            state.SkipWithError("the PDF was not written");
    }
    state.counters["pages"] = pages;
    // This kind of counter is multiplied by the iterations and divided by the time, so it gives
    // pages per second whatever their number: 2,000 pages in one iteration of 4 seconds make 500.
    state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
    // Tells how long the uncut report is, beside the pages written. The extra layout comes after
    // the loop and does not count in the time.
    state.counters["all pages"] = reports::BandLayout(all).pageCount();
    peak.report(state);
}

void OverviewLayoutAndPdf(benchmark::State& state)
{
    auto c = stock().context();
    const bench::CasePeak peak;
    // The stream is made while the arguments are evaluated, after the peak began and before the
    // timed loop.
    layOutAndWrite(state, peak, overviewStream(c->data()));
}
// Wall-clock time is used, also for the pages per second, so waiting for the disk counts and not
// just the processor's work.
BENCHMARK(OverviewLayoutAndPdf)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(eira::bench::iterations(1))
    ->UseRealTime();

// The rows the tenants report reads, by the same keyed reads, and nothing made of them.
qint64 bareTenantReads(data::DataLayer& l)
{
    // Counts tenants, properties and conditions that are found, at the same places as
    // PlainReads::tenants.
    qint64 read = 0;
    data::RowSet leases;
    leases.key = L_A::LEIEAVTALE_KEY1;
    // The values come back in the order of the fields named, and the loop below relies on it: 0 is
    // the tenant, 1 the year and 2 the lease's number.
    const auto found = eira::bench::readValue(
        l.file(Tables::Leieavtale)
            .rows(leases, {L_A::LEIETAKER_NR, L_A::AAR, L_A::AVTALE_NR, L_A::AVTALE_STATUS, L_A::AVTALEDATO,
                           L_A::SLUTTDATO, L_A::SLUTTDATO_AVTALE, L_A::AVTALETEKST}));
    for (const QVariantList& lease : found) {
        read += l.file(Tables::Leietakere).find(L_T::LEIETAKER_KEY, {lease[0]}).has_value();
        data::RowSet objects;
        objects.key = L_B::LEIEAVTALE_BYGNING_KEY;
        objects.range = {lease[1], lease[2]};
        eira::bench::mustRead(l.file(Tables::Leieavtale_bygning).each(objects, [&](const data::Record& o) {
            const auto b = l.file(Tables::Bygning).find(BYG::BYGNING_KEY1, {o.value(L_B::BYGNING_NR)});
            // Returning true goes on to the next object. One without a building has no property or
            // conditions to read and adds nothing.
            if (!b)
                return true;
            // The building's number is handed over whole here, where the plain statement needs it
            // cut into five parts.
            read += l.file(Tables::Eiendom).find(EIE::EIENDOM_KEY, {b->value(BYG::GAB_NR)}).has_value();
            data::RowSet conditions;
            conditions.key = TIS::TILSTAND_KEY3;
            conditions.range = {b->value(BYG::BYGNING_NR)};
            eira::bench::mustRead(l.file(Tables::Tilstand).each(conditions, [&](const data::Record&) {
                ++read;
                return true;
            }));
            return true;
        }));
    }
    return read;
}

void TenantsBareKeyedReads(benchmark::State& state)
{
    auto c = stock().context();
    qint64 read = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(read = bareTenantReads(c->data()));
    state.counters["rows"] = double(read);
}
BENCHMARK(TenantsBareKeyedReads)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(3));

void TenantsPlainReads(benchmark::State& state)
{
    // As for the overview, the statements are prepared outside the timing; the ones that only
    // overview() uses are prepared too, but not run.
    PlainReads plain(stock().database());
    qint64 read = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(read = plain.tenants());
    state.counters["rows"] = double(read);
}
BENCHMARK(TenantsPlainReads)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(3));

std::shared_ptr<const reports::BandStream> tenantsStream(data::DataLayer& l)
{
    const reports::ReportDesign design = reports::tenantBuildingsDesign();
    reports::ReportRun run(design);
    reports::TenantBuildingsSelection s;
    s.currentYear = QDate::currentDate().year();
    // With the conditions left out, the report would read less than the bare reads it is compared
    // with.
    s.conditions = true;
    reports::TenantBuildingsFeed feed(l, s);
    auto stream = run.run([&feed] { return feed.next(); });
    return std::make_shared<const reports::BandStream>(std::move(*stream));
}

void TenantsBandStream(benchmark::State& state)
{
    auto c = stock().context();
    const bench::CasePeak peak;
    size_t bands = 0;
    for (auto _ : state)
        bands = tenantsStream(c->data())->bands.size();
    state.counters["bands"] = double(bands);
    peak.report(state);
}
BENCHMARK(TenantsBandStream)->Unit(benchmark::kMillisecond)->Iterations(eira::bench::iterations(3));

void TenantsLayoutAndPdf(benchmark::State& state)
{
    auto c = stock().context();
    const bench::CasePeak peak;
    // The stream is made before the loop here too, so the time covers only the layout and the PDF
    // of the first pages.
    layOutAndWrite(state, peak, tenantsStream(c->data()));
}
BENCHMARK(TenantsLayoutAndPdf)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(eira::bench::iterations(1))
    ->UseRealTime();

} // namespace
