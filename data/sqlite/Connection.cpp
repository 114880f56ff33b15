#include "data/sqlite/Connection.h"

#include "data/KeptChanges.h"
#include "data/RowVersion.h"
#include "data/sqlite/OwnWrites.h"

#include "data/sqlite/Statement.h"
#include "platform/core/Permissions.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_map>

namespace eira::data::sqlite {

namespace {

std::atomic<bool> synced{true};
std::atomic<int> busyWaitMs{Connection::kBusyWait};
std::atomic<bool> heldToldThisStep{false};

// The changes kept in each table by any connection of the process, by the table's name.
struct KeptChanges {
    QMutex lock;
    QHash<QByteArray, quint64> counts;
};

KeptChanges& keptChangesOfStation()
{
    static KeptChanges kept;
    return kept;
}

// The rows of its registers that this station has changed or deleted, each by the file, the table and the row
// id, with the versions it took each of them on from and the version it deleted it at: what tells a row
// another station wrote from one a window of this program wrote. Only tables made with row versions are kept
// (see noteVersioned()).
struct OwnWrites {
    struct Row {
        int file;
        int table;
        qint64 rowid;
        bool operator==(const Row&) const = default;
    };
    struct RowHash {
        size_t operator()(const Row& r) const noexcept
        {
            return std::hash<qint64>()(r.rowid) ^ (size_t(r.file) << 20) ^ (size_t(r.table) << 40);
        }
    };
    // Past this many rows of one table this station cannot tell its own writes of it from another's: every
    // row of it is then taken as written here, which keeps each text that follows true.
    static constexpr size_t kRowsOfATable = 100000;

    QMutex lock;
    QHash<QString, int> files;
    QHash<QByteArray, int> tables;
    QSet<QByteArray> versioned;
    struct Writes {
        // Each change as the versions it went from and to: a write steps a version by a number drawn for it,
        // so only the steps themselves tell which versions this station made.
        std::vector<std::pair<qint64, qint64>> changed;
        std::vector<qint64> deletedAt;
    };
    std::unordered_map<Row, Writes, RowHash> rows;
    QHash<qint64, size_t> rowsOfTable; // by file << 32 | table
    QSet<qint64> tooMany;              // the same

    template <class Name> static int idOf(QHash<Name, int>& ids, const Name& name)
    {
        const auto known = ids.constFind(name);
        return known != ids.cend() ? *known : *ids.insert(name, int(ids.size()));
    }
};

OwnWrites& ownWritesOfStation()
{
    static OwnWrites own;
    return own;
}

} // namespace

// The tables a connection's open transaction changed, and the rows of them it changed or deleted, with the
// version each was at; they count once it is kept.
struct Connection::Hooks {
    std::vector<QByteArray> tables;
    const char* last = nullptr;
    quint64 commits = 0;
    sqlite3* db = nullptr;
    struct Write {
        const char* schema; // the engine's own text, which lives as long as the schema is attached
        QByteArray table;
        qint64 rowid;
        qint64 from;
        qint64 to;
        bool deleted;
    };
    std::vector<Write> writes;
    // The tables of the writes past as many as a table keeps, kept by their tables alone.
    std::vector<std::pair<const char*, QByteArray>> beyond;
    // The name of the table last written, kept for the writes of many rows of one table.
    const char* lastWritten = nullptr;
    QByteArray lastWrittenName;
};

namespace {

void rowChanged(void* changed, int, const char*, const char* table, sqlite3_int64)
{
    // A write of many rows names the same table each time, by the same text of the schema's.
    auto* c = static_cast<Connection::Hooks*>(changed);
    if (table == c->last)
        return;
    c->last = table;
    const auto named = [table](const QByteArray& t) { return std::strcmp(t.constData(), table) == 0; };
    if (std::none_of(c->tables.begin(), c->tables.end(), named))
        c->tables.emplace_back(table);
}

void rowWillChange(void* changed, sqlite3* db, int op, const char* schema, const char* table,
                   sqlite3_int64 rowid, sqlite3_int64)
{
    if (op != SQLITE_UPDATE && op != SQLITE_DELETE)
        return;
    auto* c = static_cast<Connection::Hooks*>(changed);
    if (table != c->lastWritten) {
        c->lastWritten = table;
        c->lastWrittenName = QByteArray(table);
    }
    // A transaction of more rows than a table keeps holds no more of them in memory than that.
    if (c->writes.size() >= OwnWrites::kRowsOfATable) {
        const std::pair<const char*, QByteArray> whole{schema, c->lastWrittenName};
        if (std::find(c->beyond.begin(), c->beyond.end(), whole) == c->beyond.end())
            c->beyond.push_back(whole);
        return;
    }
    // The row's version is its second column (see TableSql): asked of the tables that have one when kept.
    sqlite3_value* version = nullptr;
    if (sqlite3_preupdate_count(db) < 2 || sqlite3_preupdate_old(db, 1, &version) != SQLITE_OK ||
        sqlite3_value_type(version) != SQLITE_INTEGER)
        return;
    const qint64 from = sqlite3_value_int64(version);
    qint64 to = from;
    sqlite3_value* next = nullptr;
    if (op == SQLITE_UPDATE && sqlite3_preupdate_new(db, 1, &next) == SQLITE_OK &&
        sqlite3_value_type(next) == SQLITE_INTEGER)
        to = sqlite3_value_int64(next);
    c->writes.push_back({schema, c->lastWrittenName, qint64(rowid), from, to, op == SQLITE_DELETE});
}

void rolledBack(void* changed)
{
    auto* c = static_cast<Connection::Hooks*>(changed);
    c->tables.clear();
    c->last = nullptr;
    c->writes.clear();
    c->beyond.clear();
    c->lastWritten = nullptr;
}

void keepOwnWrites(Connection::Hooks& c)
{
    OwnWrites& own = ownWritesOfStation();
    const QMutexLocker locked(&own.lock);
    const auto fileOf = [&](const char* schema) {
        return OwnWrites::idOf(own.files, QString::fromUtf8(sqlite3_db_filename(c.db, schema)));
    };
    for (const auto& [schema, table] : c.beyond) {
        if (!own.versioned.contains(table))
            continue;
        const qint64 ofTable = qint64(fileOf(schema)) << 32 | OwnWrites::idOf(own.tables, table);
        own.tooMany.insert(ofTable);
    }
    const char* schema = nullptr;
    int file = -1;
    for (const Connection::Hooks::Write& w : c.writes) {
        if (!own.versioned.contains(w.table))
            continue;
        if (w.schema != schema) {
            schema = w.schema;
            file = fileOf(w.schema);
        }
        const int tableId = OwnWrites::idOf(own.tables, w.table);
        const qint64 ofTable = qint64(file) << 32 | tableId;
        if (own.tooMany.contains(ofTable))
            continue;
        OwnWrites::Writes& row = own.rows[OwnWrites::Row{file, tableId, w.rowid}];
        if (row.changed.empty() && row.deletedAt.empty() &&
            ++own.rowsOfTable[ofTable] > OwnWrites::kRowsOfATable) {
            own.tooMany.insert(ofTable);
            std::erase_if(own.rows,
                          [&](const auto& r) { return r.first.file == file && r.first.table == tableId; });
            continue;
        }
        if (w.deleted) {
            if (std::find(row.deletedAt.begin(), row.deletedAt.end(), w.from) == row.deletedAt.end())
                row.deletedAt.push_back(w.from);
        } else if (w.to != w.from) {
            const std::pair<qint64, qint64> step{w.from, w.to};
            if (std::find(row.changed.begin(), row.changed.end(), step) == row.changed.end())
                row.changed.push_back(step);
        }
    }
}

int committing(void* changed)
{
    auto* c = static_cast<Connection::Hooks*>(changed);
    ++c->commits;
    if (!c->tables.empty()) {
        KeptChanges& kept = keptChangesOfStation();
        const QMutexLocker locked(&kept.lock);
        for (const QByteArray& table : c->tables)
            ++kept.counts[table];
    }
    // Kept as the commit begins: one that fails then leaves a row taken as written here, which no text
    // that follows makes untrue.
    if (!c->writes.empty() || !c->beyond.empty())
        keepOwnWrites(*c);
    rolledBack(changed);
    return 0; // the commit goes on
}

// The engine's own schedule of waits for a held file, against the wait allowed when the file is met rather
// than when the connection was opened: a connection lives as long as its dataset is open.
int waitWhileHeld(void*, int tries)
{
    static constexpr int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    static constexpr int count = int(sizeof delays / sizeof delays[0]);
    if (heldToldThisStep)
        return 0;
    int waited = 0;
    for (int i = 0; i < std::min(tries, count); ++i)
        waited += delays[i];
    if (tries >= count)
        waited += (tries - count) * delays[count - 1];
    const int delay = std::min(delays[std::min(tries, count - 1)], busyWaitMs - waited);
    if (delay <= 0)
        return 0;
    sqlite3_sleep(delay);
    return 1;
}

QByteArray uri(const QString& path, bool readOnly, bool create)
{
    QUrl url = QUrl::fromLocalFile(path);
    const char* mode = readOnly ? "ro" : create ? "rwc" : "rw";
    return url.toEncoded() + "?mode=" + mode;
}

// A new file is made first, so that it gives no access to other users
// whatever the creation mask; the engine then writes its journals with the
// file's own permissions.
void makeNewFile(const QString& path, bool readOnly, bool create)
{
    int error = 0;
    if (!readOnly && create && QFileInfo(path).isAbsolute())
        platform::Permissions::makeFile(path, error);
}

} // namespace

Connection::Connection(const QString& path, bool readOnly, bool create)
{
    makeNewFile(path, readOnly, create);
    // The address's mode says how this file is opened; the flags only bound what the files attached to the
    // connection later may ask for, one made new among them, so they allow everything.
    const int flags = SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(uri(path, readOnly, create).constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message =
            db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw SqliteError(rc, message);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_handler(db_, waitWhileHeld, nullptr);
    registerCollations(db_);
    try {
        prepareFile(QStringLiteral("main"));
    } catch (const SqliteError&) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
    // The engine hands the tables changed back when the connection closes (the commit hook's argument).
    auto* changed = new Hooks;
    changed->db = db_;
    hooks_ = changed;
    sqlite3_update_hook(db_, rowChanged, changed);
    sqlite3_preupdate_hook(db_, rowWillChange, changed);
    sqlite3_commit_hook(db_, committing, changed);
    sqlite3_rollback_hook(db_, rolledBack, changed);
}

void Connection::prepareFile(const QString& schema)
{
    // A rollback journal keeps a transaction over several attached files atomic.
    exec(QStringLiteral("PRAGMA \"%1\".journal_mode=DELETE").arg(schema));
    exec(QStringLiteral("PRAGMA \"%1\".synchronous=%2")
             .arg(schema, syncedWrites() ? QStringLiteral("FULL") : QStringLiteral("OFF")));
    // A register of a million rows fills a file of a few hundred megabytes: the engine's default cache of
    // two megabytes would read the same pages of its indexes again at every filter step. The cache grows
    // only as far as the pages read.
    exec(QStringLiteral("PRAGMA \"%1\".cache_size=-%2").arg(schema).arg(kCacheKilobytes));
    // Reading the schema tells a damaged or foreign file at once rather than mid-work.
    exec(QStringLiteral("SELECT count(*) FROM \"%1\".sqlite_schema").arg(schema));
}

void Connection::setSyncedWrites(bool on)
{
    synced = on;
}

bool Connection::syncedWrites()
{
    return synced;
}

void Connection::setBusyWait(int milliseconds)
{
    busyWaitMs = milliseconds;
}

int Connection::busyWait()
{
    return busyWaitMs;
}

void Connection::setHeldToldThisStep(bool told)
{
    heldToldThisStep = told;
}

void Connection::setWaitsForLocks(bool wait)
{
    sqlite3_busy_handler(db_, wait ? waitWhileHeld : nullptr, nullptr);
}

Connection::~Connection()
{
    if (!db_)
        return;
    sqlite3_commit_hook(db_, nullptr, nullptr);
    sqlite3_update_hook(db_, nullptr, nullptr);
    sqlite3_rollback_hook(db_, nullptr, nullptr);
    sqlite3_preupdate_hook(db_, nullptr, nullptr);
    sqlite3_close_v2(db_);
    delete hooks_;
}

void noteVersioned(const QString& storedAs)
{
    OwnWrites& own = ownWritesOfStation();
    const QMutexLocker locked(&own.lock);
    own.versioned.insert(storedAs.toUtf8());
}

bool ownWritesSince(const QString& file, const QString& storedAs, qint64 rowid, qint64 read, qint64 stored)
{
    OwnWrites& own = ownWritesOfStation();
    const QMutexLocker locked(&own.lock);
    const auto f = own.files.constFind(file);
    const auto t = own.tables.constFind(storedAs.toUtf8());
    if (f == own.files.cend() || t == own.tables.cend())
        return false;
    if (own.tooMany.contains(qint64(*f) << 32 | *t))
        return true;
    const auto row = own.rows.find(OwnWrites::Row{*f, *t, rowid});
    if (row == own.rows.end())
        return false;
    const OwnWrites::Writes& writes = row->second;
    if (stored < 0)
        return std::any_of(writes.deletedAt.begin(), writes.deletedAt.end(),
                           [read](qint64 at) { return sameRowSince(read, at); });
    // Every change since the read is this station's: each version from the one read on was taken on here.
    if (!sameRowSince(read, stored))
        return false;
    // Followed step by step from the version read: a version this station did not step from is another's.
    qint64 at = read;
    for (size_t steps = 0; at != stored && steps < writes.changed.size(); ++steps) {
        const auto step = std::find_if(writes.changed.begin(), writes.changed.end(),
                                       [at](const std::pair<qint64, qint64>& s) { return s.first == at; });
        if (step == writes.changed.end())
            return false;
        at = step->second;
    }
    return at == stored;
}

quint64 keptChanges(const QString& storedAs)
{
    KeptChanges& kept = keptChangesOfStation();
    const QMutexLocker locked(&kept.lock);
    return kept.counts.value(storedAs.toUtf8());
}

void Connection::raise(int code, const QString& context) const
{
    QString message = QString::fromUtf8(sqlite3_errmsg(db_));
    if (!context.isEmpty())
        message = context + QStringLiteral(": ") + message;
    throw SqliteError(code, message);
}

void Connection::exec(const QString& sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
        throw SqliteError(rc, message);
    }
}

void Connection::attach(const QString& path, const QString& schema, bool readOnly, bool create)
{
    makeNewFile(path, readOnly, create);
    Statement attach(*this, QStringLiteral("ATTACH DATABASE ? AS \"%1\"").arg(schema));
    attach.bind(1, QString::fromUtf8(uri(path, readOnly, create)));
    attach.execute();
    prepareFile(schema);
}

bool Connection::inTransaction() const
{
    return sqlite3_get_autocommit(db_) == 0;
}

bool Connection::readingStatement() const
{
    for (sqlite3_stmt* st = sqlite3_next_stmt(db_, nullptr); st; st = sqlite3_next_stmt(db_, st))
        if (sqlite3_stmt_busy(st))
            return true;
    return false;
}

qint64 Connection::changes() const
{
    return sqlite3_changes64(db_);
}

quint64 Connection::commitsMade() const
{
    return hooks_ ? hooks_->commits : 0;
}

qint64 Connection::lastInsertRowid() const
{
    return sqlite3_last_insert_rowid(db_);
}

} // namespace eira::data::sqlite
