/*
 * Ties one level of the storage's nested begins to a scope: the constructor notes the depth and
 * epoch it reached, and commit, rollback and the destructor act only while isOpen() finds that
 * level still there.
 */
#include "data/Transaction.h"

#include "data/Storage.h"

#include <sqlite3.h>

namespace eira::data {

Transaction::Transaction(Storage& storage, bool write) : storage_(storage)
{
    storage_.begin(write);
    level_ = storage_.depth();
    epoch_ = storage_.epoch();
}

Transaction::~Transaction()
{
    rollback();
}

bool Transaction::isOpen() const
{
    return !done_ && storage_.epoch() == epoch_ && storage_.depth() >= level_;
}

void Transaction::commit()
{
    if (!isOpen()) {
        done_ = true;
        throw sqlite::SqliteError(SQLITE_ABORT,
                                  QStringLiteral("the change was undone before it could be kept"));
    }
    // Set before the storage is called: if its commit throws, the destructor finds nothing open
    // and leaves the storage alone.
    done_ = true;
    // Inner transactions still open belong to this one: they go with it.
    while (storage_.depth() > level_)
        storage_.rollback();
    storage_.commit();
}

void Transaction::rollback() noexcept
{
    if (!isOpen()) {
        done_ = true;
        return;
    }
    done_ = true;
    while (storage_.epoch() == epoch_ && storage_.depth() >= level_)
        storage_.rollback();
}

} // namespace eira::data
