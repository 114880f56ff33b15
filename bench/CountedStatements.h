#pragma once

// The statements a context's connection runs while a step is counted, each printed with EIRA_BENCH_TRACE
// set: a step's yardstick is held to the reads the program makes.
#include "data/DataLayer.h"
#include "data/StorageAccess.h"

#include <QtGlobal>

#include <sqlite3.h>

namespace eira::bench {

class CountedStatements {
public:
    // The layer has read its tables once: its connection is open.
    explicit CountedStatements(data::DataLayer& layer)
        : db_(connected(layer)), print_(qEnvironmentVariableIsSet("EIRA_BENCH_TRACE"))
    {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &CountedStatements::seen, this);
    }
    ~CountedStatements() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    CountedStatements(const CountedStatements&) = delete;
    CountedStatements& operator=(const CountedStatements&) = delete;

    // Counts from none.
    void start()
    {
        counted_ = 0;
        counting_ = true;
    }
    int stop()
    {
        counting_ = false;
        return counted_;
    }
    // A line between the statements printed.
    void note(const char* text) const
    {
        if (print_)
            qWarning("-- %s", text);
    }

private:
    static sqlite3* connected(data::DataLayer& layer)
    {
        data::Storage& storage = data::StorageAccess::of(layer);
        if (!storage.isOpen())
            qFatal("statements are counted on a connection that has read");
        return storage.connection().handle();
    }
    static int seen(unsigned, void* self, void* statement, void* text)
    {
        auto* s = static_cast<CountedStatements*>(self);
        // A trigger's statements come as comments: only the program's own count.
        if (!s->counting_ || qstrncmp(static_cast<const char*>(text), "--", 2) == 0)
            return 0;
        ++s->counted_;
        if (s->print_)
            qWarning("%s", sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        return 0;
    }

    sqlite3* db_;
    bool print_;
    bool counting_ = false;
    int counted_ = 0;
};

} // namespace eira::bench
