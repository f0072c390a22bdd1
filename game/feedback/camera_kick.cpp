#include "game/feedback/camera_kick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/data/registry.h"

KELTRONA_REGISTER_COMPONENT(CameraKick, 0) {
  type.Field("strength", &CameraKick::strength);
  type.Field("seconds", &CameraKick::seconds);
  type.Field("swings", &CameraKick::swings);
}

engine::Vec3 CameraKick::Offset(const engine::Quat& orientation) const {
  if (_left <= 0.0f || seconds <= 0.0f) return engine::Vec3(0.0f);
  const float u = 1.0f - _left / seconds;  // 0 at the kick, 1 at its end
  const float fade = (1.0f - u) * (1.0f - u);
  const float swing = std::cos(3.14159265f * swings * u) * strength * fade;
  const engine::Vec3 up = orientation * engine::Vec3(0.0f, 1.0f, 0.0f);
  const engine::Vec3 right = orientation * engine::Vec3(1.0f, 0.0f, 0.0f);
  return up * swing + right * (swing * 0.4f);
}

void CameraKick::PostStage(engine::CameraStage stage, engine::CameraState& state, float /*deltaTime*/) {
  if (stage != engine::CameraStage::Noise || _left <= 0.0f) return;
  state.rawPosition += Offset(state.rawOrientation);
  // A camera may be evaluated more than once a frame (blends): count the real time off once.
  const int64_t frame = engine::Time::FrameCount();
  if (frame != _frame) {
    _frame = frame;
    _left = std::max(0.0f, _left - engine::Time::UnscaledDeltaTime());
  }
}
