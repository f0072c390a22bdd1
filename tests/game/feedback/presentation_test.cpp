// The game's presentation on the real game scene: the level-complete screen's coin burst and
// confetti, the catch showing over the basket's rim, and the dive's lean along the arc.

#include <ostream>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/support/case_name.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/feedback/basket_contents.h"
#include "game/feedback/coin_burst.h"
#include "game/feedback/confetti.h"
#include "game/feedback/dive_arc.h"
#include "game/feedback/level_end_light.h"
#include "game/flow/level_look.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "game/sea/collecter_basket.h"
#include "tests/game/save/temp_data_dir.h"
#include "tests/game/ui/level_end_fixture.h"

namespace {

using level_end_test::LevelEndScene;

CoinBurst& Coins(LevelEndScene& s) { return *s.Object("/Canvas/LevelCompletePanel/CoinBurst").GetComponent<CoinBurst>(); }
Confetti& Paper(LevelEndScene& s) { return *s.Object("/Canvas/LevelCompletePanel/Confetti").GetComponent<Confetti>(); }

int CoinsInFlight(LevelEndScene& s) {
  int n = 0;
  const engine::Transform& t = s.Object("/Canvas/LevelCompletePanel/CoinBurst").GetTransform();
  for (size_t i = 0; i < t.ChildCount(); ++i) n += t.GetChild(i).Owner().ActiveSelf() ? 1 : 0;
  return n;
}

void OpenComplete(LevelEndScene& s, int items) {
  s.Win(items);
  ASSERT_GE(s.Until([&] { return s.Active(s.Ui().levelCompletePanel); }), 0.0);
}

struct BurstCase {
  int items;
};
void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.items << " items"; }
class CoinBurstCount : public testing::TestWithParam<BurstCase> {};

TEST_P(CoinBurstCount, OneCoinPerItemFliesIntoTheCounterAndAllArrive) {
  save_testing::TempDataDir dir;
  LevelEndScene s;
  OpenComplete(s, GetParam().items);
  CoinBurst& burst = Coins(s);
  const int expected = std::min(GetParam().items, static_cast<int>(burst.CoinCount()));
  EXPECT_EQ(burst.Launched(), expected);
  const engine::Vec2 counter = burst.to->sizeDelta;
  int most = 0;
  bool swelled = false;
  const float whole = CoinBurst::kScatterSeconds + CoinBurst::kFlySeconds + CoinBurst::kPulseSeconds +
                      CoinBurst::kInterval * static_cast<float>(std::max(expected, 1));
  for (int frame = 0; frame < static_cast<int>(whole * 60.0f) + 10; ++frame) {
    s.h.Step();
    most = std::max(most, CoinsInFlight(s));
    swelled = swelled || burst.to->sizeDelta.x > counter.x;
    EXPECT_LE(CoinsInFlight(s), expected);
  }
  EXPECT_EQ(burst.Arrived(), expected);
  EXPECT_EQ(CoinsInFlight(s), 0) << "every coin has gone into the counter";
  EXPECT_EQ(burst.to->sizeDelta, counter) << "the counter's coin settles back";
  if (expected > 0) {
    EXPECT_GT(most, 0);
    EXPECT_TRUE(swelled) << "an arrival swells the counter's coin";
  } else {
    EXPECT_EQ(most, 0);
    EXPECT_FALSE(swelled);
  }
}

INSTANTIATE_TEST_SUITE_P(Catches, CoinBurstCount, testing::Values(BurstCase{0}, BurstCase{1}, BurstCase{4}, BurstCase{40}),
                         testing_support::NamedByValue());

TEST(CoinBurst, ACoinsLastPlaceInFlightIsOnTheCountersCoin) {
  save_testing::TempDataDir dir;
  LevelEndScene s;
  OpenComplete(s, 1);
  CoinBurst& burst = Coins(s);
  const engine::RectTransform& coin =
      *s.Object("/Canvas/LevelCompletePanel/CoinBurst").GetTransform().GetChild(0).Owner().GetComponent<engine::RectTransform>();
  const engine::RectTransform& target = *burst.to;
  auto centre = [](const engine::RectTransform& r) { return r.CanvasMin() + r.CanvasSize() * 0.5f; };
  engine::Vec2 last{0.0f}, first{0.0f};
  bool seen = false;
  for (int frame = 0; frame < 180 && burst.Arrived() == 0; ++frame) {
    s.h.Step();
    if (CoinsInFlight(s) == 1) {
      if (!seen) first = centre(coin);
      seen = true;
      last = centre(coin);
    }
  }
  ASSERT_TRUE(seen);
  ASSERT_EQ(burst.Arrived(), 1);
  const float reach = target.CanvasSize().x;
  EXPECT_GT(glm::length(first - centre(target)), reach) << "it starts away from the counter, at the catch";
  EXPECT_LT(glm::length(last - centre(target)), reach) << "and ends on the counter's coin";
}

TEST(Confetti, FallsOverTheScreenWhenItOpensAndIsGoneAfterwards) {
  save_testing::TempDataDir dir;
  LevelEndScene s;
  OpenComplete(s, 2);
  Confetti& paper = Paper(s);
  EXPECT_EQ(paper.Falling(), static_cast<int>(paper.PieceCount())) << "every piece on its way when the screen opens";
  const std::vector<engine::Color>& palette = paper.colors;
  const engine::Transform& pieces = paper.GetTransform();
  for (size_t i = 0; i < paper.PieceCount(); ++i) {
    const engine::Color c = paper.PaperColor(i);
    EXPECT_TRUE(std::any_of(palette.begin(), palette.end(), [&](const engine::Color& p) { return p.r == c.r && p.g == c.g && p.b == c.b; }))
        << "piece " << i << " takes a colour of the palette";
  }
  s.Seconds(2.0f);
  int onScreen = 0;
  for (size_t i = 0; i < pieces.ChildCount(); ++i) {
    const engine::Vec2 at = pieces.GetChild(i).Owner().GetComponent<engine::RectTransform>()->anchoredPosition;
    onScreen += std::abs(at.x) < 540.0f && std::abs(at.y) < 960.0f ? 1 : 0;
  }
  EXPECT_GT(onScreen, static_cast<int>(pieces.ChildCount()) / 2) << "two seconds in, most of the shower is in view";
  s.Seconds(12.0f);
  EXPECT_EQ(paper.Falling(), 0) << "and then it has fallen out of the screen";
}

// Paper, not flat tiles: over a second and a half of its fall each piece turns about an axis of its
// own, so it narrows nearly to its edge and widens again, its long side swings round, and its face
// catches the light and loses it.
TEST(Confetti, EachPieceTumblesAsItFalls) {
  save_testing::TempDataDir dir;
  LevelEndScene s;
  OpenComplete(s, 2);
  Confetti& paper = Paper(s);
  const size_t n = paper.PieceCount();
  auto brightness = [](const engine::Color& c) { return c.r * 0.3f + c.g * 0.59f + c.b * 0.11f; };
  // The slip's area as drawn: a sliver when it shows its edge.
  auto width = [](const std::array<engine::Vec2, 4>& c) {
    const engine::Vec2 a = c[1] - c[0], b = c[3] - c[0];
    return std::abs(a.x * b.y - a.y * b.x);
  };
  std::vector<float> narrowest(n, 1e9f), widest(n, 0.0f), darkest(n, 1e9f), brightest(n, 0.0f), swing(n, 0.0f);
  std::vector<engine::Vec2> firstSide(n);
  for (size_t i = 0; i < n; ++i) {
    const auto c = paper.Corners(i);
    firstSide[i] = glm::normalize(c[3] - c[0] + engine::Vec2(1e-6f));
  }
  s.Seconds(paper.spread);  // every piece has set off
  for (int frame = 0; frame < 90; ++frame) {
    s.h.Step();
    for (size_t i = 0; i < n; ++i) {
      const auto c = paper.Corners(i);
      narrowest[i] = std::min(narrowest[i], width(c));
      widest[i] = std::max(widest[i], width(c));
      const float light = brightness(paper.Shade(i));
      darkest[i] = std::min(darkest[i], light);
      brightest[i] = std::max(brightest[i], light);
      const engine::Vec2 side = c[3] - c[0];
      if (glm::length(side) > 1.0f) swing[i] = std::max(swing[i], glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(side), firstSide[i]), -1.0f, 1.0f))));
    }
  }
  int narrows = 0, swings = 0, flickers = 0;
  for (size_t i = 0; i < n; ++i) {
    narrows += narrowest[i] < 0.4f * widest[i] ? 1 : 0;
    swings += swing[i] > 45.0f ? 1 : 0;
    flickers += darkest[i] < 0.8f * brightest[i] ? 1 : 0;
  }
  const int most = static_cast<int>(n) * 9 / 10;
  EXPECT_GE(narrows, most) << "of " << n << " pieces narrow to their edge and widen again";
  EXPECT_GE(swings, most) << "of " << n << " pieces swing their long side round";
  EXPECT_GE(flickers, most) << "of " << n << " pieces catch the light and lose it";
}

TEST(Confetti, EachOpeningShowsTheSameShower) {
  save_testing::TempDataDir dir;
  LevelEndScene s;
  auto positions = [&] {
    std::vector<engine::Vec2> at;
    const engine::Transform& pieces = Paper(s).GetTransform();
    for (size_t i = 0; i < pieces.ChildCount(); ++i) at.push_back(pieces.GetChild(i).Owner().GetComponent<engine::RectTransform>()->anchoredPosition);
    return at;
  };
  OpenComplete(s, 1);
  s.Seconds(1.0f);
  const std::vector<engine::Vec2> first = positions();
  s.UntilEndButtons();
  ASSERT_TRUE(s.Press("NoThanksButton"));
  s.Seconds(0.5f);
  OpenComplete(s, 1);
  s.Seconds(1.0f);
  EXPECT_EQ(positions(), first) << "seeded: the shower starts over and repeats";
}

// The level-end shot's light: on while the level-end camera is, the sun reaching the side the camera
// sees and the haze held back past the diver; after it the scene has the next level's look, not the
// shot's, and not the settings from before the shot either where that level set its own.
TEST(LevelEndLight, LightsTheShotAndLeavesTheNextLevelItsOwnLook) {
  save_testing::TempDataDir dir;
  LevelEndScene s;
  engine::RenderSettings& settings = *s.h.Scene().FindObjectOfType<engine::RenderSettings>();
  const engine::Vec3 sun = settings.sunDirection;
  const LevelEndLight& light = *s.Game().levelEndCam->GetComponent<LevelEndLight>();
  s.Win(1);
  s.UntilEndButtons();
  ASSERT_TRUE(light.Lighting());
  const engine::Transform& eye = engine::Camera::Main()->GetTransform();
  const engine::Vec3 hips = s.Game().PlayerScript()->GetTransform().Find("Hips")->Position();
  EXPECT_GT(glm::dot(-glm::normalize(settings.sunDirection), glm::normalize(eye.Position() - hips)), 0.3f)
      << "the light falls on the side the camera sees";
  EXPECT_GT(settings.underwaterFogStart, glm::length(eye.Position() - hips)) << "the haze begins past the diver";

  ASSERT_TRUE(s.Press("NoThanksButton"));
  s.Seconds(0.5f);
  EXPECT_FALSE(light.Lighting());
  EXPECT_EQ(settings.sunDirection, sun) << "the sun goes back";
  const LevelLook* look = s.h.Scene().FindObjectOfType<LevelLook>();
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(settings.underwaterFogStart, look->waterFogStart) << "the next level's haze, not the shot's";
  EXPECT_EQ(settings.underwaterFogEnd, look->waterFogEnd);
}

TEST(BasketContents, ShowsACatchOverTheRimFromTheFirstArrivalUntilTheBasketIsEmptied) {
  save_testing::TempDataDir dir;
  LevelEndScene s;
  ASSERT_TRUE(s.Press("StartButton"));
  CollecterBasket& basket = *s.Game().PlayerScript()->Basket();
  const BasketContents& shown = *basket.Owner().GetComponent<BasketContents>();
  s.h.Step();
  EXPECT_FALSE(shown.Showing());
  engine::SceneObject& item = s.h.Make("Caught");
  basket.PutItemToBasket(item);
  s.h.Step();
  EXPECT_TRUE(shown.Showing());
  basket.ResetBasket();
  s.h.Step();
  EXPECT_FALSE(shown.Showing());
}

struct LeanCase {
  engine::Vec3 velocity;
  float lean;
};
void PrintTo(const LeanCase& c, std::ostream* os) {
  *os << "velocity " << c.velocity.x << " " << c.velocity.y << " " << c.velocity.z << " lean " << c.lean;
}
class DiveLean : public testing::TestWithParam<LeanCase> {};

TEST_P(DiveLean, FollowsTheFlightWithinItsLimits) {
  EXPECT_NEAR(DiveArc::LeanFor(GetParam().velocity), GetParam().lean, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Flights, DiveLean,
                         testing::Values(LeanCase{{0, 0, 5}, 90.0f}, LeanCase{{0, 3, 3}, 45.0f}, LeanCase{{3, -3, 0}, 135.0f},
                                         LeanCase{{0, 9, 0.1f}, DiveArc::kMinLean}, LeanCase{{0, -9, 0.1f}, DiveArc::kMaxLean},
                                         LeanCase{{0, 0, 0}, 90.0f}),
                         testing_support::NamedByValue());

TEST(DiveArc, MirroringAShoulderTurnsTheArmTheOtherWayAcrossTheBody) {
  const engine::Quat left = engine::Euler(-160.0f, 12.0f, 84.0f);
  const engine::Quat right = DiveArc::Mirrored(left);
  const engine::Vec3 leftArm = left * engine::Vec3(-1, 0, 0);  // the left upper arm lies along -x
  const engine::Vec3 rightArm = right * engine::Vec3(1, 0, 0);
  EXPECT_NEAR(rightArm.x, -leftArm.x, 1e-5f);
  EXPECT_NEAR(rightArm.y, leftArm.y, 1e-5f);
  EXPECT_NEAR(rightArm.z, leftArm.z, 1e-5f);
}

TEST(DiveArc, TheFirstLevelsJumpLeansHeadUpRisingAndHeadFirstFalling) {
  save_testing::TempDataDir dir;
  LevelEndScene s;
  ASSERT_TRUE(s.Press("StartButton"));
  s.Ui().levelNeeds->SetLevelNeeds(0, 0);
  const engine::SceneObject& diver = s.Game().PlayerScript()->Owner();
  const DiveArc& arc = *diver.GetComponent<DiveArc>();
  const engine::Transform& hips = *arc.hips;
  float rising = 0.0f, falling = 0.0f, most = 0.0f;
  int risingFrames = 0, fallingFrames = 0;
  float lastY = diver.GetTransform().Position().y;
  for (int frame = 0; frame < 60 * 20; ++frame) {
    s.h.Step();
    const float y = diver.GetTransform().Position().y;
    const float climb = y - lastY;
    lastY = y;
    if (!arc.Leaning()) continue;
    // The lean: the hips' up from the diver's up, toward his front.
    const engine::Vec3 up = hips.LocalRotation() * engine::kUp;
    const float lean = glm::degrees(std::atan2(up.z, up.y));
    most = std::max(most, lean);
    if (climb > 0.0f) {
      rising += lean;
      ++risingFrames;
    } else if (climb < 0.0f) {
      falling += lean;
      ++fallingFrames;
    }
  }
  ASSERT_GT(risingFrames, 5) << "the jump goes up";
  ASSERT_GT(fallingFrames, 5) << "and comes down";
  EXPECT_LT(rising / static_cast<float>(risingFrames), 90.0f) << "head up the arc on the way up";
  EXPECT_GT(falling / static_cast<float>(fallingFrames), 90.0f) << "past level on the way down";
  EXPECT_GT(most, 120.0f) << "and head first into the water";
}

}  // namespace
