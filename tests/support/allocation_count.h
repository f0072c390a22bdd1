#pragma once
// Heap allocations made so far by this process, for tests and benchmarks that show a path allocates
// nothing. Only the executables built with tests/support/counting/allocation_count.cpp have it (the
// test executables that add it, every benchmark): it replaces the global operator new there.

#include <cstdint>

namespace testing_support {

uint64_t AllocationCount();

}  // namespace testing_support
