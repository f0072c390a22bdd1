// A shadow or a border drawn under an opaque rectangle leaves out what the rectangle covers: drawn
// through the real renderer, the picture is the same to the byte as with the whole shadow under it,
// for rounded, pill-shaped and square bodies, with and without a border, whichever way the shadow
// falls, and far less of the shadow is drawn.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/ui_pass.h"
#include "engine/ui/graphic.h"
#include "tests/support/ui_shot.h"

namespace {

using engine::Vec2;

TEST(OpaqueCover, AShadowAndABorderLeaveOutWhatTheBodyCoversAndThePictureStaysTheSame) {
  testing_support::UiShot shot;
  std::string why;
  if (!shot.Open(&why)) GTEST_SKIP() << why;
  engine::UiPass& pass = shot.Pass();
  const Vec2 canvas = shot.CanvasSize();

  struct Case {
    const char* name;
    Vec2 size;
    float radius, border;
    Vec2 shadowOffset;
  };
  const Case cases[] = {
      {"rounded button", Vec2(450, 160), 48, 0, Vec2(0, -12)},
      {"pill", Vec2(460, 90), 45, 0, Vec2(0, -10)},
      {"square with a border", Vec2(220, 220), 0, 8, Vec2(6, -6)},
      {"rounded with a border", Vec2(300, 140), 30, 10, Vec2(0, -20)},
      {"small corners, shadow up and left", Vec2(260, 200), 6, 4, Vec2(-14, 9)},
      {"circle", Vec2(180, 180), 90, 0, Vec2(0, -16)},
      {"shadow clear of the body", Vec2(200, 80), 20, 0, Vec2(0, -300)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::Picture pictures[2];
    float drawnArea[2] = {0, 0};
    for (int leaveOut = 0; leaveOut < 2; ++leaveOut) {
      engine::UiPainter painter(pass, canvas * 0.5f, 1.0f);
      const Vec2 lo = -c.size * 0.5f;
      const Vec2 bodyLo = lo + Vec2(c.border), bodySize = c.size - Vec2(2.0f * c.border);
      const float bodyRadius = std::max(c.radius - c.border, 0.0f);
      const engine::UiRect hidden = leaveOut ? painter.OpaqueInside(bodyLo, bodySize, bodyRadius) : engine::UiRect{};
      painter.Rect(lo + c.shadowOffset, c.size, engine::Color(0.0f, 0.0f, 0.1f, 0.45f), c.radius, hidden);
      if (c.border > 0.0f) painter.Rect(lo, c.size, engine::Color(1.0f, 1.0f, 1.0f, 1.0f), c.radius, hidden);
      painter.Rect(bodyLo, bodySize, engine::Color(0.95f, 0.55f, 0.1f, 1.0f), bodyRadius);
      for (const engine::UiPass::Command& command : pass.Commands()) drawnArea[leaveOut] += command.rect.size.x * command.rect.size.y;
      shot.Shoot(engine::Color(0.2f, 0.45f, 0.7f, 1.0f), pictures[leaveOut]);
    }
    ASSERT_FALSE(pictures[0].rgba.empty());
    ASSERT_EQ(pictures[0].rgba.size(), pictures[1].rgba.size());
    size_t differing = 0;
    for (size_t i = 0; i < pictures[0].rgba.size(); ++i) differing += pictures[0].rgba[i] != pictures[1].rgba[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
    // The body's plain middle is most of it: less than the whole shadow (and border) is drawn now,
    // unless the shadow lies clear of the body.
    const float body = c.size.x * c.size.y;
    if (c.shadowOffset.y > -100.0f && c.radius < c.size.y * 0.5f) {
      EXPECT_LT(drawnArea[1], drawnArea[0] - 0.4f * body);
    } else {
      EXPECT_LE(drawnArea[1], drawnArea[0] + 1e-3f);
    }
  }
}

}  // namespace
