#pragma once
// Counts heap allocations, so benchmarks can show that steady frames allocate nothing; and where the
// source tree is, for the benchmarks that load its assets.

#include <cstdint>
#include <filesystem>

namespace bench_support {
uint64_t AllocationCount();
// $KELTRONA_SOURCE_DIR when set, else the tree this was built from.
std::filesystem::path SourceRoot();
}
