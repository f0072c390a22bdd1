#pragma once
// LockCameraSettings: a camera extension that holds chosen coordinates of a virtual camera's
// position at set values, after the body stage has placed it. The underwater camera uses it to stay
// at one depth while it follows the diver along the path; the trigger zones and
// GameManager::SetDefaultUnderwaterCameraSettings change it at run time.

#include "engine/camera/camera_extension.h"

class LockCameraSettings : public engine::CameraExtension {
 public:
  bool LockCamera_X = false;
  float m_XPosition = 0.0f;
  bool LockCamera_Y = false;
  float m_YPosition = 0.0f;
  bool LockCamera_Z = false;
  float m_ZPosition = 0.0f;

  // After the body stage only: each locked coordinate of the raw position takes its stored value.
  void PostStage(engine::CameraStage stage, engine::CameraState& state, float deltaTime) override;
};
