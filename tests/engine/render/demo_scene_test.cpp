// The demo scene: it loads through the data layer and uses every render feature; on a display
// (a private Xvfb when DISPLAY is unset) its picture shows the sea, the models, the text and the
// outline where they belong.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "engine/platform/input.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/gles_renderer.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "tests/support/harness.h"
#include "tests/support/picture.h"
#include "tests/support/test_window.h"

namespace {

using engine::Material;

void LoadDemo() {
  engine::AssetLibrary library(testing_support::SourcePath("assets"), "assets");
  engine::LoadScene(library, "scenes/demo.json");
}

TEST(DemoScene, LoadsAndUsesEveryRenderFeature) {
  testing_support::Harness h;
  LoadDemo();
  h.Step(60);
  engine::RenderSystem& render = engine::RenderSystem::Get();
  ASSERT_NE(engine::Camera::Main(), nullptr);
  EXPECT_EQ(render.outlines.size(), 1u);
  ASSERT_EQ(render.particleSystems.size(), 1u);
  EXPECT_GT(render.particleSystems[0]->ParticleCount(), 10);
  h.Scene().RunLateFrameHooks();  // the labels draw again, as they do before every render
  render.BuildFrame();
  std::vector<Material> materials;
  for (const auto& b : render.LastBatches().batches) materials.push_back(b.material);
  EXPECT_EQ(materials, (std::vector<Material>{Material::Lit, Material::LitOutlined, Material::OutlineHull, Material::Sprite,
                                              Material::Line, Material::Particle, Material::UiAtlas}));
  EXPECT_TRUE(render.LastBatches().underwater);
  EXPECT_FALSE(engine::LogContains("error"));
}

using testing_support::Picture;

bool White(int r, int g, int b) { return r > 235 && g > 235 && b > 235; }
bool OutlineYellow(int r, int g, int b) { return r > 220 && g > 190 && b < 110; }
bool FishOrange(int r, int g, int b) { return r > 130 && r > g + 40 && g > b + 20; }
bool DeepWater(int r, int g, int b) { return b > r + 50 && b > g; }
bool Sand(int r, int g, int b) { return r > 140 && g > 140 && b < g - 15; }

class DemoScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    window = testing_support::OpenTestWindow(&why);
    if (!window) GTEST_SKIP() << why;
    h = std::make_unique<testing_support::Harness>();
    engine::RenderSystem::Get().SetRenderer(std::make_unique<engine::GlesRenderer>(*window));
    LoadDemo();
  }
  void TearDown() override {
    if (h) engine::RenderSystem::Get().SetRenderer(nullptr);
    h.reset();
    window.reset();
  }
  Picture Shoot(int frames) {
    h->Step(frames);
    Picture p;
    EXPECT_TRUE(engine::RenderSystem::Get().GetRenderer().ReadPixels(p.rgba, p.width, p.height));
    window->SwapBuffers();
    return p;
  }
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<testing_support::Harness> h;
};

// The second frame a renderer draws also readies the driver for every material (drawing nothing):
// the same batches must make the same picture in the frame before it, that one and the next.
TEST_F(DemoScreenshot, ReadyingEveryMaterialLeavesNoMark) {
  h->Step(30);
  engine::RenderSystem& render = engine::RenderSystem::Get();
  render.BuildFrame();
  const engine::FrameBatches batches = render.LastBatches();
  engine::GlesRenderer fresh(*window);
  Picture pictures[3];
  for (Picture& p : pictures) {
    fresh.Draw(batches);
    ASSERT_TRUE(fresh.ReadPixels(p.rgba, p.width, p.height));
  }
  EXPECT_GT(pictures[0].Count(0.35f, 0.5f, OutlineYellow), 400);  // a real picture, outline included
  EXPECT_EQ(pictures[1].rgba, pictures[0].rgba);
  EXPECT_EQ(pictures[2].rgba, pictures[0].rgba);
}

TEST_F(DemoScreenshot, ShowsTheSeaTheModelsTheTextAndTheOutline) {
  const Picture p = Shoot(60);
  ASSERT_EQ(p.width, 540);
  ASSERT_EQ(p.height, 960);
  // Title text in the top band, deep water in the distance at mid height, sand at the bottom.
  EXPECT_GT(p.Count(0.03f, 0.16f, White), 1500);
  EXPECT_EQ(p.Count(0.6f, 1.0f, White), 0);
  EXPECT_GT(p.Count(0.28f, 0.4f, DeepWater), p.width * 20);
  EXPECT_GT(p.Count(0.8f, 1.0f, Sand), p.width * 150);
  // The outlined orange fish just above the middle, its yellow outline round it.
  EXPECT_GT(p.Count(0.35f, 0.5f, FishOrange), 2000);
  const int outline = p.Count(0.35f, 0.5f, OutlineYellow);
  EXPECT_GT(outline, 400);
  EXPECT_EQ(engine::RenderSystem::Get().LastFrame().drawCalls, 7);

  // Switching the outline off takes the yellow away.
  engine::RenderSystem::Get().outlines[0]->SetEnabled(false);
  const Picture plain = Shoot(1);
  EXPECT_LT(plain.Count(0.35f, 0.5f, OutlineYellow), outline / 10);
}

}  // namespace

namespace {

TEST_F(DemoScreenshot, FollowsTheWindowWhenItIsResized) {
  window->SetSize(720, 720);
  for (int i = 0; i < 50 && window->DrawableSize() != glm::ivec2(720, 720); ++i) {
    SDL_Delay(10);
    window->PumpEvents(engine::Input::Get());
  }
  ASSERT_EQ(window->DrawableSize(), glm::ivec2(720, 720));
  const Picture p = Shoot(2);
  EXPECT_EQ(p.width, 720);
  EXPECT_EQ(p.height, 720);
  EXPECT_FLOAT_EQ(engine::Camera::Main()->Aspect(), 1.0f);
  // The title stays on screen, centred at the top.
  EXPECT_GT(p.Count(0.0f, 0.2f, White), 1000);
}

}  // namespace
