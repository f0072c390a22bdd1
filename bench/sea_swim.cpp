// Swimming fish: one frame of N fish on their looped paths (1,000 and 10,000 in one run, with the
// fitted growth), first the swim alone, then as the levels have them, each with a collider, a
// highlight and a mesh. Steady frames allocate nothing.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/bench_support.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/outline.h"
#include "game/sea/fish.h"

namespace {

// A school spread over a grid, each fish on a loop of six points around where it starts.
void Place(engine::Scene& scene, int count, bool dressed) {
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  for (int i = 0; i < count; ++i) {
    const engine::Vec3 at(static_cast<float>(i % side) * 3.0f, -3.0f, static_cast<float>(i / side) * 3.0f);
    engine::SceneObject& o = scene.CreateObject("Fish");
    o.SetActive(false);
    o.GetTransform().SetPosition(at);
    if (dressed) {
      o.SetTag("ShootAble");
      o.SetLayer(9);
      o.AddComponent<engine::SphereCollider>().radius = 0.4f;
      o.AddComponent<engine::Outline>().SetEnabled(false);
    }
    Fish& fish = o.AddComponent<Fish>();
    fish.isMoveable = true;
    fish.moveSpeed = 1.5f + 0.1f * static_cast<float>(i % 7);
    for (int k = 0; k < 6; ++k) {
      const float a = 6.2831853f * static_cast<float>(k) / 6.0f + 0.3f * static_cast<float>(i % 11);
      fish.path.push_back(at + engine::Vec3(std::sin(a) * 1.0f, 0.3f * std::sin(2.0f * a), std::cos(a) * 1.2f));
    }
    o.SetActive(true);
  }
}

void SwimFrame(benchmark::State& state, bool dressed) {
  engine::SetLogEcho(false);
  engine::Engine engine;
  const int count = static_cast<int>(state.range(0));
  Place(engine.GetScene(), count, dressed);
  engine.RunFrames(5);  // first-frame hooks, list merges and the physics world's first build are behind us
  const uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) engine.Tick(1.0f / 60.0f);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(state.iterations());
  state.SetComplexityN(count);
}

void BM_SwimmingFish(benchmark::State& state) { SwimFrame(state, false); }
BENCHMARK(BM_SwimmingFish)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

void BM_SwimmingCatchableFish(benchmark::State& state) { SwimFrame(state, true); }
BENCHMARK(BM_SwimmingCatchableFish)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

}  // namespace
