#pragma once

namespace eira::data {

class Storage;

// A change that is undone unless it is committed. The outermost transaction
// of a connection is a write transaction; one begun inside another is a
// savepoint of it, so an inner failure undoes only the inner part.
//
// A commit that fails undoes the whole change, every level of it, before it
// throws; the transactions around it then have nothing left to commit, and
// their commits throw too rather than commit a later, unrelated change.
class Transaction {
public:
    // Begins; throws sqlite::SqliteError when the storage refuses (a busy file).
    // A read transaction (`write` false) only reads: see Storage::begin().
    explicit Transaction(Storage& storage, bool write = true);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Throws sqlite::SqliteError when the change cannot be kept.
    void commit();
    void rollback() noexcept;
    bool isOpen() const;

private:
    Storage& storage_;
    int level_;
    long long epoch_;
    bool done_ = false;
};

} // namespace eira::data
