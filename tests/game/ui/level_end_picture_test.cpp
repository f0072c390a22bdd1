// The level end, the unlock panel, the hat shop and a test ad drawn in a window (a private Xvfb when
// there is no display). With KELTRONA_PICTURE_DIR set, each picture is also written there as a PNG
// to look at. Skipped without a display.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gles_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/test_ad_card.h"
#include "tests/game/ui/level_end_fixture.h"
#include "tests/support/picture.h"
#include "tests/support/test_window.h"

namespace {

using level_end_test::kTripleCoin;
using level_end_test::LevelEndScene;

using testing_support::Picture;

bool HeaderGreen(int r, int g, int b) { return r > 40 && r < 90 && g > 170 && g < 215 && b > 70 && b < 110; }
bool OfferYellow(int r, int g, int b) { return r > 235 && g > 160 && g < 200 && b < 60; }
bool CardWhite(int r, int g, int b) { return r > 235 && g > 240 && b > 245; }
bool AdGold(int r, int g, int b) { return r > 235 && g > 170 && g < 205 && b > 20 && b < 70; }
bool MeterOrange(int r, int g, int b) { return r > 230 && g > 120 && g < 175 && b < 70; }

class LevelEndPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    window = testing_support::OpenTestWindow(&why);
    if (!window) GTEST_SKIP() << why;
  }
  void Open(const SaveData* stored = nullptr) {
    scene = std::make_unique<LevelEndScene>(stored);
    engine::RenderSystem::Get().SetRenderer(std::make_unique<engine::GlesRenderer>(*window));
  }
  void TearDown() override {
    if (scene) engine::RenderSystem::Get().SetRenderer(nullptr);
    scene.reset();
    window.reset();
  }
  Picture Shoot(const char* name, int frames = 1) {
    scene->h.Step(frames);
    Picture p;
    EXPECT_TRUE(engine::RenderSystem::Get().GetRenderer().ReadPixels(p.rgba, p.width, p.height));
    if (const char* dir = std::getenv("KELTRONA_PICTURE_DIR"); dir && *dir) {
      engine::WriteScreenshot(engine::RenderSystem::Get().GetRenderer(), std::string(dir) + "/" + name + ".png");
    }
    window->SwapBuffers();
    return p;
  }
  // The rows a widget covers, as fractions of the picture's height from the top.
  struct Rows {
    float top, bottom;
  };
  Rows RowsOf(const std::string& path) {
    const auto& rect = *scene->Object(path).GetComponent<engine::RectTransform>();
    const float h = engine::Canvas::kReference.y;
    return {0.5f - (rect.CanvasMin().y + rect.CanvasSize().y) / h, 0.5f - rect.CanvasMin().y / h};
  }
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<LevelEndScene> scene;
};

TEST_F(LevelEndPicture, TheLevelCompleteScreenWithItsPayoutAndOffer) {
  Open();
  scene->Win(5);
  scene->UntilEndButtons();
  const Picture p = Shoot("level_complete", 2);
  const Rows header = RowsOf("/Canvas/LevelCompletePanel/Card/Header");
  const Rows offer = RowsOf("/Canvas/LevelCompletePanel/TripleMoneyButton");
  EXPECT_GT(p.Count(header.top, header.bottom, HeaderGreen), 15000) << "the green header";
  EXPECT_GT(p.Count(offer.top, offer.bottom, OfferYellow), 8000) << "the triple-money offer";
}

TEST_F(LevelEndPicture, ThePayoutsMoneyTextsRiseBesideTheDiverAboveTheCard) {
  Open();
  scene->Win(5);
  // Half a second into the payout: three items out, their texts on the way up.
  ASSERT_GE(scene->Until([&] { return scene->Active(scene->Ui().levelCompletePanel); }), 0.0);
  scene->Seconds(0.4f);
  const Picture p = Shoot("payout", 1);
  const Rows card = RowsOf("/Canvas/LevelCompletePanel/Card");
  EXPECT_GT(p.Count(0.0f, card.top, [](int r, int g, int b) { return r > 230 && g > 190 && g < 235 && b < 110; }), 300)
      << "gold +10 texts above the card";
}

TEST_F(LevelEndPicture, TheLevelFailScreenWithItsTwoWaysOn) {
  Open();
  scene->Fail();
  scene->Seconds(1.3f);
  if (scene->ads->ShowCount(level_end_test::kLevelEnd) > 0) scene->ads->Close(level_end_test::kLevelEnd);
  const Picture p = Shoot("level_fail", 2);
  const Rows card = RowsOf("/Canvas/LevelFailPanel/Card");
  const Rows tryAgain = RowsOf("/Canvas/LevelFailPanel/TryAgainButton");
  EXPECT_GT(p.Count(card.top, card.bottom, CardWhite), 10000);
  EXPECT_GT(p.Count(tryAgain.top, tryAgain.bottom, HeaderGreen), 5000) << "the try-again button";
}

TEST_F(LevelEndPicture, TheUnlockPanelWithTheHatsPicture) {
  SaveData stored;
  stored.unlockProgress = 96;
  stored.haptic = true;
  Open(&stored);
  scene->Win(3);
  ASSERT_GE(scene->Until([&] { return scene->Active(scene->Ui().unlock_NoThanksButton); }), 0.0);
  const Picture p = Shoot("unlock_panel", 2);
  const Rows card = RowsOf("/Canvas/UnlockPanel/Card");
  EXPECT_GT(p.Count(card.top, card.bottom, CardWhite), 10000);
}

TEST_F(LevelEndPicture, TheLevelCompleteScreenAfterTheFreeHatIsDeclinedShowsTheEmptiedMeter) {
  SaveData stored;
  stored.unlockProgress = 96;
  stored.haptic = true;
  Open(&stored);
  scene->Win(3);
  ASSERT_GE(scene->Until([&] { return scene->Active(scene->Ui().unlock_NoThanksButton); }), 0.0);
  ASSERT_TRUE(scene->Press("DeclineHatButton"));
  const Picture p = Shoot("level_complete_hat_declined", 2);
  const Rows header = RowsOf("/Canvas/LevelCompletePanel/Card/Header");
  const Rows meter = RowsOf("/Canvas/LevelCompletePanel/Card/UnlockMeter");
  EXPECT_GT(p.Count(header.top, header.bottom, HeaderGreen), 15000) << "the level-complete screen";
  // A full meter fills its bar orange end to end.
  EXPECT_LT(p.Count(meter.top, meter.bottom, MeterOrange), 200) << "the bar is empty";
}

TEST_F(LevelEndPicture, TheHatShopWithAHatWorn) {
  SaveData stored;
  stored.money = 1280;
  stored.haptic = true;
  // Hat 0 is the highest of the nine bits, so the literal reads from left to right in hat order.
  stored.unlockHatInfos = 0b110110101;  // hats 0, 1, 3, 4, 6 and 8 owned
  stored.inUseHatIndex = 4;
  Open(&stored);
  ASSERT_TRUE(scene->Press("HatsButton"));
  scene->Seconds(1.2f);
  const Picture p = Shoot("hat_shop", 2);
  EXPECT_GT(p.Count(0.3f, 0.8f, CardWhite), 30000);
  // The panel's name is part of the path because the settings panel has a CloseButton too.
  ASSERT_TRUE(scene->Press("HatsPanel/CloseButton"));
  scene->Seconds(1.2f);
  Shoot("menu_with_hat", 2);
}

TEST_F(LevelEndPicture, ARewardedTestAdOverTheGame) {
  Open();
  scene->Win(2);
  scene->UntilEndButtons();
  // From here the desktop's test ads on their cards instead of the scripted ones; the triple-money
  // ad is loaded already.
  engine::AdSdk::Get().UseBackend(std::make_unique<engine::TestAdBackend>());
  // scene->ads came from the backend just replaced, so nothing from here on goes through it.
  engine::AdSdk::Get().SetFillMode(engine::AdFillMode::Instant);
  engine::InstallTestAdCards();
  ASSERT_TRUE(scene->Press("TripleMoneyButton"));
  // Ninety frames, about a second and a half, give the card time to come up before the pixels are
  // read.
  const Picture p = Shoot("test_ad", 90);
  EXPECT_GT(p.Count(0.2f, 0.8f, AdGold), 60000) << "the rewarded card covers the screen";
}

}  // namespace
