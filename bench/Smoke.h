#pragma once

// A smoke run of a benchmark (EIRA_BENCH_SMOKE=1, as the tests run every benchmark): each case once, on a
// small dataset, so that a change that breaks a case or the yardstick's check of the program's rows shows
// at once. Its figures mean nothing. A case that stops with an error fails the run, in any run.
#include <benchmark/benchmark.h>

#include <QtGlobal>

#include <cstdint>
#include <string>
#include <vector>

namespace eira::bench {

inline bool smokeRun()
{
    static const bool on = qEnvironmentVariableIntValue("EIRA_BENCH_SMOKE") != 0;
    return on;
}

// A dataset's size: the measured one, or the small one of a smoke run.
inline int sized(int measured, int smoke)
{
    return smokeRun() ? smoke : measured;
}

// A case's fixed count of iterations, one in a smoke run.
inline benchmark::IterationCount iterations(benchmark::IterationCount measured)
{
    return smokeRun() ? 1 : measured;
}

// A case's least time in seconds; in a smoke run one iteration is enough.
inline double minTime(double measured)
{
    return smokeRun() ? 1e-9 : measured;
}

// The sizes a case is measured at (its first argument), the smallest first: `->Apply(bench::sizes<1000,
// 10000>)`. A smoke run takes the smallest alone.
template <int64_t... Measured> void sizes(benchmark::internal::Benchmark* b)
{
    for (int64_t size : {Measured...}) {
        b->Arg(size);
        if (smokeRun())
            return;
    }
}

// The same where even the smallest would take long: a smoke run takes `Smoke` in its place.
template <int64_t Smoke, int64_t... Measured> void sizesOrSmoke(benchmark::internal::Benchmark* b)
{
    if (smokeRun())
        b->Arg(Smoke);
    else
        sizes<Measured...>(b);
}

// The same as a list, for ArgsProduct().
inline std::vector<int64_t> sizesOf(std::vector<int64_t> measured)
{
    if (smokeRun())
        measured.resize(1);
    return measured;
}

namespace detail {
// The report the library's flags choose (--benchmark_format, --benchmark_color, …), with each case that
// stopped with an error noted: a reporter of our own in its place would drop those flags. The library
// keeps the one it makes, for the life of the program.
class ErrorsNoted : public benchmark::BenchmarkReporter {
public:
    ErrorsNoted() : shown_(benchmark::CreateDefaultDisplayReporter()) {}
    bool ReportContext(const Context& context) override { return shown_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            failed |= run.error_occurred;
        shown_->ReportRuns(runs);
    }
    void Finalize() override { shown_->Finalize(); }
    bool failed = false;

private:
    benchmark::BenchmarkReporter* shown_;
};
} // namespace detail

// Runs the cases the arguments choose; not 0 when one of them stopped with an error. A smoke run takes
// one iteration of each case that sets no count of its own, unless the arguments ask otherwise.
inline int runBenchmarks(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    static std::string once = "--benchmark_min_time=0.000000001";
    if (smokeRun())
        args.insert(args.begin() + 1, once.data());
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;
    detail::ErrorsNoted reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed ? 1 : 0;
}

} // namespace eira::bench
