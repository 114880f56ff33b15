/*
 * Drives Environment, Connection and Statement through the driver manager against a SQLite file
 * with a small table T. A test opens a Connection on the environment, from a data source name or
 * straight from a file, runs a Statement or prepares, binds and executes it, then fetches row by
 * row and reads columns numbered from 1. Other tests cover what is refused, cancelled or failed
 * and the text left in error(). The last test checks only how connection strings are built and
 * needs no driver.
 */
#include "reports/core/Odbc.h"

#include "platform/core/DayNumber.h"
#include "tests/reports_core/GabSourceFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

using namespace eira::reports::odbc;
using eira::test::GabDataSource;
using eira::test::GabSourceFile;

namespace {

// Through the driver manager and the SQLite ODBC driver, to a file made here.
class OdbcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!GabDataSource::instance().isValid())
            GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
        file = std::make_unique<GabSourceFile>(GabDataSource::instance().databasePath());
        // Three rows for three needs: all columns filled, all NULL, and a text with a quote and a
        // semicolon. The first test counts on this order, and the one with bound parameters on NR
        // 3 of the last row.
        file->exec(QStringLiteral("CREATE TABLE T (NAVN TEXT, NR INTEGER, AREAL REAL, DATO TIMESTAMP)"));
        file->exec(QStringLiteral("INSERT INTO T VALUES ('Øvre Ålesund', 12, 1.5, '2001-05-17 00:00:00')"));
        file->exec(QStringLiteral("INSERT INTO T VALUES (NULL, NULL, NULL, NULL)"));
        file->exec(QStringLiteral("INSERT INTO T VALUES ('O''Hara; DROP TABLE T', 3, 0, NULL)"));
    }

    // The data source is set up before the driver manager is first asked.
    bool sourceReady = GabDataSource::instance().isValid();
    // Members are initialised in the order they are declared, so environment must stay below
    // sourceReady.
    Environment environment;
    std::unique_ptr<GabSourceFile> file;
};

TEST_F(OdbcTest, ReadsWideTextsNumbersAndDaysWithNullAsBlankOrZero)
{
    ASSERT_TRUE(GabDataSource::instance().isValid());
    EXPECT_TRUE(environment.dataSources().contains(QStringLiteral("MS Access-database")));
    Connection c(environment, QStringLiteral("MS Access-database"));
    ASSERT_TRUE(c.open(Connection::forDataSource(QStringLiteral("MS Access-database"))))
        << c.error().text.toStdString();
    Statement s(c);
    ASSERT_TRUE(s.run(QStringLiteral("SELECT NAVN, NR, AREAL, DATO FROM T ORDER BY rowid")))
        << s.error().text.toStdString();
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.text(1), QStringLiteral("Øvre Ålesund"));
    EXPECT_EQ(s.integer(2), 12);
    EXPECT_DOUBLE_EQ(s.real(3), 1.5);
    EXPECT_EQ(s.day(4), eira::platform::dayNumber(QDate(2001, 5, 17)));
    ASSERT_TRUE(s.fetch());
    // An empty and a null QString compare equal, so this accepts either for NULL.
    EXPECT_EQ(s.text(1), QString());
    EXPECT_EQ(s.integer(2), 0);
    EXPECT_EQ(s.real(3), 0.0);
    EXPECT_EQ(s.day(4), 0);
    ASSERT_TRUE(s.fetch());
    // The end of the rows and a failed statement both make fetch give false; error() tells them
    // apart.
    EXPECT_FALSE(s.fetch());
    EXPECT_FALSE(s.error());
}

// A text longer than the read buffer comes whole.
TEST_F(OdbcTest, ReadsLongTextsWhole)
{
    // The three letters outside ASCII stand at the end, where a lost or split last piece would
    // show.
    const QString longText = QString(700, QLatin1Char('x')) + QStringLiteral("æøå");
    file->exec(QStringLiteral("CREATE TABLE L (V TEXT)"));
    file->exec(QStringLiteral("INSERT INTO L VALUES ('%1')").arg(longText));
    Connection c(environment, QStringLiteral("MS Access-database"));
    ASSERT_TRUE(c.open(Connection::forDataSource(QStringLiteral("MS Access-database"))));
    Statement s(c);
    ASSERT_TRUE(s.run(QStringLiteral("SELECT V FROM L")));
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.text(1), longText);
}

// A long value is read no further than it is wanted, and its read can be stopped between pieces.
TEST_F(OdbcTest, ALongTextStopsAtItsWidthAndHearsACancel)
{
    file->exec(QStringLiteral("CREATE TABLE L (V TEXT, W TEXT)"));
    // SQLite's printf builds the two million letters, which keeps the statement itself short; with
    // the three last ones the value has 2000003 characters.
    file->exec(QStringLiteral("INSERT INTO L VALUES (printf('%.*c', 2000000, 'x') || 'æøå', 'neste')"));
    Connection c(environment, QStringLiteral("MS Access-database"));
    ASSERT_TRUE(c.open(Connection::forDataSource(QStringLiteral("MS Access-database"))));
    {
        Statement s(c);
        ASSERT_TRUE(s.run(QStringLiteral("SELECT V, W FROM L")));
        ASSERT_TRUE(s.fetch());
        EXPECT_EQ(s.text(1, 30), QString(30, QLatin1Char('x')));
        EXPECT_EQ(s.text(2), QStringLiteral("neste")); // the rest of the long one passed over
        EXPECT_FALSE(s.error());
    }
    {
        Statement s(c);
        ASSERT_TRUE(s.run(QStringLiteral("SELECT V FROM L")));
        ASSERT_TRUE(s.fetch());
        const QString whole = s.text(1);
        EXPECT_EQ(whole.size(), 2000003);
        EXPECT_TRUE(whole.endsWith(QStringLiteral("xæøå")));
    }
    {
        Statement s(c);
        int asked = 0;
        // The first question is answered with yes. As run and fetch succeed and asked ends at 1,
        // the question comes while the long text is read, and reading stops there.
        s.setInterrupt([&asked] { return ++asked > 0; });
        ASSERT_TRUE(s.run(QStringLiteral("SELECT V FROM L")));
        ASSERT_TRUE(s.fetch());
        s.text(1);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(s.interrupted());
        EXPECT_TRUE(s.error().text.contains(QStringLiteral("avbrutt"))) << s.error().text.toStdString();
    }
}

// A pipe or a directory named as the database file never reaches the driver, which would wait on it.
TEST_F(OdbcTest, AFileThatIsNotARegularFileIsRefusedBeforeTheDriverOpensIt)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("gab.mdb"));
    // The pipe has the name of an ordinary database file, so only the kind of file can give it
    // away.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, dir.path()}) {
        Connection c(environment, path);
        EXPECT_FALSE(c.openFile(eira::test::sqliteOdbcDriver(), path, QStringLiteral("Database")))
            << path.toStdString();
        EXPECT_TRUE(c.error().text.contains(QStringLiteral("ikke en vanlig fil")))
            << c.error().text.toStdString();
        EXPECT_FALSE(c.isOpen());
    }
    // The same call on a regular file must succeed, which shows that the refusals above come from
    // the kind of file. The path is taken before file is reset, as the object is gone afterwards.
    const QString real = file->path();
    file.reset();
    Connection c(environment, real);
    EXPECT_TRUE(c.openFile(eira::test::sqliteOdbcDriver(), real, QStringLiteral("Database")))
        << c.error().text.toStdString();
}

// What a user typed reaches the driver as a value, never as statement text.
TEST_F(OdbcTest, BoundParametersAreValuesNotStatementText)
{
    Connection c(environment, QStringLiteral("MS Access-database"));
    ASSERT_TRUE(c.open(Connection::forDataSource(QStringLiteral("MS Access-database"))));
    Statement s(c);
    ASSERT_TRUE(s.prepare(QStringLiteral("SELECT NR FROM T WHERE NAVN = ? OR NR = ?")));
    s.bind(1, QStringLiteral("O'Hara; DROP TABLE T"));
    // No row has NR -1, so the row found can only come from the text comparison.
    s.bind(2, qint64(-1));
    ASSERT_TRUE(s.execute()) << s.error().text.toStdString();
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.integer(1), 3);
    EXPECT_FALSE(s.fetch());

    // Three rows still in T show that the DROP TABLE inside the value was not run.
    Statement count(c);
    ASSERT_TRUE(count.run(QStringLiteral("SELECT COUNT(*) FROM T")));
    ASSERT_TRUE(count.fetch());
    EXPECT_EQ(count.integer(1), 3);
}

TEST_F(OdbcTest, FailuresNameTheSourceAndCarryTheDriversText)
{
    Connection missing(environment, QStringLiteral("Finnes ikke"));
    EXPECT_FALSE(missing.open(Connection::forDataSource(QStringLiteral("Finnes ikke"))));
    EXPECT_TRUE(
        missing.error().text.startsWith(QStringLiteral("Kan ikke koble til datakilden «Finnes ikke».")))
        << missing.error().text.toStdString();
    // IM002 is the driver manager's state for a data source name it does not find, so the failure
    // comes before a driver is reached.
    EXPECT_EQ(missing.error().state, QStringLiteral("IM002"));
    EXPECT_FALSE(missing.error().driver.isEmpty());

    Connection c(environment, QStringLiteral("MS Access-database"));
    ASSERT_TRUE(c.open(Connection::forDataSource(QStringLiteral("MS Access-database"))));
    Statement s(c);
    EXPECT_FALSE(s.run(QStringLiteral("SELECT A FROM TBOL")));
    EXPECT_TRUE(s.error().text.contains(QStringLiteral("datakilden «MS Access-database»")))
        << s.error().text.toStdString();
    EXPECT_TRUE(s.error().text.contains(QStringLiteral("TBOL")));
    EXPECT_FALSE(s.error().driver.isEmpty());
    // A statement that failed has no rows, and fetching from it answers false.
    EXPECT_FALSE(s.fetch());
}

// A file chosen by the user is reached without a configured data source, by the driver's library.
TEST_F(OdbcTest, ConnectsToAFileWithoutADataSource)
{
    const QString path = file->path();
    // The test's own hold on the database ends here, before the driver opens the file by its path.
    file.reset();
    Connection c(environment, path);
    // The SQLite driver takes the path under the keyword Database; without the third argument
    // forFile uses DBQ, as the last test shows.
    ASSERT_TRUE(c.open(Connection::forFile(eira::test::sqliteOdbcDriver(), path, QStringLiteral("Database"))))
        << c.error().text.toStdString();
    Statement s(c);
    ASSERT_TRUE(s.run(QStringLiteral("SELECT COUNT(*) FROM T")));
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.integer(1), 3);
}

// Braces are added for an empty value, a leading blank, a semicolon or a closing brace; a blank
// inside does not need them. A closing brace within is doubled, so b}c becomes {b}}c}.
TEST(OdbcConnectionTextTest, BracesValuesThatWouldEndOrOpenOne)
{
    const struct {
        QString value, text;
    } cases[] = {
        {QStringLiteral("GAB"), QStringLiteral("GAB")},
        {QStringLiteral("MS Access-database"), QStringLiteral("MS Access-database")},
        {QStringLiteral(" lead"), QStringLiteral("{ lead}")},
        {QStringLiteral("a;DRIVER=x"), QStringLiteral("{a;DRIVER=x}")},
        {QStringLiteral("b}c"), QStringLiteral("{b}}c}")},
        {QString(), QStringLiteral("{}")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Connection::braced(c.value), c.text) << c.value.toStdString();
    EXPECT_EQ(Connection::forFile(QStringLiteral("MDBTools"), QStringLiteral("/srv/gab;x.mdb")),
              QStringLiteral("DRIVER=MDBTools;DBQ={/srv/gab;x.mdb};"));
}

} // namespace
