// The five ad placements on the real game scene, on a scripted ad SDK: the loads at start, the first
// load at the first show request, the reload after every close, rewards one frame after their event
// and at most one per show.

#include <gtest/gtest.h>

#include <string>

#include "tests/game/ui/level_end_fixture.h"
#include "tests/support/case_name.h"

namespace {

using level_end_test::Count;
using level_end_test::LevelEndScene;
using level_end_test::kAddCoin;
using level_end_test::kCollectHat;
using level_end_test::kLevelEnd;
using level_end_test::kPassLevel;
using level_end_test::kTripleCoin;

// With false as the second argument the load requests stay open until the test calls AnswerLoad,
// so the list holds just what the game itself asked for at start.
TEST(AdPlacements, StartLoadsTripleCoinAddCoinAndLevelEndButNotTheOtherTwo) {
  LevelEndScene s(nullptr, false);
  const auto& loads = s.ads->Loads();
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_EQ(loads[0], kTripleCoin);
  EXPECT_EQ(loads[1], kAddCoin);
  EXPECT_EQ(loads[2], kLevelEnd);
  EXPECT_EQ(s.ads->LoadCount(kCollectHat), 0);
  EXPECT_EQ(s.ads->LoadCount(kPassLevel), 0);
}

// The first request finds nothing loaded and starts a load, the second finds that load still open
// and starts no other, and the third shows the ad. Each request leaves one trace event, hence
// three.
TEST(AdPlacements, AShowOfAnAdNotLoadedOnlyLoadsItAndAPressAfterTheLoadShowsIt) {
  game::ScopedTraceCapture trace;
  LevelEndScene s(nullptr, false);
  AdManager& ads = *AdManager::instance;
  ads.ShowRewardedPassLevelAd();
  EXPECT_EQ(s.ads->ShowCount(kPassLevel), 0);
  EXPECT_EQ(s.ads->LoadCount(kPassLevel), 1);
  ads.ShowRewardedPassLevelAd();
  EXPECT_EQ(s.ads->LoadCount(kPassLevel), 1) << "one load at a time";
  ASSERT_TRUE(s.ads->AnswerLoad(kPassLevel, true));
  EXPECT_FALSE(ads.PlacementAd(AdManager::kPassLevel)->IsLoaded()) << "answers reach the game at the next frame";
  s.h.Step();
  EXPECT_TRUE(ads.PlacementAd(AdManager::kPassLevel)->IsLoaded());
  ads.ShowRewardedPassLevelAd();
  EXPECT_EQ(s.ads->ShowCount(kPassLevel), 1);
  const auto events = game::Trace::Events("ad");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["result"], "not loaded");
  EXPECT_EQ(events[2]["result"], "shown");
  EXPECT_EQ(events[2]["placement"], "pass_level");
}

TEST(AdPlacements, AFailedLoadStaysUnloadedUntilTheNextShowRequest) {
  LevelEndScene s(nullptr, false);
  ASSERT_TRUE(s.ads->AnswerLoad(kLevelEnd, false));
  s.h.Step();
  AdManager::instance->ShowLevelEndAd();
  EXPECT_EQ(s.ads->ShowCount(kLevelEnd), 0);
  // One load from the start, which failed, plus the one this show request made.
  EXPECT_EQ(s.ads->LoadCount(kLevelEnd), 2);
}

class EveryPlacement : public testing::TestWithParam<int> {};

// The count is taken after the explicit load, so the check is the same for placements that load at
// start and for the two that do not. After the close, the first frame delivers the event and makes
// the new request, and the second delivers its answer.
TEST_P(EveryPlacement, EveryCloseRewardedOrNotLoadsTheSamePlacementAgain) {
  const auto placement = static_cast<AdManager::Placement>(GetParam());
  LevelEndScene s;
  AdManager& ads = *AdManager::instance;
  engine::Ad& ad = *ads.PlacementAd(placement);
  const std::string id = ad.AdUnitId();
  ad.Load();
  s.h.Step();
  ASSERT_TRUE(ad.IsLoaded());
  const int loads = s.ads->LoadCount(id);
  ad.Show();
  ASSERT_TRUE(s.ads->Close(id));
  s.h.Step();
  EXPECT_EQ(s.ads->LoadCount(id), loads + 1);
  s.h.Step();
  EXPECT_TRUE(ad.IsLoaded());
}

INSTANTIATE_TEST_SUITE_P(Placements, EveryPlacement,
                         testing::Values(AdManager::kTripleCoin, AdManager::kAddCoin, AdManager::kCollectHat, AdManager::kPassLevel,
                                         AdManager::kLevelEnd),
                         [](const testing::TestParamInfo<int>& info) {
                           return testing_support::CaseName(AdManager::PlacementName(static_cast<AdManager::Placement>(info.param)));
                         });

class EveryRewardedPlacement : public testing::TestWithParam<int> {};

TEST_P(EveryRewardedPlacement, AShowGrantsOneRewardHoweverOftenTheSdkReportsOne) {
  const auto placement = static_cast<AdManager::Placement>(GetParam());
  game::ScopedTraceCapture trace;
  LevelEndScene s;
  AdManager& ads = *AdManager::instance;
  engine::Ad& ad = *ads.PlacementAd(placement);
  const std::string id = ad.AdUnitId();
  auto rewards = [&] {
    size_t n = 0;
    for (const auto& e : game::Trace::Events("ad")) n += e["placement"] == AdManager::PlacementName(placement) && e["result"] == "rewarded";
    return n;
  };
  void (AdManager::*const shows[])() = {&AdManager::ShowRewardedTripleCoinAd, &AdManager::ShowRewardedAddCoinAd,
                                        &AdManager::ShowRewardedCollectHatAd, &AdManager::ShowRewardedPassLevelAd};
  for (int show = 1; show <= 2; ++show) {
    ad.Load();
    s.h.Step();
    ASSERT_TRUE(ad.IsLoaded());
    (ads.*shows[placement])();
    ASSERT_EQ(s.ads->ShowCount(id), show);
    for (int report = 0; report < 3; ++report) ASSERT_TRUE(s.ads->Earn(id));
    s.h.Step(3);
    EXPECT_EQ(rewards(), static_cast<size_t>(show)) << "show " << show;
    ASSERT_TRUE(s.ads->Close(id));
    s.h.Step();
  }
}

INSTANTIATE_TEST_SUITE_P(Placements, EveryRewardedPlacement,
                         testing::Values(AdManager::kTripleCoin, AdManager::kAddCoin, AdManager::kCollectHat, AdManager::kPassLevel),
                         [](const testing::TestParamInfo<int>& info) {
                           return testing_support::CaseName(AdManager::PlacementName(static_cast<AdManager::Placement>(info.param)));
                         });

TEST(AdPlacements, TheMoneyAdPaysOneRewardAShowWhenTheSdkReportsItTwice) {
  LevelEndScene s;
  ASSERT_TRUE(s.Press("HatsButton"));
  s.Seconds(1.0f);
  auto watch = [&](int reports) {
    const int32_t before = s.Ui().CurrentMoney();
    EXPECT_TRUE(s.Press("MoneyAdButton"));
    for (int i = 0; i < reports; ++i) EXPECT_TRUE(s.ads->Earn(kAddCoin));
    s.h.Step(3);
    EXPECT_TRUE(s.ads->Close(kAddCoin));
    s.h.Step(2);  // closed, then loaded again
    return s.Ui().CurrentMoney() - before;
  };
  const int32_t one = watch(1);
  ASSERT_GT(one, 0);
  EXPECT_EQ(watch(2), one);
  EXPECT_EQ(watch(1), one) << "and the next show pays again";
}

// The first ad is closed with no reward event, so the screen and the money stay as they were. The
// second show is possible because that close loaded the placement again.
TEST(AdPlacements, TheTripleRewardMovesOnOneFrameAfterItsEventAndAClosedAdWithoutItLeavesTheScreen) {
  game::ScopedTraceCapture trace;
  LevelEndScene s;
  s.Win(5);
  s.UntilEndButtons();
  ASSERT_TRUE(s.Press("TripleMoneyButton"));
  ASSERT_TRUE(s.ads->Close(kTripleCoin));  // closed before the end: no reward
  s.h.Step(3);
  EXPECT_TRUE(s.Active(s.Ui().levelCompletePanel)) << "the screen stays";
  EXPECT_EQ(s.Ui().CurrentMoney(), 0);
  ASSERT_TRUE(s.Press("TripleMoneyButton"));
  ASSERT_EQ(s.ads->ShowCount(kTripleCoin), 2);
  ASSERT_TRUE(s.ads->Earn(kTripleCoin));
  s.h.Step();  // the event arrives
  EXPECT_EQ(s.Ui().CurrentMoney(), 0);
  s.h.Step();  // one frame later
  // The reward replaces the plain payout of 50 with 150; adding it on top would give 200.
  EXPECT_EQ(s.Ui().CurrentMoney(), 150) << "three times 50, not 200";
  EXPECT_FALSE(s.Active(s.Ui().levelCompletePanel));
}

// The reward handler is called directly, with no show before it to pay for. Three frames leave
// room for the one-frame delay, so a late payout would be seen.
TEST(AdPlacements, ARewardWithNoShowAtAllGivesNothing) {
  LevelEndScene s;
  s.Ui().SetCurrentMoney(10);
  AdManager::instance->HandlerAddCoinRewarded();
  s.h.Step(3);
  EXPECT_EQ(s.Ui().CurrentMoney(), 10);
}

}  // namespace
