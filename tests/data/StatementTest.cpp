#include "data/sqlite/Statement.h"
#include "data/sqlite/Connection.h"

#include <QList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <vector>

using eira::data::sqlite::Connection;
using eira::data::sqlite::Statement;

// The engine reads a bound text where the statement keeps it: a row gets the text bound last to each place,
// whatever became of the QString it came from, an empty text stays a text, and a place left unbound after
// the statement has run holds nothing.
TEST(StatementTest, ARowGetsTheValuesBoundLastAndNothingWhereNoneWasBoundAgain)
{
    QTemporaryDir dir;
    Connection db(dir.filePath(QStringLiteral("t.db")), false, true);
    db.exec(QStringLiteral("CREATE TABLE t (a, b, c, d)"));
    Statement insert(db, QStringLiteral("INSERT INTO t VALUES (?1, ?2, ?3, ?4)"));
    insert.bindText(1, QStringLiteral("first ") + QString::number(1));
    insert.bindText(1, QStringLiteral("Blåbærsyltetøy ") + QString::number(2));
    insert.bindWhole(2, 7);
    insert.bindReal(3, 2.5);
    insert.bind(4, QVariant(QString()));
    insert.execute();
    insert.bind(1, QVariant(QStringLiteral("second")));
    insert.execute();
    EXPECT_THROW(insert.bindText(5, QStringLiteral("beyond")), eira::data::sqlite::SqliteError);

    Statement read(db, QStringLiteral("SELECT a, b, c, d, typeof(d) FROM t ORDER BY rowid"));
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.column(0).toString(), QStringLiteral("Blåbærsyltetøy 2"));
    EXPECT_EQ(read.columnInt(1), 7);
    EXPECT_EQ(read.column(2).toDouble(), 2.5);
    EXPECT_EQ(read.column(4).toString(), QStringLiteral("text"));
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.column(0).toString(), QStringLiteral("second"));
    for (int c = 1; c < 4; ++c)
        EXPECT_FALSE(read.column(c).isValid()) << c;
    EXPECT_FALSE(read.step());
}

// Each row gets the UTF-8 of its own text as QString::toUtf8() gives it (a surrogate without its pair as
// "?"), while the statement writes one text after another, a shorter after a longer, into the room it kept;
// bytes given as UTF-8 are stored as they are.
TEST(StatementTest, EachRowGetsTheBytesOfItsOwnTextWhateverWasBoundBefore)
{
    QTemporaryDir dir;
    Connection db(dir.filePath(QStringLiteral("t.db")), false, true);
    db.exec(QStringLiteral("CREATE TABLE t (a)"));
    Statement insert(db, QStringLiteral("INSERT INTO t VALUES (?1)"));
    const QList<QString> texts = {
        QStringLiteral("Husleie Periode 7, kapitalkostnad kr 10.000,00"),
        QStringLiteral("ab"),
        QString(),
        QStringLiteral("Blåbærsyltetøy"),
        QStringLiteral("abcdefgh") + QChar(0xe6) + QStringLiteral("ijklmnopqrstu"),
        QStringLiteral("abcdefghij") + QChar(0xd800) + QStringLiteral("klmnopqrstuvwxyz"),
        QStringLiteral("x") + QChar(0xdc00),
        QString(QChar(0xdc00)) + QChar(0xd800),
        QString::fromUcs4(U"\U0001F600 og \u20AC"),
        QString(1000, QLatin1Char('y')),
        QStringLiteral("z"),
    };
    std::vector<QByteArray> expected;
    for (const QString& text : texts) {
        insert.bindText(1, text);
        insert.execute();
        expected.push_back(text.toUtf8());
    }
    for (const QByteArray& bytes : {QByteArray("a\xC3(b"), QByteArray("ok"), QByteArray()}) {
        insert.bindUtf8(1, bytes.constData(), bytes.size());
        insert.execute();
        expected.push_back(bytes);
    }

    Statement read(db, QStringLiteral("SELECT CAST(a AS BLOB), typeof(a) FROM t ORDER BY rowid"));
    for (const QByteArray& bytes : expected) {
        ASSERT_TRUE(read.step());
        EXPECT_EQ(read.column(0).toByteArray(), bytes);
        EXPECT_EQ(read.column(1).toString(), QStringLiteral("text")) << bytes.constData();
    }
    EXPECT_FALSE(read.step());
}

// A text bound while the statement runs is refused, and the row read goes on with the text bound before.
TEST(StatementTest, ATextBoundWhileTheStatementRunsIsRefusedAndTheRowKeepsItsText)
{
    QTemporaryDir dir;
    Connection db(dir.filePath(QStringLiteral("t.db")), false, true);
    Statement select(db, QStringLiteral("SELECT ?1"));
    select.bindText(1, QStringLiteral("bound before ") + QString::number(1));
    ASSERT_TRUE(select.step());
    EXPECT_THROW(select.bindText(1, QStringLiteral("bound while running")), eira::data::sqlite::SqliteError);
    EXPECT_EQ(select.column(0).toString(), QStringLiteral("bound before 1"));
    select.reset();
}

// The free-text filter's upper-casing, which takes the letters of Latin-1 in their bytes, gives what the
// full upper-casing of the text gives: for Norwegian and other Latin letters, for the characters whose
// capitals lie elsewhere or that have none, and for bytes that are no UTF-8.
TEST(StatementTest, TheFilterUpperCasesAsTheFullUpperCasingDoes)
{
    QTemporaryDir dir;
    Connection db(dir.filePath(QStringLiteral("t.db")), false, true);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.handle(),
                                 "SELECT eira_upper(?1), eira_text(0, ?1), eira_holds(?2, 0, ?1), "
                                 "eira_holds(?2, 40, 'x', 0, ?1)",
                                 -1, &st, nullptr),
              SQLITE_OK);
    const char* const texts[] = {
        "blåbærsyltetøy",
        "ÆØÅ æøå Ææ",
        "äöü ÄÖÜ éèêëàáâãçñõ ýþ",
        "÷ × ª º ¿ ¡",
        "straße",
        "µm",
        "ÿ",
        "ǆ Ǳ ω ő",
        "\xC3",
        "a\xC3(b",
        "\x80"
        "b",
        "æ\xF0\x9F\x98\x80ø",
        "øst ß",
        "Tromsø 9020",
    };
    for (const char* text : texts) {
        const QByteArray expected = QString::fromUtf8(text).toUpper().toUtf8();
        sqlite3_bind_text(st, 1, text, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, expected.constData(), int(expected.size()), SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        const auto column = [&](int i) {
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)),
                              sqlite3_column_bytes(st, i));
        };
        EXPECT_EQ(column(0), expected) << text;
        EXPECT_EQ(column(1), expected) << text;
        EXPECT_EQ(sqlite3_column_int(st, 2), 1) << text;
        EXPECT_EQ(sqlite3_column_int(st, 3), 1) << text;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}
