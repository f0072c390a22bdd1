/*
 * Checks keyframes once, on construction, and evaluates the curve between them as cubic Hermite
 * segments. The factory functions build through the same checking constructor, and Evaluate relies
 * on the strict key order it enforces.
 */
#include "engine/animation/animation_curve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  for (size_t i = 0; i < keys_.size(); ++i) {
    const Keyframe& k = keys_[i];
    if (!std::isfinite(k.time) || !std::isfinite(k.value) || !std::isfinite(k.inTangent) || !std::isfinite(k.outTangent)) {
      throw std::invalid_argument("curve key " + std::to_string(i) + " has a number that is not finite");
    }
    if (i > 0 && !(keys_[i - 1].time < k.time)) {
      throw std::invalid_argument("curve key " + std::to_string(i) + " at time " + std::to_string(k.time) +
                                  " does not come after the key before it");
    }
  }
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times skip the division here, and the constructor then throws on them, as it does when
  // t1 is before t0.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float value) { return AnimationCurve({Keyframe{0.0f, value, 0.0f, 0.0f}}); }

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (!(time > keys_.front().time)) return keys_.front().value;  // NaN lands here too
  if (time >= keys_.back().time) return keys_.back().value;
  // The first key after `time`; the one before it starts the segment.
  const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
  // Both ends are ruled out above, so there is a key on either side.
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  const float dt = b.time - a.time;
  const float s = (time - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  // Weights of the two values and two tangents: at s = 0.5 they are 0.5, 0.125, 0.5 and -0.125.
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time while s runs 0..1, hence the factor dt.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
