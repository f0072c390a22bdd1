#include "bench/bench_support.h"

#include <cstdlib>
#include <exception>
#include <string>

#include "engine/platform/virtual_display.h"
#include "tests/support/allocation_count.h"

namespace bench_support {
// The counting operator new is the tests' (tests/support/counting), built into this library too.
uint64_t AllocationCount() { return testing_support::AllocationCount(); }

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
