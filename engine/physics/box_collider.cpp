#include "engine/physics/box_collider.h"

namespace engine {

ColliderShape BoxCollider::ScaledShape(const Vec3& absScale) const {
  ColliderShape s;
  s.kind = ShapeKind::Box;
  s.halfExtents = glm::abs(size) * absScale * 0.5f;
  return s;
}

}  // namespace engine
