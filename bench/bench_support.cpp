#include "bench/bench_support.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> g_allocations{0};
}

namespace bench_support {
uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

std::filesystem::path SourceRoot() {
  const char* root = std::getenv("KELTRONA_SOURCE_DIR");
  return root && *root ? std::filesystem::path(root) : std::filesystem::path(KELTRONA_SOURCE_DIR);
}
}  // namespace bench_support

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
