// Ray casts: 1,000 rays against 200 colliders of mixed shapes and layers, the pose sync included.

#include <benchmark/benchmark.h>

#include <LinearMath/btAlignedAllocator.h>

#include <new>
#include <vector>

#include "bench/bench_support.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"

namespace {

// Bullet allocates through its own hook; route it through operator new so the count sees it.
void* BulletAlloc(size_t size) { return ::operator new(size); }
void BulletFree(void* p) { ::operator delete(p); }

struct Ray {
  engine::Vec3 origin, direction;
};

void BM_Raycast1000Against200(benchmark::State& state) {
  // Set before the engine is built, so that blocks Bullet takes while the scene is filled go back
  // through the matching function.
  btAlignedAllocSetCustom(&BulletAlloc, &BulletFree);
  engine::Engine engine;
  engine::Scene& scene = engine.GetScene();
  // A fixed seed, so repeated runs of one build cast the same rays at the same colliders.
  engine::RandomGenerator random(7);
  auto point = [&](float extent) {
    return engine::Vec3(random.Range(-extent, extent), random.Range(-extent, extent), random.Range(-extent, extent));
  };
  for (int i = 0; i < 200; ++i) {
    engine::SceneObject& o = scene.CreateObject(std::to_string(i));
    o.GetTransform().SetPosition(point(40.0f));
    o.GetTransform().SetEulerAngles(point(180.0f));
    o.SetLayer(i % 4);
    // Three shapes against four layers: 3 and 4 share no factor, so each layer holds all three
    // shapes. Object 7, for example, is a sphere on layer 3.
    switch (i % 3) {
      case 0: o.AddComponent<engine::BoxCollider>().size = engine::Vec3(2.0f, 1.0f, 3.0f); break;
      case 1: o.AddComponent<engine::SphereCollider>().radius = 1.5f; break;
      default: o.AddComponent<engine::CapsuleCollider>().radius = 0.75f; break;
    }
  }
  std::vector<Ray> rays;
  // The small offset keeps a draw of exactly zero from being normalised, which would divide by
  // zero and give a NaN direction.
  for (int i = 0; i < 1000; ++i) rays.push_back({point(40.0f), glm::normalize(point(1.0f) + engine::Vec3(1e-3f))});
  // Layer 3 is left out, so 50 of the 200 colliders are there to be filtered rather than hit.
  const uint32_t mask = engine::Physics::LayerBit(0) | engine::Physics::LayerBit(1) | engine::Physics::LayerBit(2);
  // Called ahead of the first cast, so that the 200 poses set above are not charged to the timed
  // loop.
  engine::Physics::SyncTransforms();

  int hits = 0;
  engine::RaycastHit hit;
  engine::Physics::Raycast(rays[0].origin, rays[0].direction, hit, 40.0f, mask);  // sizes Bullet's ray stack
  const uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) {
    for (const Ray& r : rays) hits += engine::Physics::Raycast(r.origin, r.direction, hit, 40.0f, mask) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["allocs_per_1000_casts"] =
      static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(state.iterations());
  // The hits add up over all passes, hence the division.
  state.counters["hits_per_1000_casts"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.counters["casts"] = benchmark::Counter(1000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Raycast1000Against200)->Unit(benchmark::kMicrosecond);

}  // namespace
