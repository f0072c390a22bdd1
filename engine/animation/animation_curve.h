#pragma once
// AnimationCurve: a designer-edited curve of keyframes (time, value, in and out tangents), smooth
// between keys (cubic Hermite) and flat outside them. A curve without keys is 0 everywhere.
//
// In files a curve is {"keys": [...]} or just the list of keys; a key is {"time": t, "value": v,
// "inTangent": a, "outTangent": b} (tangents default to 0) or the short [t, v] or [t, v, a, b].
// Key times rise strictly.

#include <vector>

namespace engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;   // slope arriving at the key
  float outTangent = 0.0f;  // slope leaving it
  bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // The keys must have finite numbers and strictly rising times (std::invalid_argument otherwise).
  explicit AnimationCurve(std::vector<Keyframe> keys);
  // A straight line from (t0, v0) to (t1, v1), flat outside.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float value);

  float Evaluate(float time) const;

  const std::vector<Keyframe>& Keys() const { return keys_; }
  bool Empty() const { return keys_.empty(); }
  float StartTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
  float EndTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }
  bool operator==(const AnimationCurve&) const = default;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
