#pragma once
// VirtualCamera: one way of looking at the scene. Activating it (its component enabled on an active
// object) makes it a candidate; the live camera is the most recently activated one still active, so
// switching the live one off falls back to the one before it. The brain runs the live camera's
// pipeline every frame and places the main camera from it.
//
// The pipeline is made of components on the same object, run in stage order:
//   body   FollowBody: keeps the camera at an offset from `follow` (no body: the object's position)
//   aim    LookAtAim: turns it toward `lookAt` (no aim: the object's own rotation)
//   noise  none yet
//   final
// after each stage every enabled CameraExtension on the object gets PostStage, in attach order.
// The result is written back to the object's transform, so the object shows where the camera is.
//
// A target is a transform; when its object carries an enabled TargetGroup, the group's weighted
// centre stands for it.

#include "engine/camera/camera_state.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class CameraBrain;

class VirtualCamera final : public Component {
 public:
  // Designer data.
  Ref<Transform> follow;   // what the body follows
  Ref<Transform> lookAt;   // what the aim looks at
  Lens lens;
  float blendTime = 1.0f;  // seconds of scaled time to blend into this camera when it goes live; 0 cuts
  // Leaving this camera cuts, whatever the next one's blend time: a camera far from the others (a
  // close-up at a level's end) would otherwise fly the view through whatever lies between.
  bool cutWhenLeft = false;

  ~VirtualCamera() override;
  void OnEnable() override;
  void OnDisable() override;

  // The pose and lens of the last evaluation.
  const CameraState& State() const { return state_; }
  // This is the brain's live camera.
  bool IsLive() const;

  // Where a target stands: its group's centre when it carries an enabled TargetGroup, else its
  // world position. False (and nothing written) for an empty or destroyed reference.
  static bool TargetPosition(const Ref<Transform>& target, Vec3& out);

  // Runs the pipeline over dt seconds of scaled time and writes the result to the transform. The
  // first evaluation after activation places the camera where its stages want it, undamped.
  void Evaluate(float dt);
  // Forgets the damped pose: the next evaluation starts afresh, as after activation.
  void ResetDamping() { hasPrevious_ = false; }

 private:
  friend class CameraBrain;
  void RunExtensions(CameraStage stage, float dt);

  CameraState state_;
  bool hasPrevious_ = false;
  CameraBrain* brain_ = nullptr;  // set while the brain lists this camera
};

}  // namespace engine
