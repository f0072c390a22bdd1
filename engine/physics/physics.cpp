/*
 * Static front for the engine's PhysicsSystem, which does the validating, pose reading and
 * searching; nothing is kept here.
 */
#include "engine/physics/physics.h"

#include "engine/physics/physics_system.h"

namespace engine {

std::optional<RaycastHit> Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                           uint32_t layerMask, TriggerQuery triggers) {
  RaycastHit hit;
  if (!PhysicsSystem::Get().Raycast(origin, direction, hit, maxDistance, layerMask, triggers)) return std::nullopt;
  return hit;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, TriggerQuery triggers) {
  // The system clears hit before it searches, so a miss also wipes what the caller had in it.
  return PhysicsSystem::Get().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

void Physics::SyncTransforms() { PhysicsSystem::Get().SyncTransforms(); }

}  // namespace engine
