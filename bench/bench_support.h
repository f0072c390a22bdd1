#pragma once
// Counts heap allocations, so benchmarks can show that steady frames allocate nothing; and where the
// source tree is, for the benchmarks that load its assets; the window the drawing benchmarks use.

#include <cstdint>
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/platform/window.h"

namespace bench_support {
uint64_t AllocationCount();
// $KELTRONA_SOURCE_DIR when set, else the tree this was built from.
std::filesystem::path SourceRoot();
// The 540 x 960 window the drawing benchmarks draw in (on a private display when there is none);
// null, with the benchmark skipped and the reason given, when it cannot open.
std::unique_ptr<engine::Window> OpenBenchWindow(benchmark::State& state);
}
