#pragma once
// FollowBody: the body stage of a virtual camera. It keeps the camera at a world-space offset from
// the camera's follow target, each world axis damped on its own (seconds to cover 99% of a jump; 0
// follows rigidly). Damping runs on scaled time, so slow motion slows it and a time scale of 0
// holds the camera still.

#include "engine/camera/camera_state.h"
#include "engine/core/component.h"

namespace engine {

class VirtualCamera;

class FollowBody final : public Component {
 public:
  Vec3 followOffset{0.0f, 2.0f, -8.0f};
  Vec3 damping{1.0f, 1.0f, 1.0f};  // per world axis, seconds; 0 or less: rigid

  // Moves the state's raw position toward the target plus the offset; without damping (the first
  // frame after activation) it goes straight there. Nothing happens without a follow target.
  void MutateState(const VirtualCamera& camera, CameraState& state, float dt, bool damp) const;
};

}  // namespace engine
