#pragma once
// Shared by the loader fuzz targets: a quiet engine log, a scratch data directory, a scratch asset
// folder that sees the source tree's assets, and checks that stop the run with a message.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/asset_library.h"
#include "engine/data/data_error.h"

namespace fuzz {

// Once per process, from LLVMFuzzerInitialize: silences the log's echo and points the data
// directory at a scratch folder that is removed at exit.
void Setup();

// The source tree (KELTRONA_SOURCE_DIR overrides the built-in path).
const std::filesystem::path& SourceTree();

// A scratch asset folder holding links to every entry of assets/ and of fuzz/assets/ (small prefabs
// to nest), so a file written there may name real prefabs, meshes, sprites and sounds; removed at
// exit. Each worker process has its own.
const std::filesystem::path& ScratchAssets();
void WriteScratchFile(const std::string& name, std::string_view bytes);

// A finding: prints what went wrong and stops the run with a crash, so libFuzzer keeps the input.
[[noreturn]] void Fail(const std::string& what);
inline void Require(bool ok, const std::string& what) {
  if (!ok) Fail(what);
}

// A failed load must say why: a reason, or problems that each name a file and read as one line.
void CheckFailure(const engine::AssetLibrary::Failure& failure);
void CheckProblems(const std::vector<engine::DataProblem>& problems);
std::string Describe(const std::vector<engine::DataProblem>& problems);

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
