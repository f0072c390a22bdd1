#pragma once
// AnimatorRuntime: what an Animator keeps while it plays a controller: parameter values, each
// layer's state and blend, and the bones its clips key, found by name below the animator's object.
// Everything is sized when the controller is taken or the bones are bound, so a step allocates
// nothing. Internal to the animation module.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
namespace detail {

struct LayerPlayback {
  int state = 0;
  float time = 0.0f;  // seconds into the state, its speed applied
  int next = -1;      // the state being blended to, or -1
  float nextTime = 0.0f;
  float blendElapsed = 0.0f;
  float blendDuration = 0.0f;
  float weight = 1.0f;
};

class AnimatorRuntime {
 public:
  // Takes a controller (it must outlive the runtime) with every value at its default.
  explicit AnimatorRuntime(const AnimatorController& controller);

  const AnimatorController& Controller() const { return *controller_; }
  std::vector<int> values;  // one per parameter
  std::vector<LayerPlayback> layers;

  // Finds the bones below root; bones already bound to the same transform keep their rest pose.
  void Bind(Transform& root);
  bool Bound() const { return bound_; }
  size_t BoneCount() const { return bones_.size(); }

  // Moves every layer on by delta seconds and runs the transitions that hold.
  void Step(float delta);
  // Writes the layers' blended pose into the bones.
  void Pose();

  void Play(int layer, int state, float normalizedTime);
  float NormalizedTime(int layer) const;

 private:
  struct Bone {
    std::string name;
    Ref<Transform> transform;
    Vec3 restPosition{0.0f};
    Quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool keysPosition = false;  // some clip keys it, so the animator owns that channel
    bool keysRotation = false;
  };
  // Per-bone working values for one layer's two states; a mark equal to the stamp means "keyed".
  struct Scratch {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 positionA{0.0f}, positionB{0.0f};
    Quat rotationA{1.0f, 0.0f, 0.0f, 0.0f}, rotationB{1.0f, 0.0f, 0.0f, 0.0f};
    uint32_t markPositionA = 0, markRotationA = 0, markPositionB = 0, markRotationB = 0, done = 0;
  };

  bool Allowed(const AnimatorTransition& t, float before, float after, bool loops) const;
  void Start(LayerPlayback& p, const AnimatorTransition& t);
  void Sample(const AnimatorState& state, float time, const std::vector<int>& trackBones, bool intoB);
  void PoseLayer(size_t layer, float weight);

  const AnimatorController* controller_;
  bool bound_ = false;
  std::vector<Bone> bones_;
  std::vector<Scratch> scratch_;
  std::vector<std::vector<std::vector<int>>> trackBones_;  // [layer][state][track] -> bone, or -1
  uint32_t stamp_ = 0;
};

}  // namespace detail
}  // namespace engine
