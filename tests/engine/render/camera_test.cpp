// Cameras: the main camera by tag, the aspect from the viewport, and conversions between the
// left-handed world and screen pixels.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "tests/support/harness.h"

namespace {

using engine::Vec2;
using engine::Vec3;

class CameraTest : public ::testing::Test {
 protected:
  CameraTest() {
    engine::SceneObject& o = h.Make("Main Camera");
    o.SetTag("MainCamera");
    camera = &o.AddComponent<engine::Camera>();
    camera->fieldOfView = 90.0f;
  }
  testing_support::Harness h;
  engine::Camera* camera;
};

TEST_F(CameraTest, TheMainCameraIsTheEnabledOneTaggedMainCamera) {
  h.Make("Other").AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::Main(), camera);
  camera->SetEnabled(false);
  EXPECT_EQ(engine::Camera::Main(), nullptr);
  camera->SetEnabled(true);
  EXPECT_EQ(engine::Camera::Main(), camera);
}

TEST_F(CameraTest, AspectFollowsTheViewport) {
  EXPECT_FLOAT_EQ(camera->Aspect(), 540.0f / 960.0f);
  engine::RenderSystem::Get().SetViewportSize(Vec2(800, 400));
  EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f);
  EXPECT_EQ(camera->PixelSize(), Vec2(800, 400));
}

TEST_F(CameraTest, WorldToScreenPointsInALeftHandedView) {
  engine::RenderSystem::Get().SetViewportSize(Vec2(1000, 1000));
  // With a 90 degree view, a point as far up as it is ahead sits on the top edge.
  struct Case {
    Vec3 world;
    Vec3 screen;
  };
  const Case cases[] = {
      {Vec3(0, 0, 10), Vec3(500, 500, 10)},   // straight ahead: the middle, 10 units deep
      {Vec3(0, 10, 10), Vec3(500, 1000, 10)}, // top edge
      {Vec3(-5, 0, 5), Vec3(0, 500, 5)},      // left edge: -x is left in a left-handed scene
      {Vec3(2.5, -2.5, 5), Vec3(750, 250, 5)},
  };
  for (const Case& c : cases) {
    const Vec3 s = camera->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-2f) << c.world.x << "," << c.world.y << "," << c.world.z;
    EXPECT_NEAR(s.y, c.screen.y, 1e-2f);
    EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
  }
  // The camera's own pose counts: turned to face +x, a point on +x is straight ahead.
  camera->GetTransform().SetPosition(Vec3(1, 2, 3));
  camera->GetTransform().SetEulerAngles(Vec3(0, 90, 0));
  const Vec3 s = camera->WorldToScreenPoint(Vec3(11, 2, 3));
  EXPECT_NEAR(s.x, 500.0f, 1e-2f);
  EXPECT_NEAR(s.y, 500.0f, 1e-2f);
  EXPECT_NEAR(s.z, 10.0f, 1e-4f);
}

TEST_F(CameraTest, BadClipSettingsStillGiveAFiniteView) {
  camera->fieldOfView = 0.0f;
  camera->nearClipPlane = 0.0f;
  camera->farClipPlane = -5.0f;
  const Vec3 s = camera->WorldToScreenPoint(Vec3(0.1f, 0.1f, 10));
  EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
  const engine::Mat4 p = camera->ProjectionMatrix();
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(p[c][r]));
  }
}

TEST_F(CameraTest, ScreenPointsTurnBackIntoRaysAndWorldPoints) {
  camera->GetTransform().SetPosition(Vec3(3, 1, -2));
  camera->GetTransform().SetEulerAngles(Vec3(20, 30, 0));
  for (const Vec3 world : {Vec3(4, 0, 8), Vec3(-2, 3, 5), Vec3(3, 1, 20)}) {
    const Vec3 screen = camera->WorldToScreenPoint(world);
    const engine::Ray ray = camera->ScreenPointToRay(Vec2(screen));
    const Vec3 toPoint = glm::normalize(world - ray.origin);
    EXPECT_GT(glm::dot(toPoint, ray.direction), 0.99999f);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    const Vec3 back = camera->ScreenToWorldPoint(screen);
    EXPECT_NEAR(glm::length(back - world), 0.0f, 1e-3f);
  }
}

}  // namespace
