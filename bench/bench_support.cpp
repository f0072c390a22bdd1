/*
 * Replaces the program's global operator new and delete, so that allocations made through them
 * bump one atomic counter; a benchmark reads it before and after its loop and takes the
 * difference. The other helpers locate the source tree and open a window. A failed display or
 * window marks the benchmark as skipped and returns null, so callers must check the pointer before
 * drawing.
 */
#include "bench/bench_support.h"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "engine/platform/virtual_display.h"

namespace {
std::atomic<uint64_t> g_allocations{0};
}

namespace bench_support {
uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

std::filesystem::path SourceRoot() {
  const char* root = std::getenv("KELTRONA_SOURCE_DIR");
  return root && *root ? std::filesystem::path(root) : std::filesystem::path(KELTRONA_SOURCE_DIR);
}

std::unique_ptr<engine::Window> OpenBenchWindow(benchmark::State& state) {
  std::string why;
  if (!engine::EnsureDisplay(&why)) {
    state.SkipWithError(("no display: " + why).c_str());
    return nullptr;
  }
  try {
    return std::make_unique<engine::Window>(engine::WindowOptions{540, 960, "Keltrona bench", false});
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return nullptr;
  }
}
}  // namespace bench_support

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like exhausted memory, so a zero size asks for one
  // byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Forwards to the single-object form, which does the counting, so an array counts once.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
