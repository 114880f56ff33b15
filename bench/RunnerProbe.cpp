// A benchmark program of two cases, one of which stops with an error, that the runner's test starts as a
// user's script would: never run among the benchmarks themselves.
#include "bench/Smoke.h"

namespace {

void passes(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(passes);

void stops(benchmark::State& state)
{
    for (auto _ : state) {
        state.SkipWithError("the yardstick found other rows");
        break;
    }
}
BENCHMARK(stops);

} // namespace
