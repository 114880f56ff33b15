#pragma once

#include "data/LinkSql.h"
#include "data/TableSql.h"
#include "data/sqlite/Connection.h"
#include "data/sqlite/Statement.h"

#include <QHash>
#include <QString>

#include <map>
#include <unordered_map>
#include <memory>

namespace eira::data {

// Why a table could not be used, in words for the user.
class OpenError : public std::runtime_error {
public:
    explicit OpenError(const QString& why) : std::runtime_error(why.toStdString()), why_(why) {}
    const QString& why() const { return why_; }

private:
    QString why_;
};

// A context's storage: one connection to which the database of every
// directory it uses is attached, so that one transaction spans them all.
class Storage {
public:
    static constexpr int kMaxFileName = 200;
    static const char* const kDatabaseFile;

    Storage() = default;
    ~Storage();

    struct Table {
        TableSql sql;
        bool readOnly;
    };

    // The table stored under this file name, created when missing. Throws
    // OpenError. `warning` receives a note when the file opens read-only.
    Table& table(const TableDef& storageTable, const QString& fileName, QString* warning);

    sqlite::Statement& prepare(const QString& sql);
    sqlite::Connection& connection() { return *connection_; }
    bool isOpen() const { return connection_ != nullptr; }

    // Nested transactions: the outermost is a write transaction (or, asked
    // for, a read transaction that sees one state of the files and takes their
    // lock once, until it writes), inner ones savepoints.
    void begin(bool write = true);
    void commit();
    void rollback();
    int depth() const { return depth_; }

    // Statements of each relation, by relation number, for this connection.
    std::unordered_map<int, LinkSql>& links() { return links_; }

    // The database file that holds the tables of a directory.
    static QString databasePath(const QString& directory);
    // The directory part of a file name, with either separator.
    static QString directoryOf(const QString& fileName);

private:
    QString attach(const QString& directory, bool* readOnly);

    std::unique_ptr<sqlite::Connection> connection_;
    QHash<QString, std::pair<QString, bool>> schemas_; // directory -> schema, read-only
    std::map<std::pair<QString, int>, std::unique_ptr<Table>> tables_;
    QHash<QString, std::shared_ptr<sqlite::Statement>> statements_;
    std::unordered_map<int, LinkSql> links_;
    int depth_ = 0;
};

} // namespace eira::data
