#pragma once

#include "data/sqlite/Collation.h"
#include "data/sqlite/SqliteError.h"

#include <QString>

#include <functional>

struct sqlite3;

namespace eira::data::sqlite {

class Statement;

// One SQLite connection with the collations the keys need. Not shared
// between contexts: each context has its own, like another station would.
class Connection {
public:
    // Opens (creating when allowed) the database file; throws SqliteError.
    Connection(const QString& path, bool readOnly, bool create);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void exec(const QString& sql);
    void attach(const QString& path, const QString& schema, bool readOnly, bool create);
    bool inTransaction() const;
    // Whether a statement has begun and not been reset, which holds a read lock.
    bool readingStatement() const;
    qint64 changes() const;
    // How many write transactions this connection has committed (or tried to: counted as the commit begins).
    quint64 commitsMade() const;
    qint64 lastInsertRowid() const;
    sqlite3* handle() const { return db_; }
    [[noreturn]] void raise(int code, const QString& context = {}) const;

    // Opens a file without keeping it, to tell whether it holds a usable database.
    static void check(const QString& path);

    // How long a statement waits for another station's lock before it gives up.
    static constexpr int kBusyWait = 2000;
    // The most each attached file keeps of its pages in memory.
    static constexpr int kCacheKilobytes = 32768;

    // For test programs: the files of the datasets they make are thrown away
    // after the run, so forcing every commit to the disk buys nothing there.
    // The tests of crash safety switch it back on. Takes effect for the
    // connections opened afterwards.
    static void setSyncedWrites(bool synced);
    static bool syncedWrites();
    // For test programs: a shorter wait for locks, so that a test of a busy
    // file does not wait the full two seconds for each refusal.
    static void setBusyWait(int milliseconds);
    static int busyWait();
    // Once the user has been told, in one step of his, that a file is held by another station, the step's
    // further reads and writes give up at once instead of each waiting for the lock again, which left the
    // window frozen a wait per read after the box had gone. Cleared by the user's next step.
    static void setHeldToldThisStep(bool told);
    // Whether this connection, met by another station's lock, waits for it (as long as busyWait() allows)
    // or is refused at once: for work that may as well be left to a later step.
    void setWaitsForLocks(bool wait);

    // What the engine's hooks keep for the connection.
    struct Hooks;

    // Called once a statement stepped outside a transaction has kept its writes, committing them on its
    // own: the engine has no hook after a commit. A COMMIT is its caller's to follow.
    void setCommittedAlone(std::function<void()> call) { committedAlone_ = std::move(call); }
    void committedAlone() const
    {
        if (committedAlone_)
            committedAlone_();
    }

private:
    void prepareFile(const QString& schema);

    sqlite3* db_ = nullptr;
    Hooks* hooks_ = nullptr;
    std::function<void()> committedAlone_;
};

} // namespace eira::data::sqlite
