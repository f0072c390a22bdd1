#pragma once
// DiveArc: the diver's body along the arc of a jump. Through the takeoff and the flight the gun arm
// swings with the free arm (its mirror image), up and forward over the head, instead of standing
// out sideways; in the air the hips lean with the flight, head up the arc on the way up, level at
// the top and head first on the way down into the water, instead of the clip's one fixed lean. It poses the hips and the gun arm after the animation, for the picture
// only: at the start of the next frame, before the rope and the diver read the rig, it puts back
// the clip's pose, so the aim, the shots and the catches see the rig the animation made. While the
// harpoon can be fired it leaves the rig to the animation altogether.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

class PlayerMovement;
namespace engine {
class Animator;
}

class DiveArc final : public engine::Component {
 public:
  static constexpr float kTurnRate = 8.0f;  // share of the remaining lean per second
  static constexpr float kMinLean = 25.0f;  // degrees from upright: leaving the quay
  static constexpr float kMaxLean = 150.0f; // head first, a little past straight down

  // Designer-set.
  engine::Ref<engine::Transform> hips;
  engine::Ref<engine::Transform> gunArm;
  engine::Ref<engine::Transform> freeArm;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnLateFrame() override;

  // The lean of a body flying along `velocity`: 90 degrees from upright when level, less going
  // up and more coming down, within kMinLean..kMaxLean.
  static float LeanFor(const engine::Vec3& velocity);
  // A local rotation of one shoulder as the other shoulder's, mirrored across the body's middle.
  static engine::Quat Mirrored(const engine::Quat& q) { return engine::Quat(q.w, q.x, -q.y, -q.z); }
  bool Leaning() const { return _leaning; }

 private:
  engine::Animator* _animator = nullptr;
  const PlayerMovement* _diver = nullptr;
  engine::Vec3 _lastPosition{0.0f};
  float _lean = 0.0f;
  bool _leaning = false;
  bool _posed = false;  // the rig shows this component's pose, not the clip's
  engine::Quat _clipHips{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Quat _clipArm{1.0f, 0.0f, 0.0f, 0.0f};
};
