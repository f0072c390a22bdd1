#include "game/utility/lerp_handler.h"

#include "engine/core/time.h"

namespace Keltrona::Utility {

bool LerpHandler::Advance(bool& isLerpingKind, float lerpTime, LerpCallback callback, double now) {
  if (!isLerpingKind) {
    if (isInUse) return false;  // the other kind owns the handler
    _endTime = now + lerpTime;
    isLerpingKind = true;
    isInUse = true;
  }
  if (now > _endTime) {
    isLerpingKind = false;
    isInUse = false;
    if (callback) callback();  // may start the next interpolation on this very handler
  }
  return true;
}

float LerpHandler::Progress(float lerpTime, double now) const {
  // A duration of 0 or less has no time to spread over: it is at its end at once.
  if (!(lerpTime > 0.0f)) return 1.0f;
  const double t = 1.0 - (_endTime - now) / lerpTime;
  return engine::Clamp01(static_cast<float>(t));
}

float LerpHandler::SmoothLerp(float lerpStartValue, float lerpEndValue, float lerpTime, LerpCallback callback) {
  const double now = engine::Time::Now();
  if (!Advance(_isLerping_float, lerpTime, callback, now)) return _returnValueFloat;
  const float t = Progress(lerpTime, now);  // reads the end time again, after the callback
  _returnValueFloat = lerpStartValue + (lerpEndValue - lerpStartValue) * t;
  return _returnValueFloat;
}

engine::Vec3 LerpHandler::SmoothLerp(const engine::Vec3& lerpStartValue, const engine::Vec3& lerpEndValue,
                                     float lerpTime, LerpCallback callback) {
  const double now = engine::Time::Now();
  if (!Advance(_isLerping_vector3, lerpTime, callback, now)) return _returnValueVector3;
  const float t = Progress(lerpTime, now);
  _returnValueVector3 = lerpStartValue + (lerpEndValue - lerpStartValue) * t;
  return _returnValueVector3;
}

}  // namespace Keltrona::Utility
