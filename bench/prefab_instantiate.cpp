// Instantiating a prefab of 500 objects with three components each (a float, a vector, a string, a
// list and a reference among their fields), and parsing that file, with allocation counts.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "bench/bench_support.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "engine/data/registry.h"

namespace {

class BenchMover : public engine::Component {
 public:
  float speed = 0.0f;
  engine::Vec3 direction{0.0f};
};
// The fields that own heap memory: a filled list needs a block, and so does a label too long for
// the string's inline buffer.
class BenchLabel : public engine::Component {
 public:
  std::string label;
  std::vector<int> steps;
};
class BenchLink : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> target;
  engine::Ref<BenchMover> mover;
};

// The type name and the field names here have to match the keys that Components() writes, or the
// prefab's values have nowhere to go.
KELTRONA_REGISTER_COMPONENT(BenchMover, 0) {
  type.Field("speed", &BenchMover::speed);
  type.Field("direction", &BenchMover::direction);
}
KELTRONA_REGISTER_COMPONENT(BenchLabel, 0) {
  type.Field("label", &BenchLabel::label);
  type.Field("steps", &BenchLabel::steps);
}
KELTRONA_REGISTER_COMPONENT(BenchLink, 0) {
  type.Field("target", &BenchLink::target);
  type.Field("mover", &BenchLink::mover);
}

constexpr int kGroups = 20;
constexpr int kPerGroup = 24;  // 1 root + 20 groups + 20 x 24 = 501 objects; the root carries none

// The number i makes the values differ per object: 3 gives speed 4.5 and "object number 3". self
// is the path to the object whose BenchMover the link refers to, seen from the object that carries
// the link.
nlohmann::json Components(int i, const std::string& self) {
  return nlohmann::json::array({
      {{"type", "BenchMover"}, {"speed", 1.5 + i}, {"direction", {0, 1, 0}}},
      {{"type", "BenchLabel"}, {"label", "object number " + std::to_string(i)}, {"steps", {1, 2, 3, 4}}},
      {{"type", "BenchLink"}, {"target", "/School"}, {"mover", self}},
  });
}

// A folder with the prefab, made once per process.
const std::filesystem::path& PrefabFolder() {
  // The static's initialiser runs on the first call only, so both benchmarks read the same file.
  // The random suffix keeps processes running at the same time apart.
  static const std::filesystem::path folder = [] {
    const auto dir = std::filesystem::temp_directory_path() / ("keltrona-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    nlohmann::json root = {{"name", "School"}, {"children", nlohmann::json::array()}};
    int n = 0;
    for (int g = 0; g < kGroups; ++g) {
      const std::string group = "Group" + std::to_string(g);
      // n counts on through groups and fish alike: Group0 takes 0, its fish 1 to 24, Group1 takes
      // 25, and the last fish 499. The path "." links a group to its own mover.
      nlohmann::json groupObject = {{"name", group}, {"components", Components(n++, ".")},
                                    {"children", nlohmann::json::array()}};
      for (int f = 0; f < kPerGroup; ++f) {
        // A fish links to its group's mover by going up to the root and down again, as in
        // "../../Group3".
        groupObject["children"].push_back({{"name", "Fish" + std::to_string(f)},
                                           {"transform", {{"position", {f, g, 0}}}},
                                           {"components", Components(n++, "../../" + group)}});
      }
      root["children"].push_back(std::move(groupObject));
    }
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before anyone gets the path.
    std::ofstream(dir / "school.json") << root.dump(2);
    return dir;
  }();
  return folder;
}

void BM_InstantiatePrefab(benchmark::State& state) {
  engine::SetLogEcho(false);
  engine::Engine engine;
  engine::AssetLibrary library(PrefabFolder());
  const auto prefab = library.Load<engine::Prefab>("school.json");
  // 1 + 20 * (1 + 24) = 501, the root included.
  if (prefab->ObjectCount() != 1 + kGroups * (1 + kPerGroup)) state.SkipWithError("unexpected object count");
  // Summed from the difference around each Instantiate call, so that allocations made by the
  // teardown stay out of the figure.
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t before = bench_support::AllocationCount();
    engine::SceneObject& root = engine::Instantiate(prefab);
    allocations += bench_support::AllocationCount() - before;
    benchmark::DoNotOptimize(&root);
    state.PauseTiming();
    // No Tick runs in this loop, so the marked objects are removed by hand. Otherwise each pass
    // would leave another 501 objects in the scene.
    engine.GetScene().Destroy(root);
    engine.GetScene().DestroyMarked();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(prefab->ObjectCount());
  state.counters["allocs_per_instance"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(prefab->ObjectCount()));
}
BENCHMARK(BM_InstantiatePrefab)->Unit(benchmark::kMicrosecond);

// The first load of the file: reading, checking and decoding it (later loads hit the cache).
void BM_ParsePrefab(benchmark::State& state) {
  engine::SetLogEcho(false);
  engine::Engine engine;
  for (auto _ : state) {
    // A new library each pass starts with an empty cache; one kept across passes would measure a
    // lookup after the first.
    engine::AssetLibrary library(PrefabFolder());
    benchmark::DoNotOptimize(library.Load<engine::Prefab>("school.json").Get());
  }
}
BENCHMARK(BM_ParsePrefab)->Unit(benchmark::kMicrosecond);

}  // namespace
