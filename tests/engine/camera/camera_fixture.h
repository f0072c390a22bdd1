#pragma once
// A headless scene with a main camera, and virtual cameras built in code.

#include <string>

#include "engine/camera/camera_brain.h"
#include "engine/camera/follow_body.h"
#include "engine/camera/look_at_aim.h"
#include "engine/camera/virtual_camera.h"
#include "engine/render/camera.h"
#include "tests/support/harness.h"

namespace camera_test {

// Steps of 1/16 s: sums of them are exact in floats, so "at the blend time" means exactly that.
constexpr float kStep = 0.0625f;

class CameraFixture {
 public:
  CameraFixture() {
    engine::SceneObject& o = h.Make("Main Camera");
    o.SetTag("MainCamera");
    main = &o.AddComponent<engine::Camera>();
  }

  // A virtual camera at a fixed pose (no body, no aim), active or not.
  engine::VirtualCamera& Make(const std::string& name, engine::Vec3 position, bool active = true, float blendTime = 0.0f,
                              engine::Vec3 euler = engine::Vec3(0.0f)) {
    engine::SceneObject& o = h.Make(name, nullptr, position);
    o.GetTransform().SetEulerAngles(euler);
    if (!active) o.SetActive(false);
    engine::VirtualCamera& camera = o.AddComponent<engine::VirtualCamera>();
    camera.blendTime = blendTime;
    return camera;
  }

  void Step(int frames = 1) { h.Step(frames, kStep); }
  engine::Vec3 MainPosition() const { return main->GetTransform().Position(); }
  engine::CameraBrain& Brain() { return engine::CameraBrain::Get(); }

  testing_support::Harness h;
  engine::Camera* main = nullptr;
};

}  // namespace camera_test
