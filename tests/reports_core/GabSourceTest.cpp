/*
 * Takes register rows from an ODBC database into an in-memory snapshot and on into a dataset, and
 * checks what comes out at both ends. Fixture tests write a GabBuilder snapshot to a database file
 * through GabSourceFile, open a connection to the data source that points at it, let readGabSource
 * fill a GabSnapshot, and in two cases hand that to importGab and look at the rows in a GabWorld.
 * The writer must be gone before the connection opens, which the inner blocks take care of.
 * Without a valid data source the fixture tests are skipped, and the export test runs just when an
 * environment variable names a file.
 */
#include "reports/core/GabSource.h"

#include "reports/core/GabImport.h"
#include "tests/reports_core/GabSourceFile.h"
#include "tests/reports_core/GabWorld.h"

#include <gtest/gtest.h>

using namespace eira::reports;
using eira::test::GabBuilder;
using eira::test::GabDataSource;
using eira::test::GabSourceFile;

namespace {

// The expected numbers in the tests below come from these rows, so a change here moves them.
// Building 17 stands in two parts, 0 and 1, both on property 1. Its floor H 1 is split over the
// parts with different letter case, 60 in part 0 and 20 in part 1, while K 1 stands in part 0
// alone.
GabBuilder sample()
{
    GabBuilder g;
    // Written out of order: the reader sorts by the keys.
    g.owner(QStringLiteral("20"), QStringLiteral("OLSEN PER  "), 5003)
        .owner(QStringLiteral("10"), QStringLiteral("ÅSEN KARI"), 150)
        .share(2, QStringLiteral("20"))
        .share(1, QStringLiteral("10"))
        .property(2, 13, 1)
        .property(1, 12, 1, 12, QStringLiteral("NEDRE GARD"), 1500)
        .address(7, QStringLiteral("STORGATA"), 12)
        .propertyAddress(1, 7)
        .building(1, 17, 0, 100, 7)
        .building(1, 17, 1, 20)
        .floor(17, 1, QStringLiteral("H"), 1, 20)
        .floor(17, 0, QStringLiteral("h"), 1, 60)
        .floor(17, 0, QStringLiteral("K"), 1, 40)
        .dwelling(17, 0, QStringLiteral("H"), 1, 1, 64);
    return g;
}

// Buildings with their parts summed, their area as net area too, and their floors as rooms.
GabImportSettings summingFloors()
{
    // The totals checked below rest on these options: with sumParts the floor rows of parts 0 and
    // 1 become one room, and with usableAsNet its sum can be read from NETTO_AREAL.
    GabImportSettings settings;
    settings.options.buildings = true;
    settings.options.sumParts = true;
    settings.options.usableAsNet = true;
    settings.options.floors = true;
    settings.ident = QStringLiteral("VAKTER");
    return settings;
}

class GabSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip raised in SetUp keeps the test body from running, so a machine without the driver
        // reports skipped tests and not failed ones.
        if (!GabDataSource::instance().isValid())
            GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    }
    // The data source is set up before the driver manager is first asked.
    bool sourceReady = GabDataSource::instance().isValid();
    // Must stay declared below sourceReady: members are initialised in the order they are
    // declared, and that alone puts the data source first.
    odbc::Environment environment;
};

TEST(GabSelectTest, OneFixedStatementPerTableFromTheCatalogue)
{
    // The order counts as well as the names: the read test compares the tables its callback was
    // given, in the order they came, with this same list.
    EXPECT_EQ(gabTableNames(),
              (QStringList{QStringLiteral("TPER"), QStringLiteral("TAND"), QStringLiteral("TEDM"),
                           QStringLiteral("TEAD"), QStringLiteral("TADR"), QStringLiteral("TGAT"),
                           QStringLiteral("TEBY"), QStringLiteral("TBYD"), QStringLiteral("TADB"),
                           QStringLiteral("TETG"), QStringLiteral("TBOL")}));
    EXPECT_EQ(gabSelect(QStringLiteral("TPER")),
              QStringLiteral("SELECT KPERITYP, KPERID, KPERNAVN, KPOSNR FROM TPER"));
    // The date of a timestamp is read from the timestamp's own column.
    EXPECT_TRUE(gabSelect(QStringLiteral("TBYD")).contains(QStringLiteral("KBYDTIBD, KBYDBATO")));
    // An unknown table gives an empty statement, so a caller can tell it from a real one before
    // anything is sent to the driver.
    EXPECT_EQ(gabSelect(QStringLiteral("NOE")), QString());
}

// The real path: the data source "MS Access-database" through the driver manager and an ODBC
// driver, read into memory, and imported.
TEST_F(GabSourceTest, ReadsTheElevenTablesThroughTheDataSourceAndImportsThem)
{
    {
        // The block destroys the writer before the connection below is opened.
        GabSourceFile file(GabDataSource::instance().databasePath());
        file.write(sample().s);
    }
    odbc::Connection c(environment, kGabDataSource);
    ASSERT_TRUE(c.open(odbc::Connection::forDataSource(kGabDataSource))) << c.error().text.toStdString();
    GabSnapshot s;
    QStringList seen;
    const GabReadOutcome read = readGabSource(c, s, [&](const QString& table, qint64) {
        seen << table;
        return true;
    });
    ASSERT_TRUE(read.ok) << read.failure.toStdString();
    // The callback may be given the same table more than once; with the repeats taken out, the
    // first appearance of each must follow the order of gabTableNames().
    seen.removeDuplicates();
    EXPECT_EQ(seen, gabTableNames());
    ASSERT_EQ(s.persons.size(), 2u);
    // Owner 20 was written first, so finding 10 here shows that the reader has sorted the rows.
    EXPECT_EQ(s.persons[0].kperid, QStringLiteral("10"));
    EXPECT_EQ(s.persons[0].kpernavn, QStringLiteral("ÅSEN KARI"));
    EXPECT_EQ(s.persons[1].kpernavn, QStringLiteral("OLSEN PER")); // without trailing blanks
    EXPECT_EQ(s.persons[1].kposnr, 5003);
    const GabProperty* p = s.property(1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->kedmsnr, 12);
    EXPECT_DOUBLE_EQ(p->kedmarea, 1500);
    EXPECT_EQ(p->kedmodatDate, eira::platform::dayNumber(QDate(1999, 3, 1)));
    // A row is one part of a building, so building 17 alone gives two.
    EXPECT_EQ(s.buildings.size(), 2u);
    EXPECT_EQ(s.buildings[0].kbydtibdDate, eira::platform::dayNumber(QDate(1965, 6, 1)));
    EXPECT_EQ(s.floors.size(), 3u);
    EXPECT_EQ(s.floorsOf(17, 0).size(), 2u);
    // The second order: type letter case aside, the parts together.
    const GabRange all = s.floorsByTypeOf(17);
    ASSERT_EQ(all.size(), 3u);
    // floorsByType holds positions in floors, and the range holds positions in floorsByType, hence
    // the double lookup. By type the rows are h (part 0), H (part 1) and K (part 0), so the two
    // that make one room stand side by side.
    EXPECT_EQ(s.floors[s.floorsByType[all.begin]].ketgtype, QStringLiteral("h"));
    EXPECT_EQ(s.floors[s.floorsByType[all.begin + 1]].ketgtype, QStringLiteral("H"));
    EXPECT_EQ(s.firstAddressOf(1), 7);
    // The builder gives address 7 the street number 7 * 10 = 70, under 301.
    EXPECT_EQ(s.street(301, 70)->kgatanvn, QStringLiteral("STORGATA"));

    eira::test::GabWorld w;
    const GabImportOutcome o = importGab(w.layer, s, summingFloors());
    ASSERT_TRUE(o.kept) << o.failure.toStdString();
    // The stored number is padded text: 301 with a leading zero, then 12, 1 and 12 pushed right
    // with blanks. The lookup compares the whole text, so every blank counts.
    const auto property = w.property(QStringLiteral("0301   12   1     12"));
    ASSERT_TRUE(property);
    // The register writes in capitals; the import keeps the first letter of a word and lowers the
    // rest, and for the owner this must also hold for a word that begins with Å.
    EXPECT_EQ(property->text(EIE::ADRESSE1), QStringLiteral("Storgata 12"));
    EXPECT_EQ(property->text(EIE::HJEMMELSINNEHAVER), QStringLiteral("Åsen Kari"));
    // The floor takes the type as its first row has it.
    EXPECT_EQ(w.roomNumbers(QStringLiteral("       17")),
              (QStringList{QStringLiteral("K 1"), QStringLiteral("h 1")}));
    // 60 from part 0 and 20 from part 1 make 80. The room is stored as "h 1" and still found by "H
    // 1", so the key lookup takes no notice of letter case.
    EXPECT_DOUBLE_EQ(w.room(QStringLiteral("       17"), QStringLiteral("H 1"))->real(ROM::NETTO_AREAL), 80);
    EXPECT_EQ(o.counts.properties, 2);
}

TEST_F(GabSourceTest, AMissingTableFailsTheReadNamingItByItsLabel)
{
    // Both tables stand at the end of the reading order, so earlier tables may have been read by
    // the time the failure comes.
    for (const char* left : {"TBOL", "TETG"}) {
        SCOPED_TRACE(left);
        {
            GabSourceFile file(GabDataSource::instance().databasePath(), {QString::fromLatin1(left)});
            file.write(sample().s = GabSnapshot{});
        }
        odbc::Connection c(environment, kGabDataSource);
        ASSERT_TRUE(c.open(odbc::Connection::forDataSource(kGabDataSource)));
        // Filled beforehand on purpose: a row count of 0 afterwards shows that a failed read also
        // empties what the caller's snapshot held.
        GabSnapshot s = sample().done();
        const GabReadOutcome read = readGabSource(c, s);
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.unopened, QStringLiteral("GAB_") + QString::fromLatin1(left));
        EXPECT_TRUE(read.failure.contains(QStringLiteral("«MS Access-database»")))
            << read.failure.toStdString();
        EXPECT_TRUE(read.failure.contains(QString::fromLatin1(left))) << "the driver's words";
        EXPECT_EQ(s.rowCount(), 0u);
    }
}

// A value held in another kind than its column's is named and never read as 0; a key that stands twice
// is named and its row imported once, so that the counts say what was written.
TEST_F(GabSourceTest, UnreadableValuesAndRepeatedKeysAreNamedAndNothingIsWrittenFromThem)
{
    {
        GabSourceFile file(GabDataSource::instance().databasePath());
        GabBuilder g = sample();
        // Two rows for the same floor, H 1 of building 18. The one of 40 is spoilt below, and the
        // floor must then be left out altogether; writing it with 30 would give a sum that is too
        // small.
        g.building(1, 18, 0, 70)
            .floor(18, 0, QStringLiteral("H"), 1, 30)
            .floor(18, 0, QStringLiteral("H"), 1, 40);
        file.write(g.s);
        // SQLite lets text stand in a column meant for numbers, which is how an unreadable value
        // gets into the file.
        file.exec(QStringLiteral("UPDATE TEDM SET KGRDNR = 'abc' WHERE KEDMNR = 2"));
        file.exec(QStringLiteral("UPDATE TBYD SET KBYDBATO = 'x12' WHERE KBYDNR = 17 AND KBYDLNR = 1"));
        // The digit 4 followed by the letter O: a conversion that stopped at the first bad
        // character would take it for 4.
        file.exec(QStringLiteral("UPDATE TETG SET KETGBATO = '4O' WHERE KBYDNR = 18 AND KETGBATO = 40"));
        file.exec(QStringLiteral("INSERT INTO TPER SELECT * FROM TPER WHERE KPERID = '10'"));
        file.exec(QStringLiteral("INSERT INTO TEDM SELECT * FROM TEDM WHERE KEDMNR = 1"));
        file.exec(QStringLiteral("INSERT INTO TBYD SELECT * FROM TBYD WHERE KBYDNR = 18"));
    }
    odbc::Connection c(environment, kGabDataSource);
    ASSERT_TRUE(c.open(odbc::Connection::forDataSource(kGabDataSource))) << c.error().text.toStdString();
    GabSnapshot s;
    const GabReadOutcome read = readGabSource(c, s);
    // Unreadable values and repeated keys do not fail the read; they are gathered in s.problems
    // and the other rows are kept.
    ASSERT_TRUE(read.ok) << read.failure.toStdString();
    QStringList problems;
    for (const GabSourceProblem& p : s.problems)
        problems << QStringLiteral("%1 %2 %3: %4").arg(p.table, p.key, p.column, p.reason);
    const QString unused = QStringLiteral("; raden er ikke brukt");
    const QString twice = QStringLiteral("står flere ganger i registeret; bare den første raden er brukt");
    // The unreadable values come first, in the order the tables are read, and then the repeated
    // keys in that same order. The key names the row as the register does, for example 301/17/1
    // for part 1 of building 17.
    EXPECT_EQ(problems,
              (QStringList{"GAB_TEDM 2 KGRDNR: «abc» kan ikke leses som et heltall" + unused,
                           "GAB_TBYD 301/17/1 KBYDBATO: «x12» kan ikke leses som et heltall" + unused,
                           "GAB_TETG 18/0/H/1 KETGBATO: «4O» kan ikke leses som et heltall" + unused,
                           "GAB_TPER F/10 KPERITYP/KPERID: " + twice, "GAB_TEDM 1 KEDMNR: " + twice,
                           "GAB_TBYD 301/18/0 KKOMNR/KBYDNR/KBYDLNR: " + twice}));
    EXPECT_EQ(s.persons.size(), 2u);
    // Of three rows for properties, number 2 is dropped for its value and the second number 1 as a
    // repeat.
    EXPECT_EQ(s.properties.size(), 1u);

    eira::test::GabWorld w;
    const GabImportOutcome o = importGab(w.layer, s, summingFloors());
    ASSERT_TRUE(o.kept) << o.failure.toStdString();
    // Written once each: the property of the owner read twice, and of the two buildings the one whose
    // area is known; the floor whose area is not known is not written either.
    EXPECT_EQ(o.counts.properties, 1);
    // Building 17 is left out even though its part 0 reads well: the area of part 1 is unknown,
    // and 100 alone would pass for the sum of both.
    EXPECT_EQ(o.counts.buildings, 1);
    EXPECT_EQ(w.rows(Tables::Eiendom).size(), 1u);
    EXPECT_EQ(w.buildingNumbers(), QStringList{QStringLiteral("       18")});
    EXPECT_DOUBLE_EQ(w.building(QStringLiteral("       18"))->real(BYG::BRK_AREAL), 70);
    EXPECT_EQ(w.roomNumbers(QStringLiteral("       18")), QStringList());
    EXPECT_EQ(o.counts.floors, 0);
    // The six problems of the read are carried over as refusals, and the summary line below gives
    // the same number.
    ASSERT_EQ(o.refused.size(), 6u);
    EXPECT_EQ(o.refused[0].table, QStringLiteral("GAB_TEDM"));
    EXPECT_EQ(o.refused[0].number, QStringLiteral("2"));
    EXPECT_EQ(o.refused[0].reason, "KGRDNR: «abc» kan ikke leses som et heltall" + unused);
    EXPECT_EQ(o.lines.line4, QStringLiteral("Avvist: 6"));
}

// An export of the real register, when one is at hand: EIRA_GAB_MDB names the .mdb file.
TEST(GabRealExportTest, ReadsAnAccessExportThroughMdbTools)
{
    const QString mdb = qEnvironmentVariable("EIRA_GAB_MDB");
    if (mdb.isEmpty())
        GTEST_SKIP() << "EIRA_GAB_MDB names no Access export of the GAB register; skipped";
    // This test does not use the fixture, so it needs an environment of its own and does not
    // depend on the SQLite driver.
    odbc::Environment environment;
    odbc::Connection c(environment, mdb);
    ASSERT_TRUE(c.open(odbc::Connection::forFile(QStringLiteral("MDBTools"), mdb)))
        << c.error().text.toStdString();
    GabSnapshot s;
    const GabReadOutcome read = readGabSource(c, s);
    ASSERT_TRUE(read.ok) << read.failure.toStdString();
    // What an export holds differs from file to file, so the test asks just for rows in two
    // tables.
    EXPECT_GT(s.persons.size(), 0u);
    EXPECT_GT(s.properties.size(), 0u);
}

} // namespace
