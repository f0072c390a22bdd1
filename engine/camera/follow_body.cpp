/*
 * Computes the follow target's position plus the offset and moves the raw position there, at once
 * or by a damped share.
 */
#include "engine/camera/follow_body.h"

#include "engine/camera/virtual_camera.h"
#include "engine/data/registry.h"

namespace engine {

KELTRONA_REGISTER_COMPONENT(FollowBody, 0) {
  type.Field("followOffset", &FollowBody::followOffset);
  type.Field("damping", &FollowBody::damping);
}

void FollowBody::MutateState(const VirtualCamera& camera, CameraState& state, float dt, bool damp) const {
  Vec3 target;
  if (!VirtualCamera::TargetPosition(camera.follow, target)) return;
  const Vec3 desired = target + followOffset;
  if (!damp) {
    state.rawPosition = desired;
    return;
  }
  // With damping 1 and dt 0.5 the factor is 0.9, so a gap of 10 shrinks to 1.
  const Vec3 step(DampingFactor(damping.x, dt), DampingFactor(damping.y, dt), DampingFactor(damping.z, dt));
  state.rawPosition += (desired - state.rawPosition) * step;
}

}  // namespace engine
