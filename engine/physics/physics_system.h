#pragma once
// PhysicsSystem: the engine service behind colliders and ray casts, on Bullet's collision world
// (dynamic AABB tree broadphase, no dynamics). At every fixed step it reads collider poses from the
// transforms and reports trigger entries; queries read changed poses first, so what a frame did
// before a query is what the query sees.
//
// Layers 0..31 are Bullet filter groups; a layer mask is the filter mask of a query.

#include <cstdint>
#include <memory>

#include "engine/core/engine.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class Collider;
namespace detail {
class ColliderBody;
}

class PhysicsSystem final : public EngineSystem {
 public:
  // The current engine's physics, added on first use.
  static PhysicsSystem& Get();

  PhysicsSystem();
  ~PhysicsSystem() override;

  void FixedStep(float fixedDelta) override;

  // Colliders join while enabled (their enable and disable hooks call these).
  void Add(Collider& collider);
  void Remove(Collider& collider);
  size_t ColliderCount() const;

  // Reads every collider's pose, size, layer and trigger flag from the scene (each physics step does).
  void SyncTransforms();
  // Reads the colliders whose transforms moved, scale included (each query does).
  void SyncMoved();
  // The nearest collider along a ray; see Physics::Raycast.
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
               TriggerQuery triggers);
  // How many trigger pairs overlapped at the last step.
  size_t TriggerOverlapCount() const;

 private:
  struct World;
  void Sync(detail::ColliderBody& body);

 public:
  // Internal: the Bullet side of a collider.
  static detail::ColliderBody* BodyOf(Collider& collider);
  static const detail::ColliderBody* BodyOf(const Collider& collider);

 private:
  std::unique_ptr<World> world_;
};

}  // namespace engine
