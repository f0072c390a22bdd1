#pragma once
// RaycastHit: what a ray cast found. Use it within the call that made the query; keep the collider
// only as the Ref it is.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Collider;

struct RaycastHit {
  Ref<Collider> collider;
  Vec3 point{0.0f};   // where the ray met the collider (the origin for a ray that starts inside)
  Vec3 normal{0.0f};  // surface normal there (against the ray for a ray that starts inside)
  float distance = 0.0f;
};

// Whether a query sees trigger colliders.
enum class TriggerQuery : uint8_t { Hit, Ignore };

}  // namespace engine
