#pragma once
// CameraBrain: the engine service that places the main camera. In the camera stage of every frame
// (after the late-frame hooks) it runs the live virtual camera's pipeline and writes the result to
// the main camera's transform and lens.
//
// When the live camera differs from the one of the last frame, the brain blends from the pose the
// main camera has to the new camera over the new camera's blend time, easing in and out; a blend
// time of 0 cuts, and so does leaving a camera marked cutWhenLeft. A change during a blend starts from the blended pose of that moment. The very
// first live camera cuts, since the main camera has not been placed yet. Blends and damping run on
// scaled time: slow motion slows them, a time scale of 0 holds the camera still.
//
// Added to the current engine on first use.

#include <vector>

#include "engine/camera/camera_state.h"
#include "engine/core/engine.h"
#include "engine/core/event_list.h"
#include "engine/core/object.h"

namespace engine {

class VirtualCamera;
class Camera;

class CameraBrain final : public EngineSystem {
 public:
  static CameraBrain& Get();
  static CameraBrain* Find();
  ~CameraBrain() override;

  // The live camera: the most recently activated one still active; null when none is.
  VirtualCamera* LiveCamera() const { return stack_.empty() ? nullptr : stack_.back(); }
  // Active cameras, oldest activation first.
  const std::vector<VirtualCamera*>& ActiveCameras() const { return stack_; }

  // Blending.
  bool IsBlending() const { return blending_; }
  // 0..1 through the blend that runs, before easing; 1 when none runs.
  float BlendProgress() const;

  // Raised in the camera stage of a frame whose live camera differs from the last frame's, after
  // the main camera has been placed; LiveCamera() is the new one (null when none is left).
  EventList liveCameraChanged;

  void UpdateCameras(float delta) override;

  // Virtual cameras call these from their enable and disable hooks.
  void Activate(VirtualCamera& camera);
  void Deactivate(VirtualCamera& camera);

 private:
  struct Pose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Lens lens;
  };
  static Pose PoseOf(const Camera& camera);
  static void Place(Camera& camera, const Pose& pose);

  std::vector<VirtualCamera*> stack_;
  Ref<VirtualCamera> lastLive_;
  bool lastWasSet_ = false;
  bool hadLive_ = false;  // some frame has had a live camera
  bool blending_ = false;
  Pose blendFrom_;
  float blendElapsed_ = 0.0f;
  float blendDuration_ = 0.0f;
};

}  // namespace engine
