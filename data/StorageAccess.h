#pragma once

#include "data/DataLayer.h"
#include "data/Storage.h"
#include "data/TableSql.h"
#include "data/Transaction.h"

namespace eira::data {

// The connection and the SQL behind a context's tables, for the data layer's own jobs and its
// tests. Nothing above the data layer includes this header.
struct StorageAccess {
    static Storage& of(DataLayer& layer) { return layer.storage(); }
    static TableSql* sql(FileManager& file, bool report = true) { return file.sql(report); }
};

} // namespace eira::data
