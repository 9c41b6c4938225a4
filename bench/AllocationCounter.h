#pragma once

// Counts every allocation of the process (AllocationCounter.cpp replaces the global operator
// new), so that a benchmark can show that a per-frame path allocates nothing in steady state.
// A benchmark program that includes this header adds AllocationCounter.cpp to its sources.

#include <benchmark/benchmark.h>

namespace Bench {

long Allocations();
// Sets the "allocs/frame" counter: the allocations since `before`, per iteration.
void ReportAllocations(benchmark::State& state, long before);

}  // namespace Bench
