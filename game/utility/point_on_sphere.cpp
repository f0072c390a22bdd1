#include "game/utility/point_on_sphere.h"

#include <cmath>

#include "engine/core/random.h"

namespace Keltrona::Utility {

engine::Vec3 PointOnSphere::GetPointOnUnitSphereWithCap(const engine::Quat& targetDirection, float angle) {
  float theta = engine::Random::Range(0.0f, angle);
  engine::Vec2 around = engine::Random::InsideUnitCircle();
  const float length = glm::length(around);
  // The disc's centre has no direction; any fixed one keeps the result a unit vector.
  around = length > 1e-12f ? around / length : engine::Vec2(1.0f, 0.0f);
  theta *= 0.017453292f;
  const engine::Vec3 local(around.x * std::sin(theta), around.y * std::sin(theta), std::cos(theta));
  return targetDirection * local;
}

engine::Vec3 PointOnSphere::GetPointOnUnitSphereWithCap(const engine::Vec3& targetDirection, float angle) {
  return GetPointOnUnitSphereWithCap(engine::LookRotation(targetDirection, engine::kUp), angle);
}

}  // namespace Keltrona::Utility
