#pragma once
// Harpoon: the tip the diver fires on its rope. While it flies out it casts one short ray along
// itself each frame: a catchable it meets is caught, an obstacle makes the diver haul the rope back.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

class Harpoon final : public engine::Component {
 public:
  // The ray starts this far behind the harpoon and reaches this far in all.
  static constexpr float kBehind = 0.8f;
  static constexpr float kRayLength = 1.1f;

  // The current shot has struck something; later hits are ignored until the rope is back.
  bool isHit = false;

  void OnEnable() override;
  void OnFirstFrame() override;

  // One hit test from where the harpoon is now.
  void CheckHarpoonHit();

 private:
  // The hit-check point: the first child, ahead of the harpoon along its forward axis.
  engine::Ref<engine::Transform> _hitCheck;
};
