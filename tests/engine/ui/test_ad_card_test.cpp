// The desktop test ad on screen: a card over everything with a countdown and a close button; a
// rewarded ad earns only when watched to the end.

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/platform/ad_sdk.h"
#include "engine/ui/test_ad_card.h"
#include "engine/ui/widget_press.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

// Tallies for one ad's run. Shown hooks up only closed; a test that counts rewards must append its
// own handler for earned before calling it.
struct AdRun {
  int earned = 0;
  int closed = 0;
};

class TestAdCard : public testing::Test {
 protected:
  TestAdCard() {
    engine::AdSdk& sdk = engine::AdSdk::Get();
    sdk.SetFillMode(engine::AdFillMode::Instant);
    engine::AdSettings settings;
    // At the harness's 60 frames a second, the rewarded ad lasts 120 frames and the interstitial
    // 60; the step counts in the tests rest on this.
    settings.rewardedSeconds = 2.0f;
    settings.interstitialSeconds = 1.0f;
    sdk.Initialize(settings);
    engine::InstallTestAdCards();
  }
  // Steps a frame after Load and another after Show, so the card can be looked up on return.
  void Shown(engine::Ad& ad, AdRun& run) {
    ad.OnAdClosed().Append([&run] { ++run.closed; });
    ad.Load();
    ui.h.Step();
    ad.Show();
    ui.h.Step();
  }
  bool PressClose() {
    engine::Selectable* close = engine::FindPressable(ui.h.Scene(), "TestAdClose");
    if (!close || !engine::QueueTap(*close)) return false;
    ui.h.Step(2);
    return true;
  }
  // Looked up afresh on each call, and null once the card has gone.
  engine::TestAdCardView* Card() {
    engine::SceneObject* card = ui.h.Scene().Find("TestAd");
    return card ? card->GetComponent<engine::TestAdCardView>() : nullptr;
  }
  // As a member it is built before the constructor body, so the harness exists when the ads are
  // set up.
  ui_test::UiFixture ui;
};

TEST_F(TestAdCard, ARewardedAdWatchedToTheEndEarnsThenCloses) {
  engine::RewardedAd ad("unit-r");
  AdRun run;
  ad.OnUserEarnedReward().Append([&run] { ++run.earned; });
  Shown(ad, run);
  ASSERT_NE(Card(), nullptr);
  EXPECT_EQ(Card()->countdown->GetText(), "REWARD IN 2");
  ui.h.Step(60);
  EXPECT_EQ(run.earned, 0);
  // 130 frames in all, just past the 120 needed.
  ui.h.Step(70);
  EXPECT_EQ(run.earned, 1);
  EXPECT_TRUE(Card()->Finished());
  EXPECT_EQ(run.closed, 0) << "the card stays until closed";
  ASSERT_TRUE(PressClose());
  EXPECT_EQ(run.closed, 1);
  ui.h.Step();
  EXPECT_EQ(Card(), nullptr) << "the card goes";
  EXPECT_EQ(run.earned, 1);
}

TEST_F(TestAdCard, ARewardedAdClosedEarlyEarnsNothing) {
  engine::RewardedAd ad("unit-s");
  AdRun run;
  ad.OnUserEarnedReward().Append([&run] { ++run.earned; });
  Shown(ad, run);
  ui.h.Step(30);
  ASSERT_TRUE(PressClose());
  // Well over the ad's full 120 frames, so a reward still counting down after the close would show
  // up here.
  ui.h.Step(200);
  EXPECT_EQ(run.earned, 0);
  EXPECT_EQ(run.closed, 1);
}

TEST_F(TestAdCard, TheCardCoversTheGameSoNoTapGetsThrough) {
  int clicks = 0;
  engine::Button& below = ui.ButtonAt("Below", engine::Vec2(0.0f), engine::Vec2(400.0f), &clicks);
  ui.h.Step();
  engine::InterstitialAd ad("unit-t");
  AdRun run;
  Shown(ad, run);
  EXPECT_FALSE(engine::QueueTap(below));
  ui.h.Step(70);
  EXPECT_EQ(Card()->countdown->GetText(), "AD OVER - CLOSE");
  ASSERT_TRUE(PressClose());
  EXPECT_EQ(run.closed, 1);
  ui.h.Step();
  // The same button takes a tap again, so it was the card that blocked the earlier one.
  EXPECT_TRUE(engine::QueueTap(below));
  ui.h.Step();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
