#pragma once
// BoxCollider: an oriented box around the collider's centre.

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider final : public Collider {
 public:
  Vec3 size{1.0f};  // full edge lengths in the object's local frame

  ColliderShape ScaledShape(const Vec3& absScale) const override;
};

}  // namespace engine
