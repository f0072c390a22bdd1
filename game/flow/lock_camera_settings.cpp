/*
 * Overwrites single coordinates of the camera state while the camera is being computed, so the
 * follow logic keeps running and only its result is pinned.
 */
#include "game/flow/lock_camera_settings.h"

#include "engine/data/registry.h"

KELTRONA_REGISTER_COMPONENT(LockCameraSettings, 0) {
  type.Field("LockCamera_X", &LockCameraSettings::LockCamera_X);
  type.Field("m_XPosition", &LockCameraSettings::m_XPosition);
  type.Field("LockCamera_Y", &LockCameraSettings::LockCamera_Y);
  type.Field("m_YPosition", &LockCameraSettings::m_YPosition);
  type.Field("LockCamera_Z", &LockCameraSettings::LockCamera_Z);
  type.Field("m_ZPosition", &LockCameraSettings::m_ZPosition);
}

void LockCameraSettings::PostStage(engine::CameraStage stage, engine::CameraState& state, float /*deltaTime*/) {
  // Acting at one stage is enough; before it, the body's placement would overwrite the locked
  // values.
  if (stage != engine::CameraStage::Body) return;
  if (LockCamera_X) state.rawPosition.x = m_XPosition;
  if (LockCamera_Y) state.rawPosition.y = m_YPosition;
  if (LockCamera_Z) state.rawPosition.z = m_ZPosition;
}
