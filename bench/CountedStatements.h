#pragma once

// The statements a connection runs while a step is counted (a context's, a yardstick's own, or those a
// window opens), each printed with EIRA_BENCH_TRACE set: a step's yardstick is held to the reads the
// program makes.
#include "bench/Measured.h"
#include "data/DataLayer.h"
#include "data/StorageAccess.h"

#include <benchmark/benchmark.h>

#include <QtGlobal>

#include <sqlite3.h>

namespace eira::bench {

class CountedStatements {
public:
    // The layer has read its tables once: its connection is open.
    explicit CountedStatements(data::DataLayer& layer) : CountedStatements(connected(layer)) {}
    // A yardstick's own connection, its statements counted as the program's are.
    explicit CountedStatements(sqlite3* db) : db_(db), print_(qEnvironmentVariableIsSet("EIRA_BENCH_TRACE"))
    {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &CountedStatements::seen, this);
    }
    // Every connection opened while it stands, for a step that opens its own (a window on a context of its
    // own reads its tables on a connection of its own). Those connections keep the trace after it has gone,
    // counting nothing then: they are the program's to close.
    CountedStatements() : print_(qEnvironmentVariableIsSet("EIRA_BENCH_TRACE"))
    {
        openedWhileCounting() = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&CountedStatements::opened));
    }
    ~CountedStatements()
    {
        if (db_)
            sqlite3_trace_v2(db_, 0, nullptr, nullptr);
        else {
            sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&CountedStatements::opened));
            openedWhileCounting() = nullptr;
        }
    }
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
    // The counter of the connections being opened; none once it has gone.
    static CountedStatements*& openedWhileCounting()
    {
        static CountedStatements* counter = nullptr;
        return counter;
    }
    static int opened(sqlite3* db, const char**, const sqlite3_api_routines*)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &CountedStatements::seen, nullptr);
        return SQLITE_OK;
    }
    static int seen(unsigned, void* self, void* statement, void* text)
    {
        auto* s = self ? static_cast<CountedStatements*>(self) : openedWhileCounting();
        // A trigger's statements come as comments: only the program's own count.
        if (!s || !s->counting_ || qstrncmp(static_cast<const char*>(text), "--", 2) == 0)
            return 0;
        ++s->counted_;
        if (s->print_)
            qWarning("%s", sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        return 0;
    }

    sqlite3* db_ = nullptr;
    bool print_;
    bool counting_ = false;
    int counted_ = 0;
};

// The benchmark's loop over a step with nothing to set up between its runs: the statements counted are
// those of its last run.
template <class Step> void countedSteps(benchmark::State& state, CountedStatements& statements, Step&& step)
{
    int counted = 0;
    for (auto _ : state) {
        statements.start();
        measured(step);
        counted = statements.stop();
    }
    state.counters["statements"] = counted;
}

} // namespace eira::bench
