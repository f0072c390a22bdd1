// The ad SDK: requests, answers delivered at the next frame on the main thread, the fill modes, and
// the desktop test ads' settable delay and fill rate.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/ad_sdk.h"
#include "engine/platform/scripted_ads.h"
#include "engine/platform/test_ads.h"
#include "tests/support/allocation_count.h"
#include "tests/support/case_name.h"
#include "tests/support/harness.h"

namespace {

struct Seen {
  int loaded = 0, failed = 0, earned = 0, closed = 0;
};
// The handlers keep a reference to the counters, so those must be alive whenever an answer is
// delivered.
void Watch(engine::RewardedAd& ad, Seen& seen) {
  ad.OnAdLoaded().Append([&seen] { ++seen.loaded; });
  ad.OnAdFailedToLoad().Append([&seen] { ++seen.failed; });
  ad.OnUserEarnedReward().Append([&seen] { ++seen.earned; });
  ad.OnAdClosed().Append([&seen] { ++seen.closed; });
}

TEST(AdSdk, AnswersAreDeliveredAtTheNextFrameNeverInsideTheCall) {
  testing_support::Harness h;
  // UseBackend takes ownership and hands back a base reference. The downcast holds because the
  // backend passed in is of that very type.
  auto& scripted = static_cast<engine::ScriptedAdBackend&>(engine::AdSdk::Get().UseBackend(std::make_unique<engine::ScriptedAdBackend>()));
  scripted.autoFill = true;
  engine::RewardedAd ad("unit-a");
  Seen seen;
  Watch(ad, seen);
  ad.Load();
  EXPECT_EQ(seen.loaded, 0);
  // Not only the event waits for the frame: the ad's own state does not change inside Load either.
  EXPECT_FALSE(ad.IsLoaded());
  h.Step();
  EXPECT_EQ(seen.loaded, 1);
  EXPECT_TRUE(ad.IsLoaded());
  ad.Show();
  // Show, unlike the answers, takes effect within the call.
  EXPECT_TRUE(ad.IsShowing());
  EXPECT_FALSE(ad.IsLoaded()) << "a shown ad is used up";
  EXPECT_TRUE(engine::AdSdk::Get().AnyShowing(engine::AdFormat::Rewarded));
  ASSERT_TRUE(scripted.Earn("unit-a"));
  ASSERT_TRUE(scripted.Close("unit-a"));
  // The counters only go up, so a sum of 0 proves that neither event has arrived, although the
  // backend has accepted both.
  EXPECT_EQ(seen.earned + seen.closed, 0);
  h.Step();
  EXPECT_EQ(seen.earned, 1);
  EXPECT_EQ(seen.closed, 1);
  EXPECT_FALSE(ad.IsShowing());
  EXPECT_FALSE(engine::AdSdk::Get().AnyShowing(engine::AdFormat::Rewarded));
}

TEST(AdSdk, AShowOfAnAdNotLoadedDoesNothingAndLoadsDoNotPileUp) {
  testing_support::Harness h;
  auto& scripted = static_cast<engine::ScriptedAdBackend&>(engine::AdSdk::Get().UseBackend(std::make_unique<engine::ScriptedAdBackend>()));
  engine::InterstitialAd ad("unit-b");
  ad.Show();
  EXPECT_TRUE(scripted.Shows().empty());
  ad.Load();
  ad.Load();
  // The second Load came while the first was still unanswered, so it must not reach the backend.
  EXPECT_EQ(scripted.LoadCount("unit-b"), 1);
  EXPECT_FALSE(scripted.Close("unit-b")) << "nothing on screen";
  EXPECT_THROW(engine::RewardedAd(""), std::invalid_argument);
}

TEST(AdSdk, AnAnswerForAnAdThatIsGoneIsDropped) {
  testing_support::Harness h;
  auto& scripted = static_cast<engine::ScriptedAdBackend&>(engine::AdSdk::Get().UseBackend(std::make_unique<engine::ScriptedAdBackend>()));
  scripted.autoFill = true;
  {
    // Dies at the closing brace with its answer still due, so the step afterwards must not call
    // into it.
    engine::RewardedAd ad("unit-c");
    ad.Load();
  }
  h.Step();  // nothing to deliver to, nothing crashes
  SUCCEED();
}

struct ModeCase {
  engine::AdFillMode mode;
  int loaded;
  int failed;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << engine::AdFillModeName(c.mode); }
class FillModes : public testing::TestWithParam<ModeCase> {};

TEST_P(FillModes, DecideEveryLoad) {
  const ModeCase c = GetParam();
  testing_support::Harness h;
  engine::AdSdk& sdk = engine::AdSdk::Get();
  sdk.SetFillMode(c.mode);
  engine::AdSettings settings;
  settings.loadDelaySeconds = 0.5f;
  // A rate of 1 takes chance out of the Settings case, so its one load has to fill.
  settings.fillRate = 1.0f;
  sdk.Initialize(settings);
  engine::RewardedAd ad("unit-d");
  Seen seen;
  Watch(ad, seen);
  ad.Load();
  // Well past the half second of delay: the delay test below places a full second between 55 and
  // 65 frames.
  h.Step(60);
  EXPECT_EQ(seen.loaded, c.loaded);
  EXPECT_EQ(seen.failed, c.failed);
}

INSTANTIATE_TEST_SUITE_P(Modes, FillModes,
                         testing::Values(ModeCase{engine::AdFillMode::Off, 0, 0}, ModeCase{engine::AdFillMode::Instant, 1, 0},
                                         ModeCase{engine::AdFillMode::Fail, 0, 1}, ModeCase{engine::AdFillMode::Settings, 1, 0}),
                         testing_support::NamedByValue());

// The desktop's test ads as the scene's settings make them: a load delay and a fill rate.
void UseTestAds(float loadDelaySeconds, float fillRate = 1.0f) {
  engine::AdSdk& sdk = engine::AdSdk::Get();
  sdk.SetFillMode(engine::AdFillMode::Settings);
  engine::AdSettings settings;
  settings.loadDelaySeconds = loadDelaySeconds;
  settings.fillRate = fillRate;
  sdk.Initialize(settings);
}

TEST(TestAds, ALoadIsAnsweredAfterTheDelayInRealTime) {
  testing_support::Harness h;
  UseTestAds(1.0f);
  engine::RewardedAd ad("unit-e");
  ad.Load();
  h.Step(55);
  EXPECT_FALSE(ad.IsLoaded());
  h.Step(10);
  EXPECT_TRUE(ad.IsLoaded());
}

// The game's five placements loading at once: the frames their answers arrive in allocate nothing,
// nor do those that deliver the closes of the ads shown.
TEST(TestAds, AnswersArrivingInAFrameAreDeliveredWithoutAllocating) {
  testing_support::Harness h;
  UseTestAds(0.5f);
  h.Step();
  std::vector<std::unique_ptr<engine::Ad>> ads;
  for (const char* id : {"unit-1", "unit-2", "unit-3", "unit-4"}) ads.push_back(std::make_unique<engine::RewardedAd>(id));
  ads.push_back(std::make_unique<engine::InterstitialAd>("unit-5"));
  int loaded = 0, closed = 0;
  for (auto& ad : ads) {
    ad->OnAdLoaded().Append([&loaded] { ++loaded; });
    ad->OnAdClosed().Append([&closed] { ++closed; });
    ad->Load();
  }
  uint64_t before = testing_support::AllocationCount();
  h.Step(40);
  EXPECT_EQ(testing_support::AllocationCount() - before, 0u) << "the answers' frames";
  ASSERT_EQ(loaded, 5);
  for (auto& ad : ads) ad->Show();  // with no screen, each closes at once
  before = testing_support::AllocationCount();
  h.Step();
  EXPECT_EQ(testing_support::AllocationCount() - before, 0u) << "the closes' frame";
  EXPECT_EQ(closed, 5);
}

std::vector<bool> Fills(float rate, int loads) {
  testing_support::Harness h;
  UseTestAds(0.0f, rate);
  engine::InterstitialAd ad("unit-f");
  std::vector<bool> out;
  for (int i = 0; i < loads; ++i) {
    ad.Load();
    h.Step();
    out.push_back(ad.IsLoaded());
    if (ad.IsLoaded()) {
      // Used up and closed, so the next load is a fresh one.
      ad.Show();
      h.Step();
    }
  }
  return out;
}

TEST(TestAds, TheFillRateHoldsAndTheDrawsRepeatFromRunToRun) {
  const std::vector<bool> a = Fills(0.5f, 200);
  // Compares the whole sequence of fills, not just their number.
  EXPECT_EQ(a, Fills(0.5f, 200));
  const auto filled = std::count(a.begin(), a.end(), true);
  // Half of 200 is 100. The margin of 30 is over four standard deviations (about 7 each), so a
  // fair draw stays well inside it.
  EXPECT_GT(filled, 70);
  EXPECT_LT(filled, 130);
  const std::vector<bool> none = Fills(0.0f, 20);
  EXPECT_EQ(std::count(none.begin(), none.end(), true), 0);
}

TEST(TestAds, WithNoScreenAShownAdRunsToItsEndAndCloses) {
  testing_support::Harness h;
  engine::AdSdk& sdk = engine::AdSdk::Get();
  sdk.SetFillMode(engine::AdFillMode::Instant);
  engine::RewardedAd ad("unit-g");
  Seen seen;
  Watch(ad, seen);
  ad.Load();
  h.Step();
  ad.Show();
  h.Step();
  // A single step is enough for both events: without a screen the ad's running time is not waited
  // out.
  EXPECT_EQ(seen.earned, 1);
  EXPECT_EQ(seen.closed, 1);
}

TEST(AdSdk, SettingsAndModeWordsAreChecked) {
  testing_support::Harness h;
  engine::AdSettings bad;
  bad.fillRate = 1.5f;
  EXPECT_THROW(engine::AdSdk::Get().Initialize(bad), std::invalid_argument);
  // Back to a valid rate, so that the second throw can only come from the length of 0.
  bad.fillRate = 0.5f;
  bad.rewardedSeconds = 0.0f;
  EXPECT_THROW(engine::AdSdk::Get().Initialize(bad), std::invalid_argument);
  EXPECT_EQ(engine::ParseAdFillMode("fail"), engine::AdFillMode::Fail);
  // An unknown word is refused rather than turned into some default mode.
  EXPECT_THROW(engine::ParseAdFillMode("sometimes"), std::invalid_argument);
}

}  // namespace
