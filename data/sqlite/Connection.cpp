#include "data/sqlite/Connection.h"

#include "data/KeptChanges.h"

#include "data/sqlite/Statement.h"
#include "platform/core/Permissions.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>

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

} // namespace

// The tables a connection's open transaction changed; they count once it is kept.
struct Connection::Hooks {
    std::vector<QByteArray> tables;
    const char* last = nullptr;
    quint64 commits = 0;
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

void rolledBack(void* changed)
{
    auto* c = static_cast<Connection::Hooks*>(changed);
    c->tables.clear();
    c->last = nullptr;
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
    hooks_ = changed;
    sqlite3_update_hook(db_, rowChanged, changed);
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
    sqlite3_close_v2(db_);
    delete hooks_;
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
