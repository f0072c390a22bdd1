// The counting operator new behind tests/support/allocation_count.h. Apart from the test support
// library (whose every executable would take it): a test executable that counts adds it to its own
// sources, and the benchmarks' support library holds it for every benchmark.

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/support/allocation_count.h"

namespace {
std::atomic<uint64_t> g_allocations{0};
}

namespace testing_support {
uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace testing_support

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
