/*
 * Works out the ball's scaled shape for physics and puts its fields in the component registry.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/data/registry.h"

namespace engine {

ColliderShape SphereCollider::ScaledShape(const Vec3& absScale) const {
  ColliderShape s;
  s.kind = ShapeKind::Sphere;
  // A radius of -0.5 under scale (1, 3, 2) gives 0.5 * 3 = 1.5.
  s.radius = std::abs(radius) * std::max({absScale.x, absScale.y, absScale.z});
  return s;
}

KELTRONA_REGISTER_COMPONENT(SphereCollider, 0) {
  type.Field("center", &SphereCollider::center);
  type.Field("isTrigger", &SphereCollider::isTrigger);
  type.Field("radius", &SphereCollider::radius);
}

}  // namespace engine
