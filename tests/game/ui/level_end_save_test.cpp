// A won level quit at each of its save points: the save file, read as a restart reads it, never holds
// the raised level counter without the level's payout, and the payout is never counted twice.

#include <ostream>
#include <gtest/gtest.h>

#include <string>

#include "tests/game/save/temp_data_dir.h"
#include "tests/game/ui/level_end_fixture.h"

namespace {

using level_end_test::Count;
using level_end_test::kCollectHat;
using level_end_test::kTripleCoin;
using level_end_test::LevelEndScene;

constexpr int kItems = 3;

// How the unlock panel of the level end closes (a full meter offers the free hat), or none.
enum class UnlockClose { None, Declined, HatByAd };
// How the level-complete screen is left: the app ends there, or one of its two buttons.
enum class WayOut { Quit, NoThanks, Triple };

struct SavePointCase {
  UnlockClose close;
  WayOut out;
};
void PrintTo(const SavePointCase& c, std::ostream* os) {
  static const char* const kClose[] = {"NoUnlockPanel", "FreeHatDeclined", "HatByAd"};
  static const char* const kOut[] = {"Quit", "NoThanks", "Triple"};
  *os << kClose[static_cast<int>(c.close)] << " then " << kOut[static_cast<int>(c.out)];
}

std::string Name(const testing::TestParamInfo<SavePointCase>& info) {
  const char* close[] = {"NoUnlockPanel", "FreeHatDeclined", "HatByAd"};
  const char* out[] = {"Quit", "NoThanks", "Triple"};
  return std::string(close[static_cast<int>(info.param.close)]) + "Then" + out[static_cast<int>(info.param.out)];
}

SaveData Start(bool fullMeter) {
  SaveData r;
  r.money = 40;
  r.levelCount = 1;
  r.unlockProgress = fullMeter ? UIManager::kMeterFull : 0;
  r.haptic = true;
  return r;
}

// Every save the game writes on the way, checked as a quit right after it: a level counted as passed
// comes with its single payout before the screen is left, and with the payout taken after.
class SaveWatch {
 public:
  SaveWatch(LevelEndScene& s, const SaveData& start) : s_(s), start_(start) {}

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      s_.h.Step();
      Check();
    }
  }
  bool Press(const std::string& name) {
    const bool pressed = s_.Press(name);
    Check();
    return pressed;
  }
  void Until(const engine::Ref<engine::SceneObject>& shown) {
    for (int frame = 0; !s_.Active(shown); ++frame) {
      ASSERT_LT(frame, 20 * 60) << shown->Path() << " never shown";
      Step();
    }
  }
  size_t SavesChecked() const { return checked_; }

 private:
  void Check() {
    const size_t saves = Count("save");
    if (saves == seen_) return;
    seen_ = saves;
    ++checked_;
    const SaveData file = s_.Stored();
    const auto saved = game::Trace::Events("save");
    EXPECT_EQ(saved.back()["money"], file.money) << "the trace names the money the file holds";
    if (file.levelCount == start_.levelCount) {
      EXPECT_EQ(file.money, start_.money) << "the level is still to be played; nothing was paid";
      return;
    }
    ASSERT_EQ(file.levelCount, start_.levelCount + 1);
    const auto payouts = game::Trace::Events("payout");
    if (payouts.empty()) {
      EXPECT_GT(s_.Ui().CollectedMoney(), 0);
      EXPECT_EQ(file.money, start_.money + s_.Ui().CollectedMoney()) << "a save from the open screen holds the single payout";
    } else {
      ASSERT_EQ(payouts.size(), 1u);
      EXPECT_EQ(file.money, start_.money + payouts[0]["money"].get<int>()) << "the payout taken, once";
    }
  }

  LevelEndScene& s_;
  SaveData start_;
  size_t seen_ = 0;
  size_t checked_ = 0;
};

class WonLevelSavePoint : public testing::TestWithParam<SavePointCase> {};

TEST_P(WonLevelSavePoint, EverySaveHoldsThePassedLevelWithItsPayoutAndARestartReadsIt) {
  const SavePointCase c = GetParam();
  save_testing::TempDataDir dir;
  game::ScopedTraceCapture trace;
  const SaveData start = Start(c.close != UnlockClose::None);
  int32_t single = 0;
  int32_t expected = start.money;
  {
    LevelEndScene s(&start);
    SaveWatch watch(s, start);
    s.Win(kItems);
    if (c.close == UnlockClose::None) {
      watch.Until(s.Ui().levelCompletePanel_NoThanksButton);
      EXPECT_EQ(Count("save"), 0u) << "no save point on the screen without the unlock panel";
    } else {
      watch.Until(s.Ui().unlock_NoThanksButton);
      if (c.close == UnlockClose::Declined) {
        ASSERT_TRUE(watch.Press("DeclineHatButton"));
      } else {
        ASSERT_TRUE(watch.Press("WatchAdHatButton"));  // its first load
        watch.Step();
        ASSERT_TRUE(watch.Press("WatchAdHatButton"));
        ASSERT_TRUE(s.ads->Earn(kCollectHat));
        watch.Step(2);
        ASSERT_TRUE(s.ads->Close(kCollectHat));
        watch.Step();
      }
      ASSERT_FALSE(s.Active(s.Ui().unlockPanel));
      ASSERT_EQ(Count("save"), 1u) << "the close saved";
      EXPECT_EQ(s.Ui().CurrentMoney(), start.money) << "the money shown waits for the player's choice";
    }
    single = s.Ui().CollectedMoney();
    ASSERT_GT(single, 0);
    if (c.out == WayOut::NoThanks) {
      ASSERT_TRUE(watch.Press("NoThanksButton"));
    } else if (c.out == WayOut::Triple) {
      ASSERT_TRUE(watch.Press("TripleMoneyButton"));
      ASSERT_TRUE(s.ads->Earn(kTripleCoin));
      watch.Step(2);
      ASSERT_TRUE(s.ads->Close(kTripleCoin));
      watch.Step();
    }
    if (c.out != WayOut::Quit) {
      ASSERT_EQ(Count("payout"), 1u);
      expected = start.money + game::Trace::Events("payout")[0]["money"].get<int32_t>();
      EXPECT_EQ(s.Ui().CurrentMoney(), expected);
      EXPECT_TRUE(s.Active(s.Ui().MainPanel)) << "the menu is back";
    } else if (c.close != UnlockClose::None) {
      expected = start.money + single;
    }
    if (c.close != UnlockClose::None || c.out != WayOut::Quit) {
      EXPECT_GT(watch.SavesChecked(), 0u);
    }
  }
  // The app ended: a restart reads the file alone.
  LevelEndScene fresh;
  const bool passed = c.close != UnlockClose::None || c.out != WayOut::Quit;
  EXPECT_EQ(fresh.Game().LevelCounter(), start.levelCount + (passed ? 1 : 0));
  EXPECT_EQ(fresh.Ui().CurrentMoney(), expected);
  EXPECT_EQ(fresh.Ui().moneyText->GetText(), std::to_string(expected));
}

INSTANTIATE_TEST_SUITE_P(Table, WonLevelSavePoint,
                         testing::Values(SavePointCase{UnlockClose::None, WayOut::Quit}, SavePointCase{UnlockClose::None, WayOut::NoThanks},
                                         SavePointCase{UnlockClose::Declined, WayOut::Quit},
                                         SavePointCase{UnlockClose::Declined, WayOut::NoThanks},
                                         SavePointCase{UnlockClose::Declined, WayOut::Triple},
                                         SavePointCase{UnlockClose::HatByAd, WayOut::Quit},
                                         SavePointCase{UnlockClose::HatByAd, WayOut::NoThanks},
                                         SavePointCase{UnlockClose::HatByAd, WayOut::Triple}),
                         Name);

TEST(WonLevelSave, ASaveBeforeTheScreenCountsTheCatchHoldsThePayoutItWillPay) {
  save_testing::TempDataDir dir;
  game::ScopedTraceCapture trace;
  const SaveData start = Start(false);
  LevelEndScene s(&start);
  s.Win(kItems);
  ASSERT_FALSE(s.Active(s.Ui().levelCompletePanel)) << "still in the wait before the screen";
  s.Game().Save();
  const SaveData early = s.Stored();
  ASSERT_EQ(early.levelCount, start.levelCount + 1);
  s.UntilEndButtons();
  const int32_t single = s.Ui().CollectedMoney();
  ASSERT_GT(single, 0);
  EXPECT_EQ(early.money, start.money + single) << "the amount the screen then counted";
  ASSERT_TRUE(s.Press("NoThanksButton"));
  EXPECT_EQ(s.Stored().money, start.money + single) << "and paid once";
}

}  // namespace
