#pragma once
// SphereCollider: a ball around the collider's centre. A non-uniform scale takes its largest axis, so
// the ball always covers the scaled object.

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;

  ColliderShape ScaledShape(const Vec3& absScale) const override;
};

}  // namespace engine
