#pragma once

// A step of a benchmark's loop as a function of its own, never inlined, so that the instructions of the
// steps alone can be counted where the machine's load makes timings noisy:
//     valgrind --tool=callgrind --toggle-collect='*eira::bench::measured*' build/bench/<name>
//         --benchmark_filter='^<step>$' --benchmark_min_time=0.0001
// collects inside it only, and callgrind_annotate --inclusive=yes gives its instructions and its calls.
namespace eira::bench {

template <class Step> [[gnu::noinline]] void measured(Step&& step)
{
    step();
}

} // namespace eira::bench
