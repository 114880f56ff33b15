#pragma once

#include "data/KeptOrder.h"
#include "data/LinkSql.h"
#include "data/TableSql.h"
#include "data/sqlite/Connection.h"
#include "data/sqlite/Statement.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct sqlite3_context;
struct sqlite3_value;

namespace eira::data {

// Why a table could not be used, in words for the user, and the storage
// engine's own words where it had any.
class OpenError : public std::runtime_error {
public:
    explicit OpenError(const QString& why, const QString& technical = {}, bool lastsWhileReadOnly = false,
                       int code = 0)
        : std::runtime_error(why.toStdString()), why_(why), technical_(technical),
          lastsWhileReadOnly_(lastsWhileReadOnly), code_(code)
    {}
    const QString& why() const { return why_; }
    const QString& technical() const { return technical_; }
    // The storage engine's failure code, when it gave one.
    int code() const { return code_; }
    // The failure stays as long as the file may only be read: one notice is enough.
    bool lastsWhileReadOnly() const { return lastsWhileReadOnly_; }

private:
    QString why_;
    QString technical_;
    bool lastsWhileReadOnly_ = false;
    int code_ = 0;
};

// A context's storage: one connection to which the database of every
// directory it uses is attached, so that one transaction spans them all.
class Storage {
public:
    static constexpr int kMaxFileName = 200;
    static const char* const kDatabaseFile;

    Storage() = default;
    ~Storage();
    // The connection's engine and hooks hold on to this storage by its address.
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    struct Table {
        TableSql sql;
        bool readOnly;
    };

    // The table stored under this file name, created when missing. Throws OpenError.
    Table& table(const TableDef& storageTable, const QString& fileName);

    // The statement of a text, prepared once; never one that is being stepped.
    sqlite::Statement& prepare(const QString& sql);
    sqlite::Connection& connection() { return *connection_; }
    bool isOpen() const { return connection_ != nullptr; }

    // Nested transactions: the outermost is a write transaction, inner ones
    // savepoints. Each throws SqliteError. A commit that fails undoes the
    // whole transaction, at every depth, before it throws: afterwards no
    // transaction is open and the callers' rollbacks find nothing left to undo.
    // Asked for, the outermost is a read transaction instead: it sees one
    // state of the files and takes their lock once, until it writes.
    void begin(bool write = true);
    void commit();
    // Never throws: when a savepoint cannot be rolled back to, the whole
    // transaction is rolled back instead.
    void rollback() noexcept;
    int depth() const { return depth_; }
    // Counts the outermost transactions begun, so that a transaction object
    // can tell its own from a later one after a failed commit undid it.
    long long epoch() const { return epoch_; }
    // Whether the connection holds a transaction or a lock: a public operation
    // of the data layer must never return with one.
    bool holdsTransaction() const;

    // The condition that picks the rows whose texts the table's text index finds for a query, read
    // from the rows found kept by this connection while neither it nor another station changes the
    // file: the page, the counts and the sums of one filter step share one search of the index. Empty
    // inside a transaction, whose rollback could bring back rows that the search did not find, and
    // where the connection cannot keep them: the caller then searches the index itself.
    // The phrases are the query's, as they stand in the texts; `fieldsAlone` for a query that looks in the
    // record's fields alone (a list's free text), kept apart from one that looks in the memos too.
    QString matchedRows(const TableSql& sql, const QString& query, const QStringList& phrases,
                        bool fieldsAlone = false);

    // Rows followed by a window that holds one of them (a form's record), and which of their versions this
    // connection wrote itself: a window told from them that a change since it read its row was its own (made
    // by a window or a computation it called) goes on from that version, and one made by another station in
    // between is still caught. follow() starts at the version the window holds; only kept writes count.
    quint64 follow(const TableSql* table, qint64 position, qint64 version);
    void unfollow(quint64 id);
    // The version of a followed row up to which every change since it was followed was this connection's
    // own; none for a follow this connection does not know (a connection made since, for new file names).
    std::optional<qint64> ownVersion(quint64 id) const;
    // The versions the row went through from the one followed to ownVersion(), in that order: versions
    // tell no order of their own (see RowVersion.h). Null for a follow this connection does not know.
    const std::vector<qint64>* ownVersions(quint64 id) const;
    // This connection changed a row from version `from` to `to`, kept when its transaction commits.
    void wrote(const TableSql* table, qint64 position, qint64 from, qint64 to);

    // Whether the file of `schema` holds the kept order, made and filled here under the write lock where
    // it lacks it. Not where the file may only be read, nor inside a transaction (a rollback would take
    // it away unseen), nor when another station holds the lock: the caller then sorts the rows itself.
    bool keepOrder(const QString& schema, bool readOnly, const KeptOrderSql& kept);
    // Takes out of each file this connection may write every kept order whose triggers could not write it
    // any more (its table removed or made otherwise by hand), so that no write fails for it; the next sorted
    // read makes it again. A file is asked again only when it has changed under this station since (see
    // lookAtFiles()) and its schema with it, and once in a transaction, whose write lock keeps other stations
    // from changing it meanwhile.
    void keepOrdersWritable();
    // Called before every record write: one outside a transaction reads afresh a file that was changed
    // under this station, as a transaction that writes does (see lookAtFiles()), and finds the kept orders
    // writable.
    void beforeWrite();

    // The database file attached as the schema, by its full name.
    QString databaseFile(const QString& schema) const;

    // The version of a schema's file, which every commit of another connection moves: asked of the file,
    // a read of its own. -1 when it cannot be asked (the file held by a writer past the wait).
    qint64 fileVersion(const QString& schema);
    // The same as this connection's last read of the file found it, asked of no file: at most the version
    // its next read will find. None until the file's version has been asked since this connection last
    // committed a write, whose own commit moves the count this is worked out from but not the version.
    std::optional<qint64> fileVersionAsLastRead(const QString& schema);
    // Between these, each file's version is asked of it once and the answer given again: what is asked
    // together (the lists of a window, as the user comes back to it) is answered as of one moment.
    void beginOneLook() { ++looking_; }
    void endOneLook()
    {
        if (--looking_ == 0)
            looked_.clear();
    }

    // Statements of each relation, by relation number, for this connection.
    std::unordered_map<int, LinkSql>& links() { return links_; }

    // The database file that holds the tables of a directory.
    static QString databasePath(const QString& directory);
    // The directory part of a file name, with either separator.
    static QString directoryOf(const QString& fileName);

private:
    // Rolls the whole transaction back, whatever its depth.
    void abandon() noexcept;
    // The file's version asked of it (PRAGMA data_version), its count's difference measured; throws.
    qint64 askVersion(const QString& schema);
    QString attach(const QString& directory, bool* readOnly);
    // Makes the table's stored text index and its triggers afresh where the file lacks them or holds
    // them for another layout of the texts, filling it from the rows stored; a read-only file without a
    // current one leaves the table without.
    // Makes what the table lacks in the file: the table, its new columns, indexes and text index.
    void makeTable(Table& entry, const TableDef& storageTable, const QString& schema, bool readOnly);
    void openTextIndex(TableSql& sql, const QString& schema, bool readOnly);
    // What the file system tells of a file, which any write into it changes.
    struct FileStamp {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 modified = 0; // nanoseconds, as are the times of the inode's change
        qint64 changed = 0;
        bool operator==(const FileStamp&) const = default;
    };
    // Each attached file as this connection last looked at it.
    struct LookedAt {
        QString schema;
        QByteArray path;
        bool readOnly = false;
        // The file the engine opened, where it could be held (see attach()); closed with the storage.
        int held = -1;
        // None for a file that could not be looked at, or whose pages a read held when they were to go: it
        // is read afresh at the next write again.
        std::optional<FileStamp> stamp;
        // Its kept orders were found writable, and the file has not changed under this station since.
        bool ordersWritable = false;
    };
    static std::optional<FileStamp> stampOf(const LookedAt& file);
    // Before a write: reads afresh each file changed since this connection last looked at it.
    void lookAtFiles();
    // Lets go of the pages the connection keeps of one file.
    void forgetPages(const QString& schema);
    // After this connection's own commit: the files as it left them, so that its own writes do not count as
    // changes under it.
    void lookAfterCommit();
    // Found writable, a file's kept orders stay so while no other station changes it: this station's own
    // changes of its schema only make tables, indexes and kept orders, and take out broken ones.
    void keepOrdersWritable(LookedAt& file);
    // Whether the file of the schema holds every one of the tables, indexes and triggers named.
    bool holdsAll(const QString& qualifiedSchema, const QStringList& names);

    std::unique_ptr<sqlite::Connection> connection_;
    QHash<QString, std::pair<QString, bool>> schemas_; // directory -> schema, read-only
    std::map<std::pair<QString, int>, std::unique_ptr<Table>> tables_;
    // The tables opened, by the file name they were asked by: asked again (a list's stamp at each read), a
    // table is found without its directory being looked at on the disk once more.
    std::map<std::pair<QString, int>, Table*> byFileName_;
    QHash<QString, std::shared_ptr<sqlite::Statement>> statements_;
    // Further statements of a text whose cached one is being stepped (see prepare()).
    QHash<QString, std::vector<std::shared_ptr<sqlite::Statement>>> spares_;
    std::unordered_map<int, LinkSql> links_;
    // The rows one search of a table's text index found, kept in memory as a bit for each row id from the
    // first found on, and tested by row id through a function of this connection's own: a table of the
    // connection's would cost more to fill, for a common word, than the search itself.
    struct Matched {
        QString query;
        qint64 fileVersion = -1;
        qint64 changes = -1;
        // Found in so few of the table's rows that each statement searches the index for them itself.
        bool few = false;
        qint64 first = 0;
        std::vector<quint64> bits;
        // Keeps the rows found unless they are few among the table's rows (its highest
        // row id): false then.
        bool keep(const std::vector<qint64>& found, qint64 rows);
        bool holds(qint64 id) const;
    };
    static void matchedFunction(sqlite3_context* context, int argc, sqlite3_value** argv);
    std::vector<Matched> matched_;
    std::map<QString, size_t> matchedAt_; // by the table's qualified name, into matched_
    bool matchedFailed_ = false;
    int depth_ = 0;
    long long epoch_ = 0;
    struct Followed {
        quint64 id;
        const TableSql* table;
        qint64 position;
        std::vector<qint64> own; // the version followed, then each this connection wrote in a row
    };
    std::vector<Followed> followed_;
    // By schema, the schema version at which its kept orders were last found writable; and the transaction
    // in which they were.
    QHash<QString, qint64> keptOrdersChecked_;
    std::vector<LookedAt> files_;
    // The connection's count of commits at the last look, until the commit after it.
    std::optional<quint64> lookedAtCommits_;
    long long keptOrdersEpoch_ = -1;
    // Writes of followed rows inside the transaction, with the depth they were made at: a savepoint
    // rolled back takes its own away, and the outermost commit makes them count.
    struct OwnWrite {
        int depth;
        const TableSql* table;
        qint64 position;
        qint64 from;
        qint64 to;
    };
    std::vector<OwnWrite> pending_;
    void keep(const OwnWrite& write);
    // By schema: what the version asked of the file adds to the engine's count of the file's changes as
    // this connection last read it, and how many commits the connection had made when that was measured.
    struct VersionOffset {
        quint32 offset;
        quint64 commits;
    };
    QHash<QString, VersionOffset> versionOffsets_;
    int looking_ = 0;
    QHash<QString, qint64> looked_; // by schema, the version asked in the look
};

} // namespace eira::data
