#pragma once
// Heap allocations made so far by this process, for tests that show a path allocates nothing. Only
// the test executables that add tests/support/counting/allocation_count.cpp to their sources have
// it: it replaces the global operator new there.

#include <cstdint>

namespace testing_support {

uint64_t AllocationCount();

}  // namespace testing_support
