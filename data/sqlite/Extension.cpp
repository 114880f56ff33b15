// The key collations and the text functions as a loadable SQLite extension,
// so that the stock sqlite3 shell can check, read and change a dataset's files
// (the text index's triggers call eira_text):
//   sqlite3 eiravolding.db '.load /path/to/eiravolding_collation' 'PRAGMA integrity_check'
#include "data/sqlite/Collation.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

extern "C" __attribute__((visibility("default"))) int
sqlite3_eiravoldingcollation_init(sqlite3* db, char**, const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    return eira::data::sqlite::registerCollations(db);
}
