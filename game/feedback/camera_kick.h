#pragma once
// CameraKick: a short jolt of a virtual camera in its noise stage, for a hit. Kick starts it; the
// offset swings along the camera's up and right axes and dies away over `seconds` of real time
// (slow motion does not drag it out). The same swing every time, so runs stay repeatable.

#include <cstdint>

#include "engine/camera/camera_extension.h"

class CameraKick final : public engine::CameraExtension {
 public:
  float strength = 0.18f;  // world units at the start
  float seconds = 0.22f;
  float swings = 3.0f;     // half-waves over the kick

  void Kick() { _left = seconds; }
  bool Kicking() const { return _left > 0.0f; }
  // The offset the noise stage adds now.
  engine::Vec3 Offset(const engine::Quat& orientation) const;

  void PostStage(engine::CameraStage stage, engine::CameraState& state, float deltaTime) override;

 private:
  float _left = 0.0f;
  int64_t _frame = -1;  // the frame whose real time was counted off
};
