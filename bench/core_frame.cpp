// The engine core's hot paths: raising an event list and one frame over many objects.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_support.h"
#include "engine/core/engine.h"
#include "engine/core/event_list.h"
#include "engine/core/log.h"

namespace {

struct Counter {
  int hits = 0;
  void Hit() { ++hits; }
};

void BM_EventListRaise8(benchmark::State& state) {
  Counter counters[8];
  engine::EventList list;
  for (Counter& c : counters) list.Append(&c, &Counter::Hit);
  const uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) {
    list.Raise();
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_raise"] =
      static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EventListRaise8);

class Spinner : public engine::Component {
 public:
  void OnFrame() override {
    angle_ += 1.0f;
    GetTransform().SetLocalEulerAngles(engine::Vec3(0.0f, angle_, 0.0f));
  }

 private:
  float angle_ = 0.0f;
};

// The measured ticks, and the allocations they made a tick.
void TickCountingAllocations(benchmark::State& state, engine::Engine& engine) {
  const uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) engine.Tick(1.0f / 60.0f);
  state.counters["allocs_per_tick"] =
      static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(state.iterations());
}

void BM_Tick1000Objects(benchmark::State& state) {
  engine::SetLogEcho(false);
  engine::Engine engine;
  for (int i = 0; i < 1000; ++i) {
    engine::SceneObject& o = engine.GetScene().CreateObject("Spinner");
    o.AddComponent<Spinner>();
  }
  engine.RunFrames(3);  // first-frame hooks and list merges are behind us
  TickCountingAllocations(state, engine);
}
BENCHMARK(BM_Tick1000Objects);

// Euler degrees to a rotation, 1,000 different angles a pass: the closed form against the three turns
// composed one at a time (how it was built before), so one run shows both.
std::vector<engine::Vec3> EulerTable() {
  std::vector<engine::Vec3> angles;
  for (int i = 0; i < 1000; ++i) {
    const float f = static_cast<float>(i);
    angles.emplace_back(f * 0.37f - 180.0f, f * 1.13f, 360.0f - f * 0.71f);
  }
  return angles;
}

void BM_Euler1000(benchmark::State& state) {
  const std::vector<engine::Vec3> angles = EulerTable();
  for (auto _ : state) {
    for (const engine::Vec3& a : angles) benchmark::DoNotOptimize(engine::Euler(a));
  }
}
BENCHMARK(BM_Euler1000);

void BM_Euler1000ByComposition(benchmark::State& state) {
  const std::vector<engine::Vec3> angles = EulerTable();
  constexpr float kDegToRad = 0.017453292519943295f;
  for (auto _ : state) {
    for (const engine::Vec3& a : angles) {
      const engine::Quat qx = glm::angleAxis(a.x * kDegToRad, engine::kRight);
      const engine::Quat qy = glm::angleAxis(a.y * kDegToRad, engine::kUp);
      const engine::Quat qz = glm::angleAxis(a.z * kDegToRad, engine::kForward);
      benchmark::DoNotOptimize(glm::normalize(qy * qx * qz));
    }
  }
}
BENCHMARK(BM_Euler1000ByComposition);

class Idle : public engine::Component {
 public:
  void OnFrame() override { benchmark::DoNotOptimize(this); }
};

// The hook dispatch alone: 1,000 objects, three levels deep (so the destruction marks have parents to
// follow), each with a frame hook that does nothing.
void BM_Dispatch1000Hooks(benchmark::State& state) {
  engine::SetLogEcho(false);
  engine::Engine engine;
  engine::Scene& scene = engine.GetScene();
  for (int i = 0; i < 100; ++i) {
    engine::SceneObject& root = scene.CreateObject("Root");
    root.AddComponent<Idle>();
    for (int k = 0; k < 9; ++k) {
      engine::SceneObject& child = scene.CreateObject("Child", root);
      child.AddComponent<Idle>();
    }
  }
  engine.RunFrames(3);
  TickCountingAllocations(state, engine);
}
BENCHMARK(BM_Dispatch1000Hooks);

// A game's mix: of 1,000 components only 100 have a frame hook of their own (the rest are data, as
// most of a scene is); a tick costs about what the hooked ones do, not a walk over all of them.
struct Inert : engine::Component {};

void BM_Dispatch100Of1000Hooked(benchmark::State& state) {
  engine::SetLogEcho(false);
  engine::Engine engine;
  engine::Scene& scene = engine.GetScene();
  for (int i = 0; i < 1000; ++i) {
    engine::SceneObject& o = scene.CreateObject("Object");
    if (i % 10 == 0) {
      o.AddComponent<Idle>();
    } else {
      o.AddComponent<Inert>();
    }
  }
  engine.RunFrames(3);
  TickCountingAllocations(state, engine);
}
BENCHMARK(BM_Dispatch100Of1000Hooked);

}  // namespace
