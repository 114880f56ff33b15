#pragma once

#include "data/FileManager.h"
#include "data/TableSql.h"
#include "data/sqlite/Collation.h"

#include <sqlite3.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

namespace eira::test {

// Another station's write to a row of a file, made as the program makes one (the row's version moved on,
// the text index kept by the file's own triggers) on a connection of its own that the program knows nothing
// of. False when no row was written.
class OtherStation {
public:
    explicit OtherStation(const data::FileManager& file) : sql_(file.table(), QStringLiteral("main"))
    {
        const QByteArray path = QFile::encodeName(file.described().file);
        if (sqlite3_open_v2(path.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            data::sqlite::registerCollations(db_);
            sqlite3_busy_timeout(db_, 2000);
        }
    }
    ~OtherStation() { sqlite3_close(db_); }
    OtherStation(const OtherStation&) = delete;
    OtherStation& operator=(const OtherStation&) = delete;

    // Changes one plain field of the row at a place.
    bool change(qint64 position, int field, const QVariant& value)
    {
        return run(QStringLiteral("UPDATE %1 SET %2 = ?, _ver = _ver + 1 WHERE _rid = ?")
                       .arg(sql_.qualified(), sql_.column(field)),
                   value, position);
    }
    // Changes one plain field of the row at a place as a station that read it at `version` stores it: not at
    // all when the row has moved on since.
    bool changeAsRead(qint64 position, qint64 version, int field, const QVariant& value)
    {
        return run(QStringLiteral("UPDATE %1 SET %2 = ?, _ver = _ver + 1 WHERE _rid = ? AND _ver = %3")
                       .arg(sql_.qualified(), sql_.column(field))
                       .arg(version),
                   value, position);
    }
    // Adds a row as a plain insert stores one (the shell's): the fields given, every other its column's
    // default. Its place; 0 when none was added.
    qint64 add(const std::vector<std::pair<int, QVariant>>& values)
    {
        QStringList columns, marks;
        for (const auto& [field, value] : values) {
            columns << sql_.column(field);
            marks << QStringLiteral("?");
        }
        sqlite3_stmt* st = nullptr;
        const QByteArray statement =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(sql_.qualified(), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
                .toUtf8();
        if (sqlite3_prepare_v2(db_, statement.constData(), -1, &st, nullptr) != SQLITE_OK)
            return 0;
        int at = 1;
        for (const auto& [field, value] : values)
            bind(st, at++, value);
        const bool done = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_finalize(st);
        return done ? sqlite3_last_insert_rowid(db_) : 0;
    }
    // Writes into the version of the row at a place what is no whole number (a text, a REAL, a blob), as a
    // hand with the shell can; a whole number puts it right again.
    bool setVersion(qint64 position, const QVariant& version)
    {
        return run(QStringLiteral("UPDATE %1 SET _ver = ? WHERE _rid = ?").arg(sql_.qualified()), version,
                   position);
    }
    // Deletes the row at a place.
    bool remove(qint64 position)
    {
        return run(QStringLiteral("DELETE FROM %1 WHERE _rid = ?").arg(sql_.qualified()), {}, position);
    }
    // Deletes the row at a place, kept aside by this station to be put back by restore(): a walk of many
    // windows over the same rows goes on with it.
    bool removeKept(qint64 position)
    {
        sqlite3_exec(db_, "DROP TABLE IF EXISTS temp.kept_row", nullptr, nullptr, nullptr);
        const QByteArray keep =
            QStringLiteral("CREATE TEMP TABLE kept_row AS SELECT * FROM %1 WHERE _rid = %2")
                .arg(sql_.qualified())
                .arg(position)
                .toUtf8();
        return sqlite3_exec(db_, keep.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
               remove(position);
    }
    // From now on the file refuses, in every station's write, to store `value` over a row's text field, as a
    // full disk or a check of the file's own would refuse it; a new row with it is taken, and refused as it
    // is written over.
    bool refuseStoring(int field, const QString& value)
    {
        const QString column = sql_.column(field);
        QString quoted = value;
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        const QByteArray trigger =
            QStringLiteral("CREATE TRIGGER refused_%1 BEFORE UPDATE ON %3 WHEN rtrim(NEW.%2) = '%4' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                .arg(field)
                .arg(column, sql_.qualified(), quoted)
                .toUtf8();
        return sqlite3_exec(db_, trigger.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // The row removeKept() deleted, stored anew as a plain insert stores a row (the shell's, or another
    // station's copy): at the next row id, which is its own where it was the last, with `field` set to
    // `value`.
    bool addKeptAnew(int field, const QString& value)
    {
        sqlite3_exec(db_, "UPDATE temp.kept_row SET _ver = 1", nullptr, nullptr, nullptr);
        QStringList columns;
        for (const QString& c : sql_.columnNames())
            columns << QLatin1Char('"') + c + QLatin1Char('"');
        const QString list = columns.join(QStringLiteral(", "));
        if (!run(QStringLiteral("UPDATE temp.kept_row SET %1 = ? WHERE _rid = ?").arg(sql_.column(field)),
                 value, keptPosition()))
            return false;
        const QByteArray put = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM temp.kept_row")
                                   .arg(sql_.qualified(), list)
                                   .toUtf8();
        return sqlite3_exec(db_, put.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
               sqlite3_changes(db_) == 1;
    }
    // The row removeKept() deleted, stored again at its place as it was.
    bool restore()
    {
        const QByteArray put =
            QStringLiteral("INSERT INTO %1 SELECT * FROM temp.kept_row").arg(sql_.qualified()).toUtf8();
        return sqlite3_exec(db_, put.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
               sqlite3_changes(db_) == 1;
    }

private:
    static void bind(sqlite3_stmt* st, int at, const QVariant& value)
    {
        if (value.typeId() == QMetaType::QString) {
            const QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text(st, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        } else if (value.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            sqlite3_bind_blob(st, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        } else if (value.typeId() == QMetaType::Double) {
            sqlite3_bind_double(st, at, value.toDouble());
        } else {
            sqlite3_bind_int64(st, at, value.toLongLong());
        }
    }
    qint64 keptPosition()
    {
        sqlite3_stmt* st = nullptr;
        qint64 at = 0;
        if (sqlite3_prepare_v2(db_, "SELECT _rid FROM temp.kept_row", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            at = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return at;
    }
    bool run(const QString& statement, const QVariant& value, qint64 position)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, statement.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return false;
        int at = 1;
        if (value.isValid())
            bind(st, at++, value);
        sqlite3_bind_int64(st, at, position);
        const bool done = sqlite3_step(st) == SQLITE_DONE && sqlite3_changes(db_) == 1;
        sqlite3_finalize(st);
        return done;
    }

    data::TableSql sql_;
    sqlite3* db_ = nullptr;
};

} // namespace eira::test
