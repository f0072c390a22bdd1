#pragma once
// Counts heap allocations, so benchmarks can show that steady frames allocate nothing.

#include <cstdint>

namespace bench_support {
uint64_t AllocationCount();
}
