// Trigger detection: 100 trigger zones along a path and one capsule moving through them, one fixed
// step per move (pose sync, broad and narrow phase, entry bookkeeping and the entry hooks).

#include <benchmark/benchmark.h>

#include <LinearMath/btAlignedAllocator.h>

#include <new>

#include "bench/bench_support.h"
#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_system.h"

namespace {

void* BulletAlloc(size_t size) { return ::operator new(size); }
void BulletFree(void* p) { ::operator delete(p); }

class EntryCounter final : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider&) override { ++entries; }
  int64_t entries = 0;
};

void BM_Triggers100ZonesOneMovingCapsule(benchmark::State& state) {
  btAlignedAllocSetCustom(&BulletAlloc, &BulletFree);
  engine::Engine engine;
  engine::Scene& scene = engine.GetScene();
  constexpr float kSpacing = 4.0f;
  constexpr int kZones = 100;
  for (int i = 0; i < kZones; ++i) {
    engine::SceneObject& zone = scene.CreateObject(std::to_string(i));
    zone.GetTransform().SetPosition(engine::Vec3(0.0f, 0.0f, kSpacing * static_cast<float>(i)));
    auto& box = zone.AddComponent<engine::BoxCollider>();
    box.size = engine::Vec3(6.0f, 6.0f, 1.0f);
    box.isTrigger = true;
  }
  engine::SceneObject& diver = scene.CreateObject("diver");
  diver.AddComponent<engine::CapsuleCollider>();
  auto& counter = diver.AddComponent<EntryCounter>();
  engine::PhysicsSystem& physics = engine::PhysicsSystem::Get();

  // Swims the length of the path and back, 0.1 units per step.
  const float length = kSpacing * kZones;
  float z = -2.0f, dz = 0.1f;
  auto step = [&] {
    z += dz;
    if (z > length || z < -2.0f) dz = -dz;
    diver.GetTransform().SetPosition(engine::Vec3(0.0f, 0.0f, z));
    physics.FixedStep(0.02f);
  };
  for (int i = 0; i < 2 * static_cast<int>(length / 0.1f) + 10; ++i) step();  // warm every pair once

  const int64_t entriesBefore = counter.entries;
  const uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) step();
  state.counters["allocs_per_step"] =
      static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(state.iterations());
  state.counters["entries_per_1000_steps"] =
      1000.0 * static_cast<double>(counter.entries - entriesBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Triggers100ZonesOneMovingCapsule)->Unit(benchmark::kMicrosecond);

}  // namespace
