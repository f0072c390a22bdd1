// The UI layer: a UI that holds still is drawn once into a texture and copied from it. The copy must
// look like the UI drawn straight (over any scene behind it), and a UI that changes in any way - its
// text, a colour, a place, an image behind the same corners - must show at once, never last frame's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/render/ui_pass.h"
#include "tests/support/ui_shot.h"

namespace {

using engine::Color;
using engine::UiRect;
using engine::Vec2;
using testing_support::Picture;

struct Variant {
  std::string text = "PLAY 42";
  Color body{0.95f, 0.55f, 0.1f, 1.0f};
  Vec2 offset{0.0f};
  bool otherImage = false;
  bool badge = false;
};

std::shared_ptr<const engine::Sprite> Checker(uint8_t a, uint8_t b) {
  std::vector<uint8_t> rgba;
  for (int i = 0; i < 4; ++i) {
    const uint8_t v = (i == 0 || i == 3) ? a : b;
    rgba.insert(rgba.end(), {v, static_cast<uint8_t>(255 - v), 128, 255});
  }
  return std::make_shared<engine::Sprite>(2, 2, std::move(rgba), "checker");
}

// A button as the toolkit paints one: a soft shadow, a rounded body, text with its shadow, an icon.
void Paint(engine::UiPass& ui, Vec2 canvas, const Variant& v) {
  static const auto kIcon = Checker(250, 10), kOtherIcon = Checker(10, 250);
  const Vec2 at = canvas * Vec2(0.2f, 0.4f) + v.offset;
  ui.DrawRect({at + Vec2(8, -14), Vec2(620, 200)}, Color(0.0f, 0.0f, 0.1f, 0.4f));
  ui.DrawRect({at + Vec2(40, 0), Vec2(540, 200)}, v.body);
  ui.DrawDisc({at, Vec2(80, 200)}, v.body, engine::Vec4(0.0f, 0.0f, 0.5f, 1.0f));
  ui.DrawDisc({at + Vec2(540, 0), Vec2(80, 200)}, v.body, engine::Vec4(0.5f, 0.0f, 1.0f, 1.0f));
  ui.DrawImage({at + Vec2(40, 40), Vec2(120, 120)}, v.otherImage ? kOtherIcon : kIcon, Color(1, 1, 1, 0.8f));
  ui.DrawText(v.text, at + Vec2(374, 66), 90, Color(0.0f, 0.0f, 0.0f, 0.3f), engine::TextAlign::Center);
  ui.DrawText(v.text, at + Vec2(370, 72), 90, Color::White(), engine::TextAlign::Center);
  if (v.badge) ui.DrawDisc({at + Vec2(560, 150), Vec2(90, 90)}, Color(0.9f, 0.1f, 0.2f, 0.9f));
}

int LargestDifference(const Picture& a, const Picture& b) {
  EXPECT_EQ(a.rgba.size(), b.rgba.size());
  int largest = 0;
  for (size_t i = 0; i < std::min(a.rgba.size(), b.rgba.size()); ++i) largest = std::max(largest, std::abs(a.rgba[i] - b.rgba[i]));
  return largest;
}

const Color kSea(0.2f, 0.45f, 0.7f, 1.0f), kSand(0.85f, 0.75f, 0.5f, 1.0f);

TEST(UiLayer, AUiThatHoldsStillIsCopiedAndLooksAsDrawnOverAnyBackground) {
  testing_support::UiShot shot;
  std::string why;
  if (!shot.Open(&why)) GTEST_SKIP() << why;
  const Vec2 canvas = shot.CanvasSize();
  shot.Renderer().SetUiLayer(true);
  Picture frames[3];
  int drawCalls[3] = {};
  for (int i = 0; i < 3; ++i) {
    Paint(shot.Pass(), canvas, {});
    shot.Shoot(kSea, frames[i]);
    drawCalls[i] = shot.LastStats().drawCalls;
  }
  ASSERT_FALSE(frames[0].rgba.empty());
  // Drawn straight, then into the layer and copied, then copied alone in one draw.
  EXPECT_GT(drawCalls[0], 2);
  EXPECT_EQ(drawCalls[1], drawCalls[0] + 1);
  EXPECT_EQ(drawCalls[2], 1);
  EXPECT_EQ(frames[2].rgba, frames[1].rgba);
  EXPECT_LE(LargestDifference(frames[1], frames[0]), 4);
  EXPECT_NE(frames[1].Count(0.0f, 1.0f, [](int r, int g, int b) { return r > 230 && g < 160 && b < 60; }), 0);

  // The scene behind changes while the UI holds: still copied, over the new scene.
  Picture copied, straight;
  Paint(shot.Pass(), canvas, {});
  shot.Shoot(kSand, copied);
  EXPECT_EQ(shot.LastStats().drawCalls, 1);
  shot.Renderer().SetUiLayer(false);
  Paint(shot.Pass(), canvas, {});
  shot.Shoot(kSand, straight);
  EXPECT_LE(LargestDifference(copied, straight), 4);
  EXPECT_NE(copied.rgba, frames[2].rgba);
}

TEST(UiLayer, AUiThatChangesInAnyWayShowsTheChangeAtOnce) {
  testing_support::UiShot shot;
  std::string why;
  if (!shot.Open(&why)) GTEST_SKIP() << why;
  const Vec2 canvas = shot.CanvasSize();
  struct Case {
    const char* name;
    Variant changed;
  };
  Case cases[] = {{"text", {}}, {"colour", {}}, {"place", {}}, {"image behind the same corners", {}}, {"one thing more", {}}};
  cases[0].changed.text = "PLAY 43";
  cases[1].changed.body = Color(0.95f, 0.56f, 0.1f, 1.0f);
  cases[2].changed.offset = Vec2(0.0f, 3.0f);
  cases[3].changed.otherImage = true;
  cases[4].changed.badge = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture expected, shown, before;
    shot.Renderer().SetUiLayer(false);
    Paint(shot.Pass(), canvas, c.changed);
    shot.Shoot(kSea, expected);

    shot.Renderer().SetUiLayer(true);
    for (int i = 0; i < 3; ++i) {
      Paint(shot.Pass(), canvas, {});
      shot.Shoot(kSea, before);
    }
    ASSERT_EQ(shot.LastStats().drawCalls, 1);  // the old UI comes from the layer
    Paint(shot.Pass(), canvas, c.changed);
    shot.Shoot(kSea, shown);
    EXPECT_NE(shown.rgba, before.rgba);
    EXPECT_EQ(shown.rgba, expected.rgba);
    // Held still again, the new UI goes into the layer.
    Paint(shot.Pass(), canvas, c.changed);
    shot.Shoot(kSea, shown);
    EXPECT_LE(LargestDifference(shown, expected), 4);
  }
}

}  // namespace
