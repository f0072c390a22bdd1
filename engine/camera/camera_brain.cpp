#include "engine/camera/camera_brain.h"

#include <algorithm>

#include "engine/camera/virtual_camera.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace engine {

CameraBrain& CameraBrain::Get() {
  Engine& engine = Engine::Current();
  if (CameraBrain* brain = engine.FindSystem<CameraBrain>()) return *brain;
  return engine.AddSystem<CameraBrain>();
}

// Never creates the brain, unlike Get, and returns null when there is no current engine.
CameraBrain* CameraBrain::Find() { return Engine::HasCurrent() ? Engine::Current().FindSystem<CameraBrain>() : nullptr; }

CameraBrain::~CameraBrain() {
  // Leaves no camera pointing at a destroyed brain.
  for (VirtualCamera* camera : stack_) camera->brain_ = nullptr;
}

void CameraBrain::Activate(VirtualCamera& camera) {
  // Erasing first keeps each camera in the stack once and moves a reactivated one to the top: A, B
  // becomes B, A when A is activated again.
  std::erase(stack_, &camera);
  stack_.push_back(&camera);
  camera.brain_ = this;
}

void CameraBrain::Deactivate(VirtualCamera& camera) {
  std::erase(stack_, &camera);
  camera.brain_ = nullptr;
}

float CameraBrain::BlendProgress() const {
  if (!blending_ || blendDuration_ <= 0.0f) return 1.0f;
  return std::min(blendElapsed_ / blendDuration_, 1.0f);
}

CameraBrain::Pose CameraBrain::PoseOf(const Camera& camera) {
  const Transform& t = camera.GetTransform();
  return {t.Position(), t.Rotation(), {camera.fieldOfView, camera.nearClipPlane, camera.farClipPlane}};
}

void CameraBrain::Place(Camera& camera, const Pose& pose) {
  camera.GetTransform().SetPositionAndRotation(pose.position, pose.rotation);
  camera.fieldOfView = pose.lens.fieldOfView;
  camera.nearClipPlane = pose.lens.nearClipPlane;
  camera.farClipPlane = pose.lens.farClipPlane;
}

void CameraBrain::UpdateCameras(float delta) {
  VirtualCamera* live = LiveCamera();
  Camera* main = Camera::Main();
  // A destroyed last camera reads as null, so the flag tells "it went" from "there was none".
  const bool changed = live != lastLive_.Get() || (!live && lastWasSet_);
  if (changed) {
    const VirtualCamera* left = lastLive_.Get();
    lastLive_ = live;
    lastWasSet_ = live != nullptr;
    blending_ = false;
    if (live && hadLive_ && main && live->blendTime > 0.0f && !(left && left->cutWhenLeft)) {
      blending_ = true;
      blendFrom_ = PoseOf(*main);
      blendElapsed_ = 0.0f;
      blendDuration_ = live->blendTime;
    }
  }
  if (live) {
    hadLive_ = true;
    live->GetScene().Guarded(*live, "camera", [live, delta] { live->Evaluate(delta); });
    if (main) {
      const CameraState& s = live->State();
      Pose pose{s.rawPosition, s.rawOrientation, s.lens};
      if (blending_) {
        blendElapsed_ += delta;
        if (blendElapsed_ >= blendDuration_) {
          blending_ = false;
        } else {
          const float e = EaseInOut(blendElapsed_ / blendDuration_);
          pose.position = glm::mix(blendFrom_.position, pose.position, e);
          pose.rotation = Slerp(blendFrom_.rotation, pose.rotation, e);
          pose.lens.fieldOfView = glm::mix(blendFrom_.lens.fieldOfView, pose.lens.fieldOfView, e);
          pose.lens.nearClipPlane = glm::mix(blendFrom_.lens.nearClipPlane, pose.lens.nearClipPlane, e);
          pose.lens.farClipPlane = glm::mix(blendFrom_.lens.farClipPlane, pose.lens.farClipPlane, e);
        }
      }
      Place(*main, pose);
    }
  }
  if (changed) liveCameraChanged.Raise();
}

}  // namespace engine
