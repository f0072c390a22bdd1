#pragma once
// ParticleFollower: steers the live particles of its emitter towards a target widget: each moves
// towards it at a speed that grows with its age and its distance from it, so they gather there as
// they grow old. A particle already on the target stops.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/ui/rect_transform.h"

namespace Keltrona {

class ParticleFollower : public engine::Component {
 public:
  static constexpr float kPullDivisor = 1.5f;

  engine::Ref<engine::RectTransform> Target;
  engine::Ref<engine::RectTransform> mainCanvas;
  engine::Ref<engine::Camera> mainCam;
  engine::Ref<engine::ParticleSystem> particleEffect;
  engine::Vec3 targetPos{0.0f};
  std::vector<engine::Particle> particles;  // the working copy, reused from frame to frame

  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace Keltrona
