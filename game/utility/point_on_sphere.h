#pragma once
// PointOnSphere: random unit directions inside a cone around a given direction.

#include "engine/core/math.h"

namespace Keltrona::Utility {

class PointOnSphere {
 public:
  // A unit vector at an angle of 0..angle degrees (uniform in the angle) from the rotation's forward
  // axis, in a uniformly random direction around it. Draws from the shared generator: the angle
  // first, then a point in the unit disc.
  static engine::Vec3 GetPointOnUnitSphereWithCap(const engine::Quat& targetDirection, float angle);
  // The same around a direction, with world up as the up hint.
  static engine::Vec3 GetPointOnUnitSphereWithCap(const engine::Vec3& targetDirection, float angle);
};

}  // namespace Keltrona::Utility
