#pragma once

// The yardsticks' own connection: plain SQLite over a dataset's file, with nothing of the program's data
// layer but its key collations, so that a statement can compare texts as the keys do and walk the very
// indexes the program walks. A statement whose plan does not take the index it is written for stops the
// run: a yardstick that scans where the program seeks measures nothing.
#include "data/sqlite/Collation.h"
#include "data/sqlite/Connection.h"

#include <QRegularExpression>
#include <QString>
#include <QtGlobal>

#include <sqlite3.h>

#include <initializer_list>

namespace eira::bench {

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

private:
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
