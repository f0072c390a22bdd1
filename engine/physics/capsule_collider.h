#pragma once
// CapsuleCollider: a cylinder with round ends along one local axis. `height` is the full length,
// end caps included; a height below twice the radius gives a ball. The radius follows the larger
// scale of the two other axes, the height the scale of its own axis.

#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // local axis of the capsule: 0 x, 1 y, 2 z

  ColliderShape ScaledShape(const Vec3& absScale) const override;
};

}  // namespace engine
