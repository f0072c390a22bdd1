// The engine core's hot paths: raising an event list and one frame over many objects.

#include <benchmark/benchmark.h>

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

void BM_Tick1000Objects(benchmark::State& state) {
  engine::SetLogEcho(false);
  engine::Engine engine;
  for (int i = 0; i < 1000; ++i) {
    engine::SceneObject& o = engine.GetScene().CreateObject("Spinner");
    o.AddComponent<Spinner>();
  }
  engine.RunFrames(3);  // first-frame hooks and list merges are behind us
  const uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) engine.Tick(1.0f / 60.0f);
  state.counters["allocs_per_tick"] =
      static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Tick1000Objects);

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
  const uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) engine.Tick(1.0f / 60.0f);
  state.counters["allocs_per_tick"] =
      static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Dispatch1000Hooks);

}  // namespace
