// Line renderers: their points, and the camera-facing strips the frame is built from.

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "tests/support/harness.h"

namespace {

using engine::Vec3;

// Tests line renderers by two routes: direct calls on the component for its points, and whole
// frames from the render system for its geometry. The fixture places a tagged main camera at z =
// -10 before each test, so that strips have a viewpoint to turn towards. Build makes the shared
// render system work out a new frame and returns its latest batches, so a change to a line shows
// up in them only after another Build.
class LineRendererTest : public ::testing::Test {
 protected:
  LineRendererTest() {
    engine::SceneObject& cam = h.Make("Camera", nullptr, Vec3(0, 0, -10));
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
  }
  const engine::FrameBatches& Build() {
    engine::RenderSystem::Get().BuildFrame();
    return engine::RenderSystem::Get().LastBatches();
  }
  testing_support::Harness h;
};

TEST_F(LineRendererTest, PointCountKeepsTheFirstPointsAndChecksIndices) {
  auto& line = h.Make("Line").AddComponent<engine::LineRenderer>();
  line.SetPositionCount(2);
  line.SetPosition(0, Vec3(1, 2, 3));
  line.SetPosition(1, Vec3(4, 5, 6));
  // Growing from 2 to 3 keeps points 0 and 1 and sets the new point to zero; shrinking to 1
  // further down keeps point 0.
  line.SetPositionCount(3);
  EXPECT_EQ(line.PositionCount(), 3);
  EXPECT_EQ(line.GetPosition(1), Vec3(4, 5, 6));
  EXPECT_EQ(line.GetPosition(2), Vec3(0));
  line.SetPositionCount(1);
  EXPECT_EQ(line.GetPosition(0), Vec3(1, 2, 3));
  // With one point left, index 1 is already past the end. A bad index and a negative count throw
  // different exception types.
  EXPECT_THROW(line.GetPosition(1), std::out_of_range);
  EXPECT_THROW(line.SetPosition(-1, Vec3(0)), std::out_of_range);
  EXPECT_THROW(line.SetPositionCount(-1), std::invalid_argument);
  line.SetPositionCount(0);
  EXPECT_EQ(line.PositionCount(), 0);
}

TEST_F(LineRendererTest, LocalPointsFollowTheObject) {
  engine::SceneObject& o = h.Make("Line", nullptr, Vec3(10, 0, 0));
  auto& line = o.AddComponent<engine::LineRenderer>();
  line.SetPositions(std::vector<Vec3>{Vec3(0, 1, 0)});
  // In world space, the default here, the object's x of 10 is ignored; in local space it is added,
  // giving (10, 1, 0).
  EXPECT_EQ(line.WorldPosition(0), Vec3(0, 1, 0));
  line.useWorldSpace = false;
  EXPECT_EQ(line.WorldPosition(0), Vec3(10, 1, 0));
}

TEST_F(LineRendererTest, StripFacesTheCameraWithTheLinesWidth) {
  auto& line = h.Make("Line").AddComponent<engine::LineRenderer>();
  line.width = 0.5f;
  line.SetPositions(std::vector<Vec3>{Vec3(-1, 0, 0), Vec3(0, 0, 0), Vec3(1, 0, 0)});
  const auto& f = Build();
  ASSERT_EQ(f.batches.size(), 1u);
  EXPECT_EQ(f.batches[0].material, engine::Material::Line);
  EXPECT_EQ(f.batches[0].count, 12u);  // two segments, two triangles each
  for (const auto& v : f.unlit) {
    // Seen from -z, the strip spreads along y: flat towards the camera, half the width each side.
    EXPECT_NEAR(std::abs(v.position.y), 0.25f, 1e-5f);
    EXPECT_NEAR(v.position.z, 0.0f, 1e-5f);
  }
}

TEST_F(LineRendererTest, CoincidentOrDisabledLinesDrawNothing) {
  auto& aim = h.Make("Aim").AddComponent<engine::LineRenderer>();
  // Two equal points give a segment of no length, which has no direction to widen a strip across.
  aim.SetPositions(std::vector<Vec3>{Vec3(1, 1, 1), Vec3(1, 1, 1)});
  auto& off = h.Make("Off").AddComponent<engine::LineRenderer>();
  off.SetPositions(std::vector<Vec3>{Vec3(0, 0, 0), Vec3(1, 0, 0)});
  off.SetEnabled(false);
  EXPECT_TRUE(Build().batches.empty());
  off.SetEnabled(true);
  // One batch, not two: the coincident line still adds nothing beside the one switched back on.
  EXPECT_EQ(Build().batches.size(), 1u);
}

}  // namespace

namespace {

TEST_F(LineRendererTest, ALineOnTopIsDrawnInABatchOfItsOwnAfterTheParticles) {
  auto& under = h.Make("Under").AddComponent<engine::LineRenderer>();
  under.SetPositions(std::vector<Vec3>{Vec3(-1, 0, 0), Vec3(1, 0, 0)});
  auto& mark = h.Make("Mark").AddComponent<engine::LineRenderer>();
  mark.onTop = true;
  mark.color = engine::Color(0, 1, 0, 1);
  mark.SetPositions(std::vector<Vec3>{Vec3(0, -1, 0), Vec3(0, 1, 0)});
  auto& puff = h.Make("Puff").AddComponent<engine::ParticleSystem>();
  puff.Emit(3);
  const auto& f = Build();
  ASSERT_EQ(f.batches.size(), 3u);
  EXPECT_EQ(f.batches[0].material, engine::Material::Line);
  EXPECT_EQ(f.batches[1].material, engine::Material::Particle);
  EXPECT_EQ(f.batches[2].material, engine::Material::LineOnTop);
  EXPECT_EQ(f.batches[2].count, 6u);
  EXPECT_EQ(f.unlit[f.batches[2].first].color, engine::PackColor(mark.color));
}

// A spark over everything (a hit's, in front of the catch it strikes) comes after the scene's lines
// and particles and after the lines on top: nothing drawn before it hides it.
TEST_F(LineRendererTest, ParticlesOnTopAreDrawnLastInABatchOfTheirOwn) {
  auto& mark = h.Make("Mark").AddComponent<engine::LineRenderer>();
  mark.onTop = true;
  mark.SetPositions(std::vector<Vec3>{Vec3(0, -1, 0), Vec3(0, 1, 0)});
  auto& sparks = h.Make("Sparks").AddComponent<engine::ParticleSystem>();
  sparks.look = engine::ParticleLook::Glow;
  sparks.onTop = true;
  sparks.Emit(4);
  auto& puff = h.Make("Puff").AddComponent<engine::ParticleSystem>();
  puff.Emit(3);
  const auto& f = Build();
  ASSERT_EQ(f.batches.size(), 3u);
  EXPECT_EQ(f.batches[0].material, engine::Material::Particle);
  EXPECT_EQ(f.batches[0].count, 18u) << "the puff alone";
  EXPECT_EQ(f.batches[1].material, engine::Material::LineOnTop);
  EXPECT_EQ(f.batches[2].material, engine::Material::ParticleGlowOnTop);
  EXPECT_EQ(f.batches[2].count, 24u) << "the sparks alone";
}

}  // namespace
