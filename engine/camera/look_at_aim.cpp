/*
 * Turns the raw orientation toward the look-at point as seen from the raw position, so the body
 * stage has to move the camera first.
 */
#include "engine/camera/look_at_aim.h"

#include "engine/camera/virtual_camera.h"
#include "engine/data/registry.h"

namespace engine {

KELTRONA_REGISTER_COMPONENT(LookAtAim, 0) {
  type.Field("targetOffset", &LookAtAim::targetOffset);
  type.Field("damping", &LookAtAim::damping);
}

void LookAtAim::MutateState(const VirtualCamera& camera, CameraState& state, float dt, bool damp) const {
  Vec3 target;
  if (!VirtualCamera::TargetPosition(camera.lookAt, target)) return;
  const Vec3 direction = target + targetOffset - state.rawPosition;
  // Within 0.0001 units of the camera there is no usable direction, so the orientation stays.
  if (glm::dot(direction, direction) < 1e-8f) return;
  const Quat desired = LookRotation(direction, kUp);
  state.rawOrientation = damp ? Slerp(state.rawOrientation, desired, DampingFactor(damping, dt)) : desired;
}

}  // namespace engine
