// The screens' dressing on the real game scene: BUY's look following the money, the fail screen
// naming the missing goals, the level-complete screen's catch icons following the basket, the end
// panels hiding the level's labels while they are open, and the menu's level number.

#include <ostream>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "engine/data/instantiate.h"
#include "engine/ui/image.h"
#include "engine/render/ui_pass.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/flow/particle_manager.h"
#include "game/sea/collecter_basket.h"
#include "game/ui/catch_icons.h"
#include "game/ui/level_end_catch.h"
#include "game/ui/level_need_tracker.h"
#include "tests/game/save/temp_data_dir.h"
#include "tests/game/ui/level_end_fixture.h"

namespace {

using level_end_test::LevelEndScene;

engine::Image& BuyBody(LevelEndScene& s) { return *s.Object("/Canvas/HatsPanel/BuyHatButton").GetComponent<engine::Image>(); }
bool SameColor(const engine::Color& a, const engine::Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

SaveData WithMoney(int money) {
  SaveData r;
  r.money = money;
  r.haptic = true;
  return r;
}

TEST(BuyLook, FollowsTheMoneyBothWaysAndAPressBelowThePriceStillDoesNothing) {
  save_testing::TempDataDir dir;
  const SaveData rich = WithMoney(Shop::kHatPrice);
  LevelEndScene s(&rich);
  engine::Image& body = BuyBody(s);
  const engine::Color live = body.color;
  EXPECT_TRUE(s.Hats().BuyLooksAvailable());

  s.Ui().SetCurrentMoney(Shop::kHatPrice - 1);
  EXPECT_FALSE(s.Hats().BuyLooksAvailable());
  EXPECT_FALSE(SameColor(body.color, live)) << "below the price BUY looks switched off";

  ASSERT_TRUE(s.Press("HatsButton"));
  s.Seconds(1.0f);
  ASSERT_TRUE(s.Press("BuyHatButton"));
  EXPECT_FALSE(s.Active(s.Ui().unlockPanel)) << "and does nothing";
  EXPECT_EQ(s.Ui().CurrentMoney(), Shop::kHatPrice - 1);

  s.Ui().SetCurrentMoney(Shop::kHatPrice);
  EXPECT_TRUE(s.Hats().BuyLooksAvailable());
  EXPECT_TRUE(SameColor(body.color, live)) << "at the price it looks as the designer made it";
}

struct StartCase {
  int money;
  bool available;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.money << " money" << (c.available ? " buys" : " too little"); }
class BuyLookAtStart : public testing::TestWithParam<StartCase> {};

TEST_P(BuyLookAtStart, MatchesTheStoredMoney) {
  save_testing::TempDataDir dir;
  const SaveData stored = WithMoney(GetParam().money);
  LevelEndScene s(&stored);
  EXPECT_EQ(s.Hats().BuyLooksAvailable(), GetParam().available);
}

INSTANTIATE_TEST_SUITE_P(Money, BuyLookAtStart,
                         testing::Values(StartCase{0, false}, StartCase{Shop::kHatPrice - 1, false}, StartCase{Shop::kHatPrice, true},
                                         StartCase{3 * Shop::kHatPrice, true}),
                         testing_support::NamedByValue());

struct MissingCase {
  int fish, targetFish, gems, targetGems;
  const char* text;
};
void PrintTo(const MissingCase& c, std::ostream* os) {
  *os << "fish " << c.fish << " of " << c.targetFish << " gems " << c.gems << " of " << c.targetGems;
}
class FailLine : public testing::TestWithParam<MissingCase> {};

TEST_P(FailLine, NamesEachMissedGoalWithItsCount) {
  const MissingCase c = GetParam();
  EXPECT_EQ(UIManager::MissingGoalsText(c.fish, c.targetFish, c.gems, c.targetGems), c.text);
}

INSTANTIATE_TEST_SUITE_P(Goals, FailLine,
                         testing::Values(MissingCase{0, 1, 0, 0, "FISH 0/1"}, MissingCase{2, 2, 1, 3, "GEMS 1/3"},
                                         MissingCase{1, 4, 0, 2, "FISH 1/4   GEMS 0/2"}, MissingCase{3, 3, 2, 2, ""},
                                         MissingCase{0, 0, 0, 0, ""}),
                         testing_support::NamedByValue());

TEST(FailScreen, ShowsWhatTheLevelMissedAndTheDesignersLineWhenNothingWasMissing) {
  save_testing::TempDataDir dir;
  LevelEndScene s;
  engine::Text& reason = *s.Ui().failReasonText;
  const std::string designers = reason.text;
  ASSERT_TRUE(s.Press("StartButton"));
  LevelNeedTracker& needs = *s.Ui().levelNeeds;
  needs.SetLevelNeeds(2, 1);
  needs.AddFishToNeeds();
  s.Game().OnLevelFail.Raise();
  EXPECT_EQ(reason.text, "FISH 1/2   GEMS 0/1");

  // Leave, and fail the next try with nothing missing (a skipped ad's way there, say).
  ASSERT_GE(s.Until([&] { return s.Active(s.Ui().failTryAgainButton); }), 0.0);
  if (s.ads->ShowCount(level_end_test::kLevelEnd) > 0) s.ads->Close(level_end_test::kLevelEnd);
  ASSERT_TRUE(s.Press("TryAgainButton"));
  s.Seconds(0.5f);
  ASSERT_TRUE(s.Press("StartButton"));
  s.Ui().levelNeeds->SetLevelNeeds(0, 0);
  s.Game().OnLevelFail.Raise();
  EXPECT_EQ(reason.text, designers) << "no stale count from the last fail";
}

// Puts `fish` clownfish and `gems` gems in the diver's basket, in the order given, and wins.
class CatchScene : public LevelEndScene {
 public:
  void WinWith(const std::vector<bool>& isGem) {
    ASSERT_TRUE(Press("StartButton"));
    Ui().levelNeeds->SetLevelNeeds(0, 0);
    CollecterBasket& basket = *Game().PlayerScript()->Basket();
    float z = 5.0f;
    for (bool gem : isGem) {
      engine::SceneObject& item = engine::Instantiate(gem ? gem_ : fish_, nullptr, engine::Vec3(0.0f, -3.0f, z += 1.0f), engine::Quat(1, 0, 0, 0));
      basket.CollectedItems().push_back(engine::Ref<ShootableBase>(item.GetComponent<ShootableBase>()));
    }
    Game().OnLevelComplete.Raise();
    ASSERT_GE(Until([&] { return Active(Ui().levelCompletePanel); }), 0.0);
  }

 private:
  engine::AssetLibrary library_{testing_support::SourcePath("assets"), "assets"};
  engine::Asset<engine::Prefab> fish_ = library_.Load<engine::Prefab>("prefabs/sea/clownfish.json");
  engine::Asset<engine::Prefab> gem_ = library_.Load<engine::Prefab>("prefabs/sea/gem.json");
};

struct IconCase {
  std::vector<bool> isGem;  // the basket's items in the order caught
  int fish, gems;
};
void PrintTo(const IconCase& c, std::ostream* os) {
  *os << c.isGem.size() << " caught: " << c.fish << " fish " << c.gems << " gems";
}
class CatchRow : public testing::TestWithParam<IconCase> {};

TEST_P(CatchRow, ShowsAnIconPerFishAndGemInTheBasketFishFirst) {
  save_testing::TempDataDir dir;
  const IconCase c = GetParam();
  CatchScene s;
  s.WinWith(c.isGem);
  const CatchIcons& icons = *s.Ui().catchIcons;
  const CaughtKinds kinds = CaughtItemKinds();
  EXPECT_EQ(kinds.fish, c.fish);
  EXPECT_EQ(kinds.gems, c.gems);
  int fish = 0, gems = 0;
  for (int i = 0; i < icons.SlotCount(); ++i) {
    const CatchIcons::Icon shown = icons.Shown(i);
    if (shown == CatchIcons::Icon::Fish) {
      EXPECT_EQ(gems, 0) << "slot " << i << ": fish come before gems";
      ++fish;
    }
    if (shown == CatchIcons::Icon::Gem) ++gems;
    if (shown == CatchIcons::Icon::None) {
      EXPECT_GE(i, c.fish + c.gems) << "slot " << i << " is a gap in the row";
    }
  }
  EXPECT_EQ(fish, std::min(c.fish, icons.SlotCount()));
  EXPECT_EQ(gems, std::min(c.gems, icons.SlotCount() - std::min(c.fish, icons.SlotCount())));
}

INSTANTIATE_TEST_SUITE_P(Baskets, CatchRow,
                         testing::Values(IconCase{{}, 0, 0}, IconCase{{false}, 1, 0}, IconCase{{true, false, true}, 1, 2},
                                         IconCase{{false, false, false, true}, 3, 1},
                                         IconCase{std::vector<bool>(20, false), 20, 0}),
                         testing_support::NamedByValue());

TEST(CatchRow, ALaterLevelWithASmallerCatchShowsOnlyItsOwn) {
  save_testing::TempDataDir dir;
  CatchScene s;
  s.WinWith({false, false, true, true, true});
  s.UntilEndButtons();
  ASSERT_TRUE(s.Press("NoThanksButton"));
  s.Seconds(0.5f);
  s.WinWith({true});
  const CatchIcons& icons = *s.Ui().catchIcons;
  EXPECT_EQ(icons.Shown(0), CatchIcons::Icon::Gem);
  for (int i = 1; i < icons.SlotCount(); ++i) EXPECT_EQ(icons.Shown(i), CatchIcons::Icon::None) << "slot " << i;
}

TEST(EndPanels, HideTheLevelsLabelsWhileOpenAndTheMenuBringsThemBack) {
  save_testing::TempDataDir dir;
  LevelEndScene s;
  engine::SceneObject& labels = s.Object("/Canvas/GamePanel/LevelNeeds");
  s.Win(2);
  EXPECT_FALSE(labels.ActiveInHierarchy()) << "the goals go with the level: the level-end shot puts the diver where they stand";
  ASSERT_GE(s.Until([&] { return s.Active(s.Ui().levelCompletePanel); }), 0.0);
  EXPECT_FALSE(labels.ActiveInHierarchy()) << "the level's labels do not show through the dimmer";
  s.UntilEndButtons();
  ASSERT_TRUE(s.Press("NoThanksButton"));
  s.Seconds(0.5f);
  ASSERT_TRUE(s.Press("StartButton"));
  EXPECT_TRUE(s.Object("/Canvas/GamePanel").ActiveInHierarchy()) << "the next level shows its labels";

  s.Game().OnLevelFail.Raise();
  EXPECT_TRUE(s.Active(s.Ui().levelFailPanel));
  EXPECT_FALSE(labels.ActiveInHierarchy());
}

TEST(MenuLevel, ShowsTheLevelTheStartButtonPlaysAndCountsOnWithEachWin) {
  save_testing::TempDataDir dir;
  LevelEndScene s;
  engine::Text& label = *s.Ui().menuLevelText;
  EXPECT_EQ(label.text, UIManager::MenuLevelText(s.Game().LevelCounter()));
  const int32_t before = s.Game().LevelCounter();
  s.Win(1);
  s.UntilEndButtons();
  ASSERT_TRUE(s.Press("NoThanksButton"));
  s.Seconds(0.5f);
  ASSERT_NE(s.Game().LevelCounter(), before);
  EXPECT_EQ(label.text, UIManager::MenuLevelText(s.Game().LevelCounter()));
  EXPECT_NE(UIManager::MenuLevelText(before), UIManager::MenuLevelText(before + 1));
}

}  // namespace

namespace {

struct Box {
  engine::Vec2 lo{1e9f}, hi{-1e9f};
  bool Overlaps(const Box& o) const { return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y; }
};

// A text's letters on the canvas: its measured line, centred in its rectangle.
Box Letters(const engine::SceneObject& label) {
  const auto& rect = *label.GetComponent<engine::RectTransform>();
  const engine::Text& text = *label.GetComponent<engine::Text>();
  const engine::Vec2 centre = rect.CanvasMin() + rect.CanvasSize() * 0.5f;
  const engine::UiPass& pass = engine::UiPass::Get();
  const engine::Vec2 half(pass.MeasureText(text.text, text.fontSize).x * 0.5f, (pass.Ascent(text.fontSize) - pass.Descent(text.fontSize)) * 0.5f);
  return {centre - half, centre + half};
}

// The payout's "+10"s: from the first to the last, each stays whole on the screen, off the card and
// off every other one in the air, so each reads.
TEST(PayoutTexts, RiseClearOfTheCardAndOfEachOther) {
  save_testing::TempDataDir dir;
  LevelEndScene s;
  s.Win(12);
  ASSERT_GE(s.Until([&] { return s.Active(s.Ui().levelCompletePanel); }), 0.0);
  const auto& cardRect = *s.Object("/Canvas/LevelCompletePanel/Card").GetComponent<engine::RectTransform>();
  const Box card{cardRect.CanvasMin(), cardRect.CanvasMin() + cardRect.CanvasSize()};
  const Box screen{-engine::Canvas::kReference * 0.5f, engine::Canvas::kReference * 0.5f};
  const std::vector<engine::Ref<engine::SceneObject>>& pool = ParticleManager::instance->collectedFloatingMoneyTextes;
  ASSERT_FALSE(pool.empty());
  int seen = 0, most = 0;
  for (int frame = 0; frame < 60 * 4; ++frame) {
    s.h.Step();
    std::vector<Box> up;
    for (const engine::Ref<engine::SceneObject>& text : pool) {
      if (text && text->ActiveInHierarchy()) up.push_back(Letters(*text));
    }
    seen += up.empty() ? 0 : 1;
    most = std::max(most, static_cast<int>(up.size()));
    for (size_t i = 0; i < up.size(); ++i) {
      const Box& b = up[i];
      ASSERT_TRUE(b.lo.x > screen.lo.x && b.hi.x < screen.hi.x && b.lo.y > screen.lo.y && b.hi.y < screen.hi.y) << "frame " << frame;
      ASSERT_FALSE(b.Overlaps(card)) << "frame " << frame << ": a +10 on the card";
      for (size_t j = i + 1; j < up.size(); ++j) ASSERT_FALSE(b.Overlaps(up[j])) << "frame " << frame << ": two +10s over each other, (" << b.lo.x << ", " << b.lo.y << ")-(" << b.hi.x << ", " << b.hi.y << ") and (" << up[j].lo.x << ", " << up[j].lo.y << ")-(" << up[j].hi.x << ", " << up[j].hi.y << ")";
    }
  }
  EXPECT_GT(seen, 60) << "the texts were up for a second at least";
  EXPECT_GE(most, 3) << "several in the air at once";
}

}  // namespace
