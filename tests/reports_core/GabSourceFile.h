/*
 * Writes a GAB snapshot into an SQLite file and sets up an ODBC data source that leads to such a
 * file, so that a reader can be run against real tables. GabDataSource writes the two settings
 * files in a temporary directory and points the environment at them, which has to happen before
 * the driver manager first reads its settings. A GabSourceFile made at its databasePath() is then
 * what the data source opens. The constructor of GabSourceFile creates the tables, and write()
 * fills them.
 */
#pragma once

#include "platform/core/DayNumber.h"
#include "reports/core/GabSource.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <dlfcn.h>

#include <cstdlib>
#include <stdexcept>

namespace eira::test {

// The SQLite ODBC driver's library, found by the build; empty when it is not installed.
inline QString sqliteOdbcDriver()
{
#ifdef EIRA_SQLITE_ODBC_DRIVER
    // The path was found when the program was built, so it is checked again at run time.
    const QString path = QStringLiteral(EIRA_SQLITE_ODBC_DRIVER);
    return QFile::exists(path) ? path : QString();
#else
    return {};
#endif
}

// A GAB register export as an SQLite file, with the eleven tables and the columns the import reads
// (and one it does not), filled from a snapshot.
class GabSourceFile {
public:
    explicit GabSourceFile(const QString& path, const QStringList& leaveOut = {}) : path_(path)
    {
        // An older file is removed first, since CREATE TABLE fails on a table that already exists.
        // Tables named in leaveOut are not created, which gives a source with tables missing;
        // writing rows for such a table throws.
        QFile::remove(path);
        if (sqlite3_open(QFile::encodeName(path).constData(), &db_) != SQLITE_OK)
            throw std::runtime_error("cannot create the GAB source file");
        // Table name and column list. The INSERT statements in write() name no columns, so the
        // order here must match the order of the values there.
        const char* tables[][2] = {
            {"TPER", "KPERITYP TEXT, KPERID TEXT, KPERNAVN TEXT, KPERADR TEXT, KPOSNR INTEGER"},
            {"TAND", "KEDMNR INTEGER, KANDNR INTEGER, KPERID TEXT, KPERITYP TEXT"},
            {"TEDM",
             "KEDMNR INTEGER, KKOMNR INTEGER, KGRDNR INTEGER, KEDMBNR INTEGER, KEDMFNR INTEGER, "
             "KEDMSNR INTEGER, KEDMTYP TEXT, KEDMBNVN TEXT, KEDMAREA REAL, KEDMTGL TEXT, KEDMODAT TIMESTAMP"},
            {"TEAD", "KEDMNR INTEGER, KADRANR INTEGER"},
            {"TADR", "KADRANR INTEGER, KKOMNR INTEGER, KGATANKO INTEGER, KADRNR INTEGER, KADRUNR TEXT"},
            {"TGAT", "KKOMNR INTEGER, KGATANKO INTEGER, KGATANVN TEXT"},
            {"TEBY", "KEDMNR INTEGER, KBYDNR INTEGER, KBYDLNR INTEGER"},
            {"TBYD", "KBYDNR INTEGER, KBYDLNR INTEGER, KKOMNR INTEGER, KBYDTYPE TEXT, KBYDTIBD TIMESTAMP, "
                     "KBYDBATO INTEGER"},
            {"TADB", "KBYDNR INTEGER, KBYDLNR INTEGER, KADRANR INTEGER"},
            {"TETG", "KBYDNR INTEGER, KBYDLNR INTEGER, KETGTYPE TEXT, KETGNR INTEGER, KETGBATO INTEGER"},
            {"TBOL", "KBYDNR INTEGER, KBYDLNR INTEGER, KETGTYPE TEXT, KETGNR INTEGER, KBOLNR INTEGER, "
                     "KBOLBARE INTEGER, KBOLANBR INTEGER, KBOLKJKO TEXT, KBOLOPPG INTEGER"},
        };
        for (const auto& t : tables)
            if (!leaveOut.contains(QLatin1String(t[0])))
                exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(t[0]), QLatin1String(t[1])));
    }
    ~GabSourceFile()
    {
        // SQLite does not close a connection that still has prepared statements, which is why
        // write() finalises its own at the end.
        if (db_)
            sqlite3_close(db_);
    }
    // The object owns the connection, and a copy would close it a second time.
    GabSourceFile(const GabSourceFile&) = delete;
    GabSourceFile& operator=(const GabSourceFile&) = delete;

    const QString& path() const { return path_; }

    void exec(const QString& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            // The message belongs to SQLite and is released on the next line, so it is copied
            // before the throw.
            const std::string text = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(text);
        }
    }

    // Writes every row of the snapshot, in one transaction.
    void write(const reports::GabSnapshot& s)
    {
        // Without a surrounding transaction SQLite would commit each row by itself, which is much
        // slower.
        exec(QStringLiteral("BEGIN"));
        // The address column gets a fixed text, as the snapshot rows are not asked for one.
        for (const auto& r : s.persons)
            insert("INSERT INTO TPER VALUES (?, ?, ?, 'Adresse', ?)", r.kperityp, r.kperid, r.kpernavn,
                   r.kposnr);
        // The person's id comes before the type here, the other way round than in TPER. The second
        // column is 1 in all rows.
        for (const auto& r : s.shares)
            insert("INSERT INTO TAND VALUES (?, 1, ?, ?)", r.kedmnr, r.kperid, r.kperityp);
        for (const auto& r : s.properties)
            insert("INSERT INTO TEDM VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", r.kedmnr, r.kkomnr, r.kgrdnr,
                   r.kedmbnr, r.kedmfnr, r.kedmsnr, r.kedmtyp, r.kedmbnvn, r.kedmarea, r.kedmtgl,
                   stamp(r.kedmodatDate));
        for (const auto& r : s.propertyAddresses)
            insert("INSERT INTO TEAD VALUES (?, ?)", r.kedmnr, r.kadranr);
        for (const auto& r : s.addresses)
            insert("INSERT INTO TADR VALUES (?, ?, ?, ?, ?)", r.kadranr, r.kkomnr, r.kgatanko, r.kadrnr,
                   r.kadrunr);
        for (const auto& r : s.streets)
            insert("INSERT INTO TGAT VALUES (?, ?, ?)", r.kkomnr, r.kgatanko, r.kgatanvn);
        for (const auto& r : s.propertyBuildings)
            insert("INSERT INTO TEBY VALUES (?, ?, ?)", r.kedmnr, r.kbydnr, r.kbydlnr);
        for (const auto& r : s.buildings)
            insert("INSERT INTO TBYD VALUES (?, ?, ?, ?, ?, ?)", r.kbydnr, r.kbydlnr, r.kkomnr, r.kbydtype,
                   stamp(r.kbydtibdDate), r.kbydbato);
        for (const auto& r : s.buildingAddresses)
            insert("INSERT INTO TADB VALUES (?, ?, ?)", r.kbydnr, r.kbydlnr, r.kadranr);
        for (const auto& r : s.floors)
            insert("INSERT INTO TETG VALUES (?, ?, ?, ?, ?)", r.kbydnr, r.kbydlnr, r.ketgtype, r.ketgnr,
                   r.ketgbato);
        for (const auto& r : s.dwellings)
            insert("INSERT INTO TBOL VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)", r.kbydnr, r.kbydlnr, r.ketgtype,
                   r.ketgnr, r.kbolnr, r.kbolbare, r.kbolanbr, r.kbolkjko, r.kboloppg);
        exec(QStringLiteral("COMMIT"));
        // The statements are finalised before the map is emptied. A later write() then prepares
        // them anew and does not reuse released handles.
        for (auto& [sql, st] : prepared_)
            sqlite3_finalize(st);
        prepared_.clear();
    }

    // A day number as the register's timestamp text; NULL for no date.
    static QVariant stamp(qint32 day)
    {
        // An empty QVariant counts as null, which bindOne turns into an SQL NULL.
        if (day == 0)
            return {};
        // A day number has no time of day, so the time is midnight.
        return platform::dateOfDayNumber(day).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    }

private:
    void bindOne(sqlite3_stmt* st, int i, const QVariant& v)
    {
        // Tested first, because an empty variant would otherwise end in the last branch and be
        // stored as 0.
        if (v.isNull())
            sqlite3_bind_null(st, i);
        else if (v.typeId() == QMetaType::QString) {
            // The length is in UTF-8 bytes and not in characters: Ø takes two. SQLITE_TRANSIENT
            // makes SQLite copy the bytes, since the array is gone when this block ends.
            const QByteArray b = v.toString().toUtf8();
            sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        } else if (v.typeId() == QMetaType::Double)
            sqlite3_bind_double(st, i, v.toDouble());
        else
            sqlite3_bind_int64(st, i, v.toLongLong());
    }
    // Prepares each SQL text once and runs it again for later rows with new values.
    template <class... Values> void insert(const char* sql, const Values&... values)
    {
        // A reference into the map: a new key starts as a null handle, and the prepare call below
        // stores the statement straight into the map.
        sqlite3_stmt*& st = prepared_[sql];
        if (!st && sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        // The fold runs from left to right, so the values are bound in the order they were passed.
        // SQLite numbers its parameters from 1, hence the increment before use.
        int i = 0;
        (bindOne(st, ++i, QVariant::fromValue(values)), ...);
        if (sqlite3_step(st) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db_));
        // A statement that has been run must be reset before values can be bound to it again.
        sqlite3_reset(st);
    }

    QString path_;
    sqlite3* db_ = nullptr;
    // Keyed by the SQL text, and filled only while write() runs.
    std::map<std::string, sqlite3_stmt*> prepared_;
};

// The data source "MS Access-database" of this test program: a user odbc.ini named by ODBCINI and the
// driver in an odbcinst.ini in ODBCSYSINI, made once (the driver manager reads its files once a
// process), whose database is `databasePath()`.
class GabDataSource {
public:
    // Made at the first call and kept until the program ends, and with it the directory that holds
    // the settings and the database.
    static GabDataSource& instance()
    {
        static GabDataSource source;
        return source;
    }
    // When this is false the constructor has written no settings and left the environment alone,
    // so a test should ask before it connects.
    bool isValid() const { return !sqliteOdbcDriver().isEmpty() && dir_.isValid(); }
    QString databasePath() const { return dir_.filePath(QStringLiteral("gab.sqlite")); }

private:
    GabDataSource()
    {
        if (sqliteOdbcDriver().isEmpty() || !dir_.isValid())
            return;
        // The driver loads the driver manager's settings library for a data source's settings and
        // lets it go again, which drops the library's cache of the settings files unfreed; held
        // here, it stays loaded, and the leak check sees that memory held.
        dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_GLOBAL);
        // The section name written here is what the Driver line in odbc.ini refers to, so the two
        // must stay the same.
        QFile drivers(dir_.filePath(QStringLiteral("odbcinst.ini")));
        if (!drivers.open(QIODevice::WriteOnly))
            return;
        drivers.write(QStringLiteral("[SQLite3 Eiravolding]\nDriver=%1\n").arg(sqliteOdbcDriver()).toUtf8());
        // Closing flushes the file, so the driver manager finds it complete.
        drivers.close();
        const QString ini = dir_.filePath(QStringLiteral("odbc.ini"));
        QFile f(ini);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write(QStringLiteral("[%1]\nDriver=SQLite3 Eiravolding\nDatabase=%2\n")
                    .arg(reports::kGabDataSource, databasePath())
                    .toUtf8());
        f.close();
        // ODBCSYSINI names the directory in which odbcinst.ini is looked up, while ODBCINI names
        // the file itself.
        qputenv("ODBCSYSINI", QFile::encodeName(dir_.path()));
        qputenv("ODBCINI", QFile::encodeName(ini));
    }
    // Removes the directory and its contents when the object is destroyed.
    QTemporaryDir dir_;
};

} // namespace eira::test
