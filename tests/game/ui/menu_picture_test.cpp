// The game scene's screens drawn in a window (a private Xvfb when there is no display): the menu's
// start button, the settings panel over it once opened, the shoot button of the in-level screen.
// Skipped without a display.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/gles_renderer.h"
#include "engine/render/render_system.h"
#include "tests/game/ui/game_scene_fixture.h"
#include "tests/support/picture.h"
#include "tests/support/test_window.h"

namespace {

using testing_support::Picture;

bool StartOrange(int r, int g, int b) { return r > 230 && g > 110 && g < 170 && b < 80; }
bool PanelWhite(int r, int g, int b) { return r > 235 && g > 240 && b > 245; }
bool ShootRed(int r, int g, int b) { return r > 220 && g < 100 && b < 90; }
// The shoot button dimmed while no shot is possible: a red gone dull over the scene behind it.
bool ShootDimmed(int r, int g, int b) { return r < 200 && r > g + 30 && r > b + 30; }

class GamePicture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    window = testing_support::OpenTestWindow(&why);
    if (!window) GTEST_SKIP() << why;
    scene = std::make_unique<game_scene_test::GameScene>();
    engine::RenderSystem::Get().SetRenderer(std::make_unique<engine::GlesRenderer>(*window));
  }
  void TearDown() override {
    if (scene) engine::RenderSystem::Get().SetRenderer(nullptr);
    scene.reset();
    window.reset();
  }
  Picture Shoot(int frames) {
    scene->h.Step(frames);
    Picture p;
    EXPECT_TRUE(engine::RenderSystem::Get().GetRenderer().ReadPixels(p.rgba, p.width, p.height));
    window->SwapBuffers();
    return p;
  }
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<game_scene_test::GameScene> scene;
};

TEST_F(GamePicture, TheMenuThenTheSettingsPanelThenTheShootButton) {
  const Picture menu = Shoot(10);
  ASSERT_EQ(menu.width, 540);
  // The start button is a wide orange bar across the lower third.
  EXPECT_GT(menu.Count(0.68f, 0.76f, StartOrange), 20000);
  EXPECT_LT(menu.Count(0.4f, 0.62f, PanelWhite), 1000);

  ASSERT_TRUE(scene->Press("SettingsButton"));
  const Picture settings = Shoot(60);
  EXPECT_GT(settings.Count(0.4f, 0.7f, PanelWhite), 30000);
  EXPECT_LT(settings.Count(0.68f, 0.76f, StartOrange), 1000);  // the start button is hidden

  ASSERT_TRUE(scene->Press("CloseButton"));
  scene->h.Step(60);
  ASSERT_TRUE(scene->Press("StartButton"));
  const Picture level = Shoot(5);
  // The disc is there at the level's start, dimmed until shooting is allowed.
  EXPECT_GT(level.Count(0.75f, 0.92f, ShootDimmed), 8000);
  EXPECT_EQ(level.Count(0.75f, 0.92f, ShootRed), 0);
  EXPECT_LT(level.Count(0.68f, 0.76f, StartOrange), 1000);
}

}  // namespace
