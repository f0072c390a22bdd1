#pragma once
// HitEffect: what a catch looks like the moment the harpoon strikes: a burst of sparks and a bright
// bloom where the harpoon is, a little toward the camera, and a short kick of the cameras. It listens to the harpoon's OnCatchHit; the hit sound
// and the haptic pulse stay with the catch itself.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class CameraKick;
namespace engine {
class ParticleSystem;
}

class HitEffect final : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> burst;  // moved to the catch and emitted there
  int burstCount = 24;
  engine::Ref<engine::ParticleSystem> flash;  // optional: a short bright bloom at the heart of the burst
  int flashCount = 3;
  float towardCamera = 0.6f;  // units the burst starts in front of the harpoon, so the catch hides none of it

  void OnFirstFrame() override;
  int HitCount() const { return _hits; }

 private:
  void OnHit();
  // One kick on each virtual camera of the rig, added here so the rig's files need not know of it.
  std::vector<engine::Ref<CameraKick>> _kicks;
  int _hits = 0;
};
