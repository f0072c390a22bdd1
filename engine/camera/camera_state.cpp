#include "engine/camera/camera_state.h"

#include <cmath>

namespace engine {

const char* StageName(CameraStage stage) {
  switch (stage) {
    case CameraStage::Body: return "body";
    case CameraStage::Aim: return "aim";
    case CameraStage::Noise: return "noise";
    case CameraStage::Finalize: return "final";
  }
  return "unknown";
}

float DampingFactor(float damping, float dt) {
  if (dt <= 0.0f) return 0.0f;
  if (!(damping > 0.0f)) return 1.0f;
  // ln(100): what is left after `damping` seconds is 1% of the start.
  constexpr float kLn100 = 4.60517019f;
  return 1.0f - std::exp(-kLn100 * dt / damping);
}

float EaseInOut(float t) {
  t = Clamp01(t);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace engine
