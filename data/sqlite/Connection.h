#pragma once

#include "data/sqlite/SqliteError.h"

#include <QString>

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
    qint64 changes() const;
    qint64 lastInsertRowid() const;
    sqlite3* handle() const { return db_; }
    [[noreturn]] void raise(int code, const QString& context = {}) const;

    // Opens a file without keeping it, to tell whether it holds a usable database.
    static void check(const QString& path);

private:
    sqlite3* db_ = nullptr;
};

// Case-insensitive comparison with a Unicode case fold and Norwegian order
// (… X Y Z Æ Ø Å), ignoring trailing blanks; and its case-sensitive twin.
int compareNorwegian(const QString& a, const QString& b, bool noCase);
// The text by which the case-insensitive comparison tells keys apart: texts
// that compare equal give the same key, so it can index a hash.
QString noCaseKey(const QString& text);
inline const char* const kNoCase = "NO_NOCASE";
inline const char* const kCase = "NO_CASE";
inline const char* const kUpper = "eira_upper";

} // namespace eira::data::sqlite
