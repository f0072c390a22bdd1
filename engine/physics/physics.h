#pragma once
// Physics: scene queries.
//
// Raycast finds the nearest collider along a ray, within maxDistance, whose object's layer is in
// layerMask (bit n for layer n). A ray that starts inside a collider hits that collider at distance
// 0, at its origin: a short probe that has already pushed into something has struck it. Triggers are
// hit unless the query says otherwise. A zero or non-finite direction, or a maxDistance of 0 or
// less, finds nothing; distances beyond kMaxRayDistance are cut to it.
//
// Every query first reads the poses of colliders that moved, so it sees what the frame has done so
// far: colliders added, moved, scaled, disabled or destroyed, layers and trigger flags changed.
// Edits of a collider's own size fields (size, radius, height, centre) are read at the next physics
// step, or at once with SyncTransforms.

#include <cstdint>
#include <optional>

#include "engine/core/math.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class Physics {
 public:
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
  static constexpr float kMaxRayDistance = 10000.0f;
  static constexpr uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

  static std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction,
                                           float maxDistance = kMaxRayDistance, uint32_t layerMask = kAllLayers,
                                           TriggerQuery triggers = TriggerQuery::Hit);
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                      float maxDistance = kMaxRayDistance, uint32_t layerMask = kAllLayers,
                      TriggerQuery triggers = TriggerQuery::Hit);

  // Reads all collider poses now (queries and physics steps do this on their own).
  static void SyncTransforms();
};

}  // namespace engine
