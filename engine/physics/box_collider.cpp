/*
 * Scales the box's edge lengths to world half extents, so size 2 at scale 3 gives 3, and registers
 * its fields by name.
 */
#include "engine/physics/box_collider.h"

#include "engine/data/registry.h"

namespace engine {

ColliderShape BoxCollider::ScaledShape(const Vec3& absScale) const {
  ColliderShape s;
  s.kind = ShapeKind::Box;
  s.halfExtents = glm::abs(size) * absScale * 0.5f;
  return s;
}

KELTRONA_REGISTER_COMPONENT(BoxCollider, 0) {
  type.Field("center", &BoxCollider::center);
  type.Field("isTrigger", &BoxCollider::isTrigger);
  type.Field("size", &BoxCollider::size);
}

}  // namespace engine
