#pragma once
// LookAtAim: the aim stage of a virtual camera. It turns the camera toward its look-at target (a
// group's centre for a TargetGroup) plus a world-space offset, damped on scaled time. A camera
// without an aim keeps its object's own rotation.

#include "engine/camera/camera_state.h"
#include "engine/core/component.h"

namespace engine {

class VirtualCamera;

class LookAtAim final : public Component {
 public:
  Vec3 targetOffset{0.0f};  // added to the target's position: aim at a diver's chest, not its feet
  float damping = 0.5f;     // seconds to turn 99% of the way to a still target; 0: at once

  // Turns the state's raw orientation toward the target; without damping it looks straight at it.
  // Nothing happens without a look-at target or with the target at the camera's own position.
  void MutateState(const VirtualCamera& camera, CameraState& state, float dt, bool damp) const;
};

}  // namespace engine
