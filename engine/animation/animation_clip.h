#pragma once
// AnimationClip: a pose animation of named bones, keyed local positions and rotations over the
// clip's length. Between keys positions move in straight lines and rotations turn the short way at
// an even rate; before the first key and after the last a channel holds its end key. A bone's
// channels are optional: a track may key only its rotation.
//
// In files (".clip.json"):
//   {"length": 1.0, "loop": true,
//    "bones": [{"bone": "RightShoulder",
//               "rotation": [{"time": 0, "euler": [0, 0, 0]}, {"time": 0.5, "euler": [0, 0, 40]}],
//               "position": [{"time": 0, "value": [0, 1.4, 0]}]}]}
// Key times lie within 0..length and rise strictly; rotations are Euler degrees.

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct PositionKey {
  float time = 0.0f;
  Vec3 value{0.0f};
};

struct RotationKey {
  float time = 0.0f;
  Quat value{1.0f, 0.0f, 0.0f, 0.0f};
};

struct BoneTrack {
  std::string bone;  // the name of a transform below the animator's object
  std::vector<PositionKey> positions;
  std::vector<RotationKey> rotations;
};

class AnimationClip {
 public:
  float length = 1.0f;  // seconds
  bool loop = false;
  std::vector<BoneTrack> tracks;

  // The channel's value at a clip time; false when the track does not key that channel.
  static bool SamplePosition(const BoneTrack& track, float time, Vec3& out);
  static bool SampleRotation(const BoneTrack& track, float time, Quat& out);

  // The clip time for a time since the clip started: wrapped when looping, else held at the end.
  float ClipTime(float elapsed) const;

  // A description of the first thing wrong with a clip made in code (length, key times), or empty.
  std::string Problem() const;
};

}  // namespace engine
