/*
 * Turns radius, full height and axis into a world-size capsule, and registers the fields by name.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/data/registry.h"

namespace engine {

ColliderShape CapsuleCollider::ScaledShape(const Vec3& absScale) const {
  ColliderShape s;
  s.kind = ShapeKind::Capsule;
  // The clamp keeps the absScale indices below within 0..2 whatever the field holds.
  s.axis = std::clamp(direction, 0, 2);
  const float across = std::max(absScale[(s.axis + 1) % 3], absScale[(s.axis + 2) % 3]);
  s.radius = std::abs(radius) * across;
  const float length = std::abs(height) * absScale[s.axis];
  // The caps come off the length: height 2 and radius 0.5 at scale 1 leave 0.5.
  s.halfHeight = std::max(0.5f * length - s.radius, 0.0f);
  return s;
}

KELTRONA_REGISTER_COMPONENT(CapsuleCollider, 0) {
  type.Field("center", &CapsuleCollider::center);
  type.Field("isTrigger", &CapsuleCollider::isTrigger);
  type.Field("radius", &CapsuleCollider::radius);
  type.Field("height", &CapsuleCollider::height);
  type.Field("direction", &CapsuleCollider::direction).Range(0, 2);
}

}  // namespace engine
