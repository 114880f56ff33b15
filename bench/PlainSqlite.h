#pragma once

// The yardsticks' own connection: plain SQLite over a dataset's file, with nothing of the program's data
// layer but its key collations, so that a statement can compare texts as the keys do and walk the very
// indexes the program walks. A statement whose plan does not take the index it is written for stops the
// run: a yardstick that scans where the program seeks measures nothing.
#include "data/catalogue/Catalogue.h"
#include "data/catalogue/Handles.h"
#include "data/sqlite/Collation.h"
#include "data/sqlite/Connection.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <sqlite3.h>

#include <concepts>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace eira::bench {

// A failed statement ends a plain program's run with the engine's words.
[[noreturn]] inline void failed(sqlite3* db)
{
    throw std::runtime_error(sqlite3_errmsg(db));
}

// One step of a statement: true on a row, false at its end.
inline bool stepped(sqlite3_stmt* st)
{
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        failed(sqlite3_db_handle(st));
    return false;
}

// A write stepped, its statement then ready for the next values.
inline void written(sqlite3_stmt* st)
{
    stepped(st);
    sqlite3_reset(st);
}

// The bytes stay where they are until the statement has stepped.
inline void bindText(sqlite3_stmt* st, int index, std::string_view bytes)
{
    sqlite3_bind_text(st, index, bytes.data(), int(bytes.size()), SQLITE_STATIC);
}
// (A QByteArray's own overload only: a C string goes to the one above.)
template <std::same_as<QByteArray> Bytes> void bindText(sqlite3_stmt* st, int index, const Bytes& bytes)
{
    bindText(st, index, std::string_view(bytes.constData(), size_t(bytes.size())));
}

// A prepared statement of a plain program, finalized when it goes (before the connection it was
// prepared on, when declared after it).
class PlainStatement {
public:
    PlainStatement() = default;
    PlainStatement(sqlite3_stmt* st) : st_(st) {}
    PlainStatement(PlainStatement&& other) noexcept : st_(std::exchange(other.st_, nullptr)) {}
    PlainStatement& operator=(PlainStatement&& other) noexcept
    {
        std::swap(st_, other.st_);
        return *this;
    }
    ~PlainStatement() { sqlite3_finalize(st_); }
    operator sqlite3_stmt*() const { return st_; }

private:
    sqlite3_stmt* st_ = nullptr;
};

class PlainSqlite {
public:
    explicit PlainSqlite(const QString& file)
    {
        // One thread, and a cache as large as the program's: a yardstick that locks for every value it
        // reads, or reads its pages again from the file, measures the engine's settings, not the work.
        if (sqlite3_open_v2(file.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK ||
            data::sqlite::registerCollations(db_) != SQLITE_OK)
            qFatal("%s", sqlite3_errmsg(db_));
        exec(QStringLiteral("PRAGMA cache_size=-%1")
                 .arg(data::sqlite::Connection::kCacheKilobytes)
                 .toUtf8()
                 .constData());
        // Writes wait for the disk as the program's do, or not at all when the program's do not.
        exec(data::sqlite::Connection::syncedWrites() ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
    }
    ~PlainSqlite() { sqlite3_close(db_); }
    PlainSqlite(const PlainSqlite&) = delete;
    PlainSqlite& operator=(const PlainSqlite&) = delete;

    sqlite3* handle() const { return db_; }

    // A prepared statement, finalized with the connection's end by the caller; each index named must
    // appear in its plan.
    sqlite3_stmt* prepare(const QString& sql, std::initializer_list<const char*> indexes = {})
    {
        return prepare(sql.toUtf8().constData(), indexes);
    }
    sqlite3_stmt* prepare(const char* sql, std::initializer_list<const char*> indexes = {})
    {
        for (const char* index : indexes)
            requireIndex(sql, index);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sqlite3_errmsg(db_), sql);
        return st;
    }

    // The condition of an index of the program on the rows it holds (an optional key leaves out the rows
    // whose key is blank), for a statement that is to walk it; "1" for an index of every row.
    // With `alias` each of its columns is named as the alias's.
    QString filterOf(const char* index, const QString& alias = {})
    {
        sqlite3_stmt* st = prepare("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?1");
        sqlite3_bind_text(st, 1, index, -1, SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_ROW)
            qFatal("no index %s", index);
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        const qsizetype where = text.indexOf(QStringLiteral(" WHERE "));
        if (where < 0)
            return QStringLiteral("1");
        QString filter = text.mid(where + 7);
        if (!alias.isEmpty())
            filter.replace(QRegularExpression(QStringLiteral("(\"\\w+\")")), alias + QStringLiteral(".\\1"));
        return QLatin1Char('(') + filter + QLatin1Char(')');
    }

    void exec(const char* sql)
    {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK)
            qFatal("%s: %s", message, sql);
    }

    // A row's texts as one upper-cased text, in which a plain statement looks for a filter word as the
    // program's free text does: every text field and memo, each element of an array, upper-cased as the
    // keys are. Joined without the program's padding, which only a word across two fields would tell.
    static QString textImage(data::TableRef table, const QString& alias = {})
    {
        return image(table, alias, true);
    }

    // A filter word bound to each statement's first parameter as the rows' stored text index is searched
    // for it: upper-cased, one phrase.
    static void bindPhrase(std::initializer_list<sqlite3_stmt*> statements, const char* word)
    {
        const QByteArray phrase = QByteArray("\"") + QByteArray(word).toUpper() + QByteArray("\"");
        for (sqlite3_stmt* st : statements)
            sqlite3_bind_text(st, 1, phrase.constData(), int(phrase.size()), SQLITE_TRANSIENT);
    }
    // The same phrase looked for in the index's column of the record's fields alone, as a list's free text
    // looks for it: a word without blanks is found there exactly where the list's test finds it.
    static void bindFieldsPhrase(std::initializer_list<sqlite3_stmt*> statements, const char* word)
    {
        const QByteArray phrase = QByteArray("tekst : \"") + QByteArray(word).toUpper() + QByteArray("\"");
        for (sqlite3_stmt* st : statements)
            sqlite3_bind_text(st, 1, phrase.constData(), int(phrase.size()), SQLITE_TRANSIENT);
    }

    // A set of values bound to a statement's parameter as one JSON array, for `IN (SELECT value FROM
    // json_each(?))`: the values a report's rows named, read in one statement.
    static void bindAmong(sqlite3_stmt* st, int parameter, const QSet<QString>& values)
    {
        QJsonArray among;
        for (const QString& v : values)
            among.append(v);
        const QByteArray json = QJsonDocument(among).toJson(QJsonDocument::Compact);
        sqlite3_bind_text(st, parameter, json.constData(), int(json.size()), SQLITE_TRANSIENT);
    }

    // A text column as a QString without its trailing blanks, as a record gives its text.
    static QString text(sqlite3_stmt* st, int column)
    {
        const char* bytes = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
        int size = sqlite3_column_bytes(st, column);
        while (size > 0 && bytes[size - 1] == ' ')
            --size;
        return QString::fromUtf8(bytes, size);
    }

    using Value = std::variant<std::monostate, sqlite3_int64, double, std::string>;
    using Rows = std::vector<std::vector<Value>>;

    // A value read from one row bound to a statement that reads by it, as it was read.
    static void bindValue(sqlite3_stmt* st, int parameter, const Value& v)
    {
        if (const auto* text = std::get_if<std::string>(&v))
            sqlite3_bind_text(st, parameter, text->data(), int(text->size()), SQLITE_TRANSIENT);
        else if (const auto* whole = std::get_if<sqlite3_int64>(&v))
            sqlite3_bind_int64(st, parameter, *whole);
        else if (const auto* real = std::get_if<double>(&v))
            sqlite3_bind_double(st, parameter, *real);
        else
            sqlite3_bind_null(st, parameter);
    }

    // Steps a statement to its end and resets it, copying every column of each row into plain values as
    // a plain program that loads its records does; gives the number of rows, and the rows to `kept`. A
    // step that fails ends the run: its rows are not all there.
    static int copyRows(sqlite3_stmt* st, Rows* kept = nullptr)
    {
        Rows rows;
        const int columns = sqlite3_column_count(st);
        while (stepped(st)) {
            std::vector<Value>& row = rows.emplace_back();
            row.reserve(size_t(columns));
            for (int c = 0; c < columns; ++c) {
                sqlite3_value* v = sqlite3_column_value(st, c);
                switch (sqlite3_value_type(v)) {
                case SQLITE_INTEGER:
                    row.emplace_back(sqlite3_value_int64(v));
                    break;
                case SQLITE_FLOAT:
                    row.emplace_back(sqlite3_value_double(v));
                    break;
                case SQLITE_NULL:
                    row.emplace_back();
                    break;
                default:
                    row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                                 size_t(sqlite3_value_bytes(v))));
                    break;
                }
            }
        }
        sqlite3_reset(st);
        const int count = int(rows.size());
        if (kept)
            *kept = std::move(rows);
        return count;
    }

private:
    static QString image(data::TableRef table, const QString& alias, bool memos)
    {
        QStringList texts;
        for (const data::FieldDef& f : data::Catalogue::instance().table(table.id).fields)
            if (f.isText() && !f.isGroup() && (memos || f.type != data::FieldType::Memo))
                for (int e = 0; e < f.dim; ++e)
                    texts << alias + (f.dim == 1 ? f.name : QStringLiteral("%1_%2").arg(f.name).arg(e + 1));
        return QStringLiteral("%1(%2)").arg(QLatin1String(data::sqlite::kUpper),
                                            texts.join(QStringLiteral(" || ")));
    }

    void requireIndex(const char* sql, const char* index)
    {
        sqlite3_stmt* plan = nullptr;
        const QByteArray explain = QByteArray("EXPLAIN QUERY PLAN ") + sql;
        if (sqlite3_prepare_v2(db_, explain.constData(), -1, &plan, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sqlite3_errmsg(db_), sql);
        bool found = false;
        while (sqlite3_step(plan) == SQLITE_ROW)
            found = found || QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)))
                                 .contains(QByteArray("INDEX ") + index);
        sqlite3_finalize(plan);
        if (!found)
            qFatal("the yardstick does not use the index %s: %s", index, sql);
    }

    sqlite3* db_ = nullptr;
};

} // namespace eira::bench
