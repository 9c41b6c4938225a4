/*
 * Counts calls to global new in one process-wide atomic, which benchmarks read before and after
 * their loop.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The replaced operators pair malloc with free; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Constant-initialized, so allocations made by other files' static constructors already count.
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would throw here although a zero-size new must succeed.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace Bench {

long Allocations() { return g_allocations.load(std::memory_order_relaxed); }

void ReportAllocations(benchmark::State& state, long before) {
    // 120 allocations since `before` over 60 iterations give 2.
    state.counters["allocs/frame"] =
        static_cast<double>(Allocations() - before) / static_cast<double>(state.iterations());
}

}  // namespace Bench
