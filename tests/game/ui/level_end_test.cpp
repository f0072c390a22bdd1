// The level-end screens on the real game scene: the payout of a won level, the unlock meter and its
// free hat, the level-fail screen, the timeline of each, the once-only ways out, and the progress
// read back by a fresh game from the save file.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/flow/level_handler.h"
#include "game/save/binary_formatter_extensions.h"
#include "tests/game/save/temp_data_dir.h"
#include "tests/game/ui/level_end_fixture.h"
#include "tests/support/case_name.h"

namespace {

using level_end_test::Count;
using level_end_test::LevelEndScene;
using level_end_test::kCollectHat;
using level_end_test::kLevelEnd;
using level_end_test::kPassLevel;
using level_end_test::kTripleCoin;
// One frame at 60 per second and a hair for rounding. Until looks at its condition between frames,
// so a measured time can be a frame late; sums of a fixed mark and a new wait are given two.
constexpr double kFrame = 1.0 / 60.0 + 1e-6;

// The caller keeps its TempDataDir alive and lets its own scene go out of scope first, so that
// what is seen here can come from the file and not from live objects.
SaveData ReadBack() {
  // A fresh game from the file alone.
  LevelEndScene fresh;
  SaveData seen;
  seen.money = fresh.Ui().CurrentMoney();
  seen.levelCount = fresh.Game().LevelCounter();
  seen.unlockProgress = fresh.Ui().UnlockProgressValue();
  seen.inUseHatIndex = fresh.Hats().InUseHatIndex();
  // The flags are static in Shop, so they are read while the fresh scene that loaded them still
  // stands, and packed into the same int form the save record uses.
  seen.unlockHatInfos = Keltrona::SaveLoad::BinaryFormatterExtensions::ToInt(Shop::hatUnlockInfos);
  seen.mute = fresh.Ui().muteToggle->IsOn();
  seen.haptic = fresh.Ui().hapticToggle->IsOn();
  // An EXPECT and not an ASSERT: gtest's ASSERT macros return without a value and do not compile
  // in a function that returns one.
  EXPECT_EQ(fresh.Ui().moneyText->GetText(), std::to_string(seen.money)) << "the menu shows the money read back";
  return seen;
}

struct PayoutCase {
  int items;
  bool triple;
  int money;
  int meter;
};
void PrintTo(const PayoutCase& c, std::ostream* os) { *os << c.items << " items" << (c.triple ? " tripled" : ""); }

class WonLevelPayout : public testing::TestWithParam<PayoutCase> {};

TEST_P(WonLevelPayout, PaysPerItemFillsTheMeterAndIsReadBackByAFreshGame) {
  const PayoutCase c = GetParam();
  save_testing::TempDataDir dir;
  // Declared before the scene so that it also catches what happens while the scene is being built.
  game::ScopedTraceCapture trace;
  {
    LevelEndScene s;
    s.Win(c.items);
    s.UntilEndButtons();
    // The offer shows the full tripled sum, 30 an item, and not the extra on top of the plain
    // payout: five items read +150.
    EXPECT_EQ(s.Ui().collectMoney_x3_Text->GetText(), "+" + std::to_string(30 * c.items));
    EXPECT_EQ(s.Ui().UnlockProgressValue(), c.meter);
    EXPECT_EQ(s.Ui().unlockProgressText->GetText(), std::to_string(c.meter) + "%");
    // The basket's payout counted the label up in tens, one item after another.
    EXPECT_EQ(s.Ui().collectedMoneyText->GetText(), std::to_string(10 * c.items));
    if (c.triple) {
      ASSERT_TRUE(s.Press("TripleMoneyButton"));
      ASSERT_EQ(s.ads->ShowCount(kTripleCoin), 1);
      ASSERT_TRUE(s.ads->Earn(kTripleCoin));
      // The reward is handed on a frame after the ad's event, so frames must pass before its
      // effect can be checked. The ad is closed only afterwards.
      s.h.Step(3);
      ASSERT_TRUE(s.ads->Close(kTripleCoin));
      s.h.Step();
    } else {
      ASSERT_TRUE(s.Press("NoThanksButton"));
    }
    EXPECT_EQ(s.Ui().CurrentMoney(), c.money);
    const auto payouts = game::Trace::Events("payout");
    // Stops the test here if the count is off, as the lines below index the first event.
    ASSERT_EQ(payouts.size(), 1u);
    EXPECT_EQ(payouts[0]["money"], c.money);
    EXPECT_EQ(payouts[0]["items"], c.items);
    EXPECT_TRUE(s.Active(s.Ui().MainPanel)) << "the menu is back";
    EXPECT_EQ(s.Stored().money, c.money);
    EXPECT_EQ(s.Stored().unlockProgress, c.meter);
    // The counter of an empty save starts at 1, and a won level moves it on by one.
    EXPECT_EQ(s.Stored().levelCount, 2);
  }
  // The block above has ended, so the first scene is gone before the second one reads the file.
  const SaveData seen = ReadBack();
  EXPECT_EQ(seen.money, c.money);
  EXPECT_EQ(seen.unlockProgress, c.meter);
  EXPECT_EQ(seen.levelCount, 2);
}

INSTANTIATE_TEST_SUITE_P(Table, WonLevelPayout,
                         testing::Values(PayoutCase{0, false, 0, 0}, PayoutCase{3, false, 30, 6}, PayoutCase{5, false, 50, 10},
                                         PayoutCase{5, true, 150, 10}, PayoutCase{4, true, 120, 8}),
                         testing_support::NamedByValue());

TEST(LevelComplete, NoItemsShowPlusZeroAndTheFillChangesNothing) {
  LevelEndScene s;
  s.Win(0);
  s.UntilEndButtons();
  EXPECT_EQ(s.Ui().collectMoney_x3_Text->GetText(), "+0");
  EXPECT_EQ(s.Ui().collectedMoneyText->GetText(), "0");
  EXPECT_EQ(s.Ui().UnlockProgressValue(), 0);
}

// The label is counted up item by item, so a level without items has no step that would overwrite
// the 30 left by the level before. It has to be reset on its own.
TEST(LevelEndMends, ALevelWithNoCatchShowsNoMoneyNotTheLastLevels) {
  LevelEndScene s;
  s.Win(3);
  s.UntilEndButtons();
  ASSERT_EQ(s.Ui().collectedMoneyText->GetText(), "30");
  ASSERT_TRUE(s.Press("NoThanksButton"));
  // Gives the menu time to settle, since the next Win presses its start button again.
  s.Seconds(1.0f);
  s.Win(0);
  s.UntilEndButtons();
  EXPECT_EQ(s.Ui().collectedMoneyText->GetText(), "0");
  EXPECT_EQ(s.Ui().collectMoney_x3_Text->GetText(), "+0");
}

// Follows the screen from the win: panel at 0.95 s, meter fill at 2.75 s, triple offer at 3.25 s,
// no-thanks at 3.95 s. Until counts from its own call, so each wait is added to the mark before
// it. The negative checks in between prove that a later step has not come early.
TEST(LevelComplete, TheTimelineOfTheScreenTheFillTheOfferTheAdAndNoThanks) {
  game::ScopedTraceCapture trace;
  LevelEndScene s;
  s.Win(2);
  EXPECT_FALSE(s.Active(s.Ui().levelCompletePanel));
  EXPECT_FALSE(s.Active(s.Ui().ShootButton)) << "the game panels go at once";
  EXPECT_NEAR(s.Until([&] { return s.Active(s.Ui().levelCompletePanel); }), 0.95, kFrame);
  // The fill is found through its trace event, as the meter's value alone would not tell when it
  // happened.
  const double fill = s.Until([&] { return Count("meter") > 0; });
  EXPECT_NEAR(0.95 + fill, 2.75, 2 * kFrame);
  EXPECT_FALSE(s.Active(s.Ui().levelCompletePanel_WatchAdButton));
  EXPECT_NEAR(2.75 + s.Until([&] { return s.Active(s.Ui().levelCompletePanel_WatchAdButton); }), 3.25, 2 * kFrame);
  EXPECT_FALSE(s.Active(s.Ui().levelCompletePanel_NoThanksButton));
  EXPECT_EQ(s.ads->ShowCount(kLevelEnd), 0);
  EXPECT_NEAR(3.25 + s.Until([&] { return s.Active(s.Ui().levelCompletePanel_NoThanksButton); }), 3.95, 2 * kFrame);
  EXPECT_EQ(s.ads->ShowCount(kLevelEnd), 1) << "the interstitial in the same frame as no-thanks";
}

// Starting at 95, four items add 8, which makes 103 and is held at 100. The unlock panel then
// comes at the time of the fill, 2.75 s, with its ad button 1 s later and its no-thanks 1.8 s
// after the fill.
TEST(LevelComplete, FourItemsFrom95ClampAt100AndOfferTheFreeHatInsteadOfTheEndButtons) {
  game::ScopedTraceCapture trace;
  save_testing::TempDataDir dir;
  SaveData stored;
  stored.unlockProgress = 95;
  stored.haptic = true;
  LevelEndScene s(&stored);
  s.Win(4);
  EXPECT_NEAR(s.Until([&] { return s.Active(s.Ui().unlockPanel); }), 2.75, 2 * kFrame);
  EXPECT_EQ(s.Ui().UnlockProgressValue(), 100) << "103 clamped";
  EXPECT_EQ(s.Ui().collectMoney_x3_Text->GetText(), "+120");
  EXPECT_TRUE(s.Ui().FreeHatOffered());
  EXPECT_FALSE(s.Active(s.Ui().unlock_CollectButton));
  EXPECT_NEAR(2.75 + s.Until([&] { return s.Active(s.Ui().unlock_WatchAdCollectButton); }), 3.75, 2 * kFrame);
  EXPECT_NEAR(3.75 + s.Until([&] { return s.Active(s.Ui().unlock_NoThanksButton); }), 4.55, 2 * kFrame);
  // Runs on to about 6.5 s, well past the 3.25 s and 3.95 s at which the usual buttons and the
  // interstitial would have come, so their absence is no matter of timing.
  s.Seconds(2.0f);
  EXPECT_FALSE(s.Active(s.Ui().levelCompletePanel_WatchAdButton));
  EXPECT_FALSE(s.Active(s.Ui().levelCompletePanel_NoThanksButton));
  EXPECT_EQ(s.ads->ShowCount(kLevelEnd), 0) << "no interstitial with the free hat";
  EXPECT_NE(s.Ui().unlockItemImage->sprite.Get(), nullptr) << "the panel shows the hat's picture";
}

// The meter is full from the save, so even a win without items leads to the offer.
TEST(LevelComplete, DecliningTheFreeHatEmptiesTheMeterAndSavesAtOnceTheHatStaysLocked) {
  save_testing::TempDataDir dir;
  SaveData stored;
  stored.unlockProgress = 100;
  stored.haptic = true;
  {
    LevelEndScene s(&stored);
    s.Win(0);
    ASSERT_GE(s.Until([&] { return s.Active(s.Ui().unlock_NoThanksButton); }), 0.0);
    const int hat = s.Hats().UnlockItemIndex();
    // Also guards the cast further down: a negative index would turn into a huge size_t.
    ASSERT_GT(hat, 0);
    ASSERT_TRUE(s.Press("DeclineHatButton"));
    EXPECT_FALSE(s.Active(s.Ui().unlockPanel));
    EXPECT_EQ(s.Ui().UnlockProgressValue(), 0);
    // Read before the no-thanks button of the level-complete panel is pressed, so the write must
    // come from closing the unlock panel.
    EXPECT_EQ(s.Stored().unlockProgress, 0) << "saved at the close";
    EXPECT_FALSE(Shop::hatUnlockInfos[static_cast<size_t>(hat)]);
    EXPECT_TRUE(s.Active(s.Ui().levelCompletePanel_WatchAdButton)) << "the end buttons at once";
    EXPECT_TRUE(s.Active(s.Ui().levelCompletePanel_NoThanksButton));
  }
  // An emptied meter that lived in memory alone would come back here as 100.
  EXPECT_EQ(ReadBack().unlockProgress, 0);
}

// The two ways the free hat's panel closes with the meter emptied.
enum class FreeHatClose { Declined, ByAd };
void PrintTo(FreeHatClose c, std::ostream* os) { *os << (c == FreeHatClose::Declined ? "Declined" : "ByAd"); }

class FreeHatClosed : public testing::TestWithParam<FreeHatClose> {};

TEST_P(FreeHatClosed, TheScreenBehindShowsTheEmptiedMeter) {
  SaveData stored;
  stored.unlockProgress = UIManager::kMeterFull;
  stored.haptic = true;
  LevelEndScene s(&stored);
  s.Win(1);
  ASSERT_GE(s.Until([&] { return s.Active(s.Ui().unlock_NoThanksButton); }), 0.0);
  const std::string full = s.Ui().unlockProgressText->GetText();
  ASSERT_EQ(full, std::to_string(UIManager::kMeterFull) + "%") << "the fill showed the full meter";
  ASSERT_GT(s.Ui().unlockProgressSlider->Value(), 0.0f);
  if (GetParam() == FreeHatClose::Declined) {
    ASSERT_TRUE(s.Press("DeclineHatButton"));
  } else {
    ASSERT_TRUE(s.Press("WatchAdHatButton"));
    s.h.Step();
    ASSERT_TRUE(s.Press("WatchAdHatButton"));
    ASSERT_TRUE(s.ads->Earn(kCollectHat));
    s.h.Step(2);
    ASSERT_TRUE(s.ads->Close(kCollectHat));
    s.h.Step();
  }
  ASSERT_FALSE(s.Active(s.Ui().unlockPanel));
  ASSERT_EQ(s.Ui().UnlockProgressValue(), 0);
  ASSERT_TRUE(s.Active(s.Ui().levelCompletePanel));
  EXPECT_EQ(s.Ui().unlockProgressText->GetText(), "0%");
  EXPECT_EQ(s.Ui().unlockProgressSlider->Value(), 0.0f);
  s.Seconds(1.0f);
  EXPECT_EQ(s.Ui().unlockProgressText->GetText(), "0%") << "and keeps showing it";
}

INSTANTIATE_TEST_SUITE_P(Ways, FreeHatClosed, testing::Values(FreeHatClose::Declined, FreeHatClose::ByAd),
                         [](const testing::TestParamInfo<FreeHatClose>& info) {
                           return info.param == FreeHatClose::Declined ? std::string("Declined") : std::string("ByAd");
                         });

TEST(LevelComplete, EarningTheHatRewardUnlocksAndSavesItEmptiesTheMeterAndShowsTheEndButtons) {
  save_testing::TempDataDir dir;
  game::ScopedTraceCapture trace;
  SaveData stored;
  stored.unlockProgress = 98;
  stored.haptic = true;
  // Kept outside the block because the index is needed again after the scene is gone, to look up
  // the flag in the record read back.
  int hat = -1;
  {
    LevelEndScene s(&stored);
    // One item adds exactly the 2 that are missing: 98 becomes 100.
    s.Win(1);
    ASSERT_GE(s.Until([&] { return s.Active(s.Ui().unlock_WatchAdCollectButton); }), 0.0);
    hat = s.Hats().UnlockItemIndex();
    // This press finds no ad ready and merely asks for one. The frame after it lets the load be
    // answered, and the second press shows the ad.
    ASSERT_TRUE(s.Press("WatchAdHatButton"));
    EXPECT_EQ(s.ads->LoadCount(kCollectHat), 1) << "its first load comes with its first show request";
    s.h.Step();
    ASSERT_TRUE(s.Press("WatchAdHatButton"));
    ASSERT_TRUE(s.ads->Earn(kCollectHat));
    // Two frames, because the reward reaches the game one frame after the event.
    s.h.Step(2);
    EXPECT_TRUE(Shop::hatUnlockInfos[static_cast<size_t>(hat)]);
    EXPECT_EQ(s.Ui().UnlockProgressValue(), 0);
    EXPECT_FALSE(s.Active(s.Ui().unlockPanel));
    EXPECT_TRUE(s.Active(s.Ui().levelCompletePanel_NoThanksButton));
    const auto unlocked = game::Trace::Events("hat_unlocked");
    ASSERT_EQ(unlocked.size(), 1u);
    EXPECT_EQ(unlocked[0]["index"], hat);
    EXPECT_EQ(unlocked[0]["paid"], false);
    ASSERT_TRUE(s.ads->Close(kCollectHat));
    s.h.Step();
    ASSERT_TRUE(s.Press("NoThanksButton"));
    // The hat reward replaces no part of the payout: the one item still pays its plain 10.
    EXPECT_EQ(s.Ui().CurrentMoney(), 10);
  }
  const SaveData seen = ReadBack();
  EXPECT_EQ(seen.unlockProgress, 0);
  EXPECT_EQ(seen.money, 10);
  const std::vector<bool> flags = Keltrona::SaveLoad::BinaryFormatterExtensions::ToBooleanArray(seen.unlockHatInfos);
  // Makes sure the unpacked list is long enough before it is indexed by the hat.
  ASSERT_GT(flags.size(), static_cast<size_t>(hat));
  EXPECT_TRUE(flags[static_cast<size_t>(hat)]);
}

// With no hat left to give, a full meter must not open the unlock panel, or there would be nothing
// to offer. UntilEndButtons passing shows that the usual buttons come instead, and 100 plus 6 is
// still held at 100.
TEST(LevelComplete, WithEveryHatOwnedAFullMeterTakesTheNormalPathAndStaysFull) {
  SaveData stored;
  stored.unlockProgress = 100;
  stored.haptic = true;
  // Nine set bits, 511, one for each hat.
  stored.unlockHatInfos = (1 << 9) - 1;
  LevelEndScene s(&stored);
  s.Win(3);
  s.UntilEndButtons();
  EXPECT_FALSE(s.Active(s.Ui().unlockPanel));
  EXPECT_EQ(s.Ui().UnlockProgressValue(), 100);
}

TEST(LevelFail, TheTimelineThenTryAgainReplaysTheSameLevelWithTheSameCounter) {
  game::ScopedTraceCapture trace;
  save_testing::TempDataDir dir;
  {
    LevelEndScene s;
    LevelHandler& handler = *s.Game().levelHandler;
    // Taken before the level fails, to be compared with the template spawned after try-again.
    const int level = handler.lastLevelIndex;
    s.Fail();
    EXPECT_TRUE(s.Active(s.Ui().levelFailPanel)) << "the fail screen at once";
    engine::Transform* pass = s.Ui().levelFailPanel->GetTransform().Find("PassLevelButton");
    ASSERT_NE(pass, nullptr);
    EXPECT_TRUE(pass->Owner().ActiveInHierarchy()) << "the pass-level button is there from the start";
    EXPECT_NEAR(s.Until([&] { return s.ads->ShowCount(kLevelEnd) > 0; }), 1.15, 2 * kFrame);
    EXPECT_FALSE(s.Active(s.Ui().failTryAgainButton));
    s.ads->Close(kLevelEnd);
    s.h.Step();
    EXPECT_GE(s.Until([&] { return s.Active(s.Ui().failTryAgainButton); }), 0.0);
    // Counted right before the press, so that exactly one new spawn can be put down to the button,
    // whatever was spawned earlier.
    const size_t spawned = Count("level_spawned");
    ASSERT_TRUE(s.Press("TryAgainButton"));
    EXPECT_EQ(Count("level_spawned"), spawned + 1);
    EXPECT_EQ(game::Trace::Events("level_spawned").back()["template"], level);
    EXPECT_EQ(s.Game().LevelCounter(), 1);
    // The unchanged counter and level index are in the record as well, so a restart would offer
    // the same level again.
    EXPECT_EQ(s.Stored().levelCount, 1);
    EXPECT_EQ(s.Stored().lastLevelIndex, level);
    EXPECT_FALSE(s.Active(s.Ui().levelFailPanel));
  }
  EXPECT_EQ(ReadBack().levelCount, 1);
}

// The press, load, frame, press sequence is needed because this ad is not loaded ahead. The two
// single steps after the reward pin down the delay: the counter is still 1 after the first and 2
// after the second.
TEST(LevelFail, ThePassLevelRewardRaisesTheCounterAndPicksANewLevel) {
  game::ScopedTraceCapture trace;
  save_testing::TempDataDir dir;
  {
    LevelEndScene s;
    const int level = s.Game().levelHandler->lastLevelIndex;
    s.Fail();
    ASSERT_TRUE(s.Press("PassLevelButton"));
    EXPECT_EQ(s.ads->ShowCount(kPassLevel), 0) << "never loaded before: the press only loads it";
    EXPECT_EQ(s.ads->LoadCount(kPassLevel), 1);
    s.h.Step();
    ASSERT_TRUE(s.Press("PassLevelButton"));
    ASSERT_EQ(s.ads->ShowCount(kPassLevel), 1);
    ASSERT_TRUE(s.ads->Earn(kPassLevel));
    s.h.Step();
    EXPECT_EQ(s.Game().LevelCounter(), 1) << "the reward comes one frame after the event";
    s.h.Step();
    EXPECT_EQ(s.Game().LevelCounter(), 2);
    // The last spawn must use another template, which tells a skipped level from a replayed one.
    EXPECT_NE(game::Trace::Events("level_spawned").back()["template"], level) << "a new pick, not a reload";
    EXPECT_EQ(s.Stored().levelCount, 2);
  }
  EXPECT_EQ(ReadBack().levelCount, 2);
}

// Mends: the first way out of a screen wins.

TEST(LevelEndMends, ARewardAfterNoThanksPaysNothingAndRaisesNoSecondBetweenLevels) {
  // The directory outlives the inner scene so that ReadBack finds the file this scene wrote.
  save_testing::TempDataDir dir;
  game::ScopedTraceCapture trace;
  {
    LevelEndScene s;
    s.Win(3);
    s.UntilEndButtons();
    ASSERT_TRUE(s.Press("TripleMoneyButton"));
    ASSERT_TRUE(s.ads->Earn(kTripleCoin));
    // The no-thanks press lands before the reward's frame-late call.
    s.Ui().LevelCompletePanel_NoThanksButton();
    // Three frames are more than the one-frame delay of the reward, so a late payment would have
    // shown by now.
    s.h.Step(3);
    // Three items at the plain 10. The tripled sum would be 90, and both payouts together 120.
    EXPECT_EQ(s.Ui().CurrentMoney(), 30);
    EXPECT_EQ(Count("payout"), 1u);
    EXPECT_EQ(s.Game().LevelCounter(), 2) << "one level on, not two";
    // The first level and the one after it. A second between-levels event would have spawned a
    // third.
    EXPECT_EQ(Count("level_spawned"), 2u);
  }
  const SaveData seen = ReadBack();
  EXPECT_EQ(seen.money, 30);
  EXPECT_EQ(seen.levelCount, 2);
}

// Two items tripled make 60; paying for both reward events would give 120. The events are sent
// without a frame between them, so both are pending when the first is handled.
TEST(LevelEndMends, TwoRewardsOfOneShowPayOnce) {
  save_testing::TempDataDir dir;
  game::ScopedTraceCapture trace;
  {
    LevelEndScene s;
    s.Win(2);
    s.UntilEndButtons();
    ASSERT_TRUE(s.Press("TripleMoneyButton"));
    ASSERT_TRUE(s.ads->Earn(kTripleCoin));
    ASSERT_TRUE(s.ads->Earn(kTripleCoin));
    s.h.Step(3);
    EXPECT_EQ(s.Ui().CurrentMoney(), 60);
    EXPECT_EQ(Count("payout"), 1u);
  }
  EXPECT_EQ(ReadBack().money, 60);
}

// The reward is already earned when try-again is called, but has not reached the game yet. The
// counter must stay at 1, and the two spawns are the first level and its replay.
TEST(LevelEndMends, APassLevelRewardAfterTryAgainSkipsNothing) {
  game::ScopedTraceCapture trace;
  LevelEndScene s;
  s.Fail();
  ASSERT_TRUE(s.Press("PassLevelButton"));
  s.h.Step();
  ASSERT_TRUE(s.Press("PassLevelButton"));
  ASSERT_TRUE(s.ads->Earn(kPassLevel));
  s.Ui().LevelFailPanel_TryAgainButton();
  s.h.Step(3);
  EXPECT_EQ(s.Game().LevelCounter(), 1);
  EXPECT_EQ(Count("level_spawned"), 2u);
}

TEST(LevelEndMends, DelayedButtonsAndTheInterstitialDoNothingOnceTheScreenIsLeft) {
  LevelEndScene s;
  s.Fail();
  // Left through the pass-level reward before the interstitial (1.15 s) and try-again (1.2 s).
  ASSERT_TRUE(s.Press("PassLevelButton"));
  s.h.Step();
  ASSERT_TRUE(s.Press("PassLevelButton"));
  ASSERT_TRUE(s.ads->Earn(kPassLevel));
  s.h.Step(2);
  ASSERT_EQ(s.Game().LevelCounter(), 2);
  // Well beyond both delays, so timers still pending from the fail screen would have fired.
  s.Seconds(2.0f);
  EXPECT_FALSE(s.Active(s.Ui().failTryAgainButton));
  // ActiveInHierarchy is false whenever a parent is hidden. Looking at the button's own flag shows
  // that the timer really did not switch it on, which would otherwise surface the next time the
  // panel opens.
  EXPECT_FALSE(s.Ui().failTryAgainButton->ActiveSelf()) << "not even on the hidden panel";
  EXPECT_EQ(s.ads->ShowCount(kLevelEnd), 0);
}

TEST(LevelEndMends, TheLevelCompleteInterstitialDoesNothingOnceTheScreenIsLeft) {
  game::ScopedTraceCapture trace;
  LevelEndScene s;
  s.Win(1);
  // Left through the triple-money reward, its ad closed, before the interstitial is due.
  ASSERT_GE(s.Until([&] { return s.Active(s.Ui().levelCompletePanel_WatchAdButton); }), 0.0);
  ASSERT_FALSE(s.Active(s.Ui().levelCompletePanel_NoThanksButton)) << "the interstitial is not due yet";
  ASSERT_TRUE(s.Press("TripleMoneyButton"));
  ASSERT_TRUE(s.ads->Earn(kTripleCoin));
  s.h.Step(2);
  ASSERT_TRUE(s.ads->Close(kTripleCoin));
  s.h.Step();
  ASSERT_EQ(s.Ui().OpenEndScreen(), UIManager::EndScreen::None);
  ASSERT_TRUE(s.Active(s.Ui().MainPanel));
  s.Seconds(2.0f);
  EXPECT_EQ(s.ads->ShowCount(kLevelEnd), 0) << "no interstitial over the menu";
  EXPECT_FALSE(s.Ui().levelCompletePanel_NoThanksButton->ActiveSelf()) << "nor a no-thanks button on the hidden panel";
  for (const auto& ad : game::Trace::Events("ad")) EXPECT_NE(ad["placement"], "level_end") << ad.dump();
}

TEST(LevelEndMends, AHatRewardAfterTheFreeHatWasDeclinedUnlocksNothing) {
  SaveData stored;
  stored.unlockProgress = 100;
  stored.haptic = true;
  LevelEndScene s(&stored);
  s.Win(0);
  ASSERT_GE(s.Until([&] { return s.Active(s.Ui().unlock_NoThanksButton); }), 0.0);
  const int hat = s.Hats().UnlockItemIndex();
  ASSERT_TRUE(s.Press("WatchAdHatButton"));
  s.h.Step();
  ASSERT_TRUE(s.Press("WatchAdHatButton"));
  // The ad has to be on screen already, or the decline that follows would not be racing a reward.
  ASSERT_EQ(s.ads->ShowCount(kCollectHat), 1);
  // Declined while the ad was still being shown: the reward comes too late.
  s.Ui().UnlockPanelNoThanksButton(false);
  ASSERT_TRUE(s.ads->Earn(kCollectHat));
  s.h.Step(3);
  EXPECT_FALSE(Shop::hatUnlockInfos[static_cast<size_t>(hat)]);
  // Hat 0 is the highest of nine bits, so hat 0 alone is 256.
  EXPECT_EQ(s.Stored().unlockHatInfos, 1 << 8) << "hat 0 alone, as saved";
}

// The buttons' own flags can be left on by another screen while their panel is hidden. Opening the
// panel must switch them off first, or they would appear before the meter has filled.
TEST(LevelEndMends, TheEndButtonsAreHiddenWhenTheScreenOpensWhateverWasLeftOn) {
  LevelEndScene s;
  // A purchase in the shop closes the unlock panel, which turns the level-complete buttons on.
  s.Ui().SetCurrentMoney(750);
  ASSERT_TRUE(s.Press("HatsButton"));
  s.Seconds(1.0f);
  ASSERT_TRUE(s.Press("BuyHatButton"));
  ASSERT_TRUE(s.Press("CollectHatButton"));
  // Confirms the leftover state this test depends on; without it the final checks would prove
  // nothing.
  ASSERT_TRUE(s.Ui().levelCompletePanel_NoThanksButton->ActiveSelf());
  ASSERT_TRUE(s.Press("HatsPanel/CloseButton"));
  s.Seconds(1.0f);
  s.Win(1);
  ASSERT_GE(s.Until([&] { return s.Active(s.Ui().levelCompletePanel); }), 0.0);
  EXPECT_FALSE(s.Active(s.Ui().levelCompletePanel_NoThanksButton)) << "not before its 1.2 s after the fill";
  EXPECT_FALSE(s.Active(s.Ui().levelCompletePanel_WatchAdButton));
}

TEST(LevelEndMends, TheInterstitialIsNotShownWhileARewardedAdIsOnScreen) {
  game::ScopedTraceCapture trace;
  LevelEndScene s;
  s.Win(1);
  // The triple-money ad opens at 3.25 s and is still on screen when the interstitial is due.
  ASSERT_GE(s.Until([&] { return s.Active(s.Ui().levelCompletePanel_WatchAdButton); }), 0.0);
  ASSERT_TRUE(s.Press("TripleMoneyButton"));
  ASSERT_EQ(s.ads->ShowCount(kTripleCoin), 1);
  // Carries the scene from 3.25 s to about 4.75 s, past the 3.95 s at which the interstitial falls
  // due.
  s.Seconds(1.5f);
  EXPECT_EQ(s.ads->ShowCount(kLevelEnd), 0);
  const auto ads = game::Trace::Events("ad");
  // back() on an empty list is undefined, so the test stops here if no ad event was traced.
  ASSERT_FALSE(ads.empty());
  EXPECT_EQ(ads.back()["placement"], "level_end");
  EXPECT_EQ(ads.back()["result"], "busy");
}

}  // namespace
