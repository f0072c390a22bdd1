#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

namespace engine {

ColliderShape SphereCollider::ScaledShape(const Vec3& absScale) const {
  ColliderShape s;
  s.kind = ShapeKind::Sphere;
  s.radius = std::abs(radius) * std::max({absScale.x, absScale.y, absScale.z});
  return s;
}

}  // namespace engine
