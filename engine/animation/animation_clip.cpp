/*
 * Reads keyed bone channels at a given moment, turns elapsed time into clip time and checks clips
 * made in code. Both sampling methods go through one search-and-mix template and differ in how
 * they blend two values. That template relies on strictly rising key times, which Problem
 * verifies.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Index of the first key after `time` (keys sorted); callers have ruled out the ends.
template <class Key>
size_t NextKey(const std::vector<Key>& keys, float time) {
  // A time equal to a key's counts that key as passed: with keys at 0, 0.5 and 1, time 0.5 gives
  // index 2.
  return static_cast<size_t>(
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; }) -
      keys.begin());
}

template <class Key, class Mix>
auto Sample(const std::vector<Key>& keys, float time, Mix mix) {
  // The negated test also sends NaN to the first key. A channel with one key always returns here
  // or on the next line.
  if (!(time > keys.front().time)) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  const size_t i = NextKey(keys, time);
  const Key& a = keys[i - 1];
  const Key& b = keys[i];
  // Rising times keep the divisor above 0; time 0.25 between keys at 0 and 0.5 mixes at 0.5.
  return mix(a.value, b.value, (time - a.time) / (b.time - a.time));
}

template <class Key>
std::string KeyProblem(const std::vector<Key>& keys, float length, const std::string& where) {
  for (size_t i = 0; i < keys.size(); ++i) {
    const float t = keys[i].time;
    if (!std::isfinite(t) || t < 0.0f || t > length) {
      return where + " key " + std::to_string(i) + " has time " + std::to_string(t) + ", outside 0.." +
             std::to_string(length);
    }
    // Equal times are refused too, since they would make a segment of zero length.
    if (i > 0 && !(keys[i - 1].time < t)) return where + " key " + std::to_string(i) + " does not come after the one before";
  }
  return {};
}

}  // namespace

bool AnimationClip::SamplePosition(const BoneTrack& track, float time, Vec3& out) {
  if (track.positions.empty()) return false;
  out = Sample(track.positions, time, [](const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; });
  return true;
}

bool AnimationClip::SampleRotation(const BoneTrack& track, float time, Quat& out) {
  if (track.rotations.empty()) return false;
  out = Sample(track.rotations, time, [](const Quat& a, const Quat& b, float t) { return Slerp(a, b, t); });
  return true;
}

float AnimationClip::ClipTime(float elapsed) const {
  if (!(length > 0.0f)) return 0.0f;
  // With length 2 and 5 seconds elapsed, a looping clip is at 1 and any other is held at 2.
  if (loop) return Repeat(elapsed, length);
  return std::clamp(elapsed, 0.0f, length);
}

std::string AnimationClip::Problem() const {
  if (!std::isfinite(length) || !(length > 0.0f)) return "the length must be above 0, got " + std::to_string(length);
  for (const BoneTrack& t : tracks) {
    if (t.bone.empty()) return "a track has no bone name";
    std::string p = KeyProblem(t.positions, length, "bone " + t.bone + " position");
    if (p.empty()) p = KeyProblem(t.rotations, length, "bone " + t.bone + " rotation");
    if (!p.empty()) return p;
  }
  return {};
}

}  // namespace engine
