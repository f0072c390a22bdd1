// RectTransform layout: anchors, pivot, stretching with the parent, Transform moves carried into the
// anchored position, and the canvas's letterboxed fit.

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/ui/slider.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/expect_vec.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// The size is the anchors' share of the parent plus sizeDelta: stretched across, 1080 - 100 = 980.
// The pivot sits at the anchor point plus the anchored position, and the lower corner is the pivot
// minus size times pivot: for the top-left case the pivot is at (-540 + 40, 960 - 40) = (-500,
// 920), and 920 - 120 gives the 800.
TEST(RectTransform, LaysOutFromAnchorsPivotAndSize) {
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Vec2 size, canvasMin;
  };
  // The canvas rectangle runs from (-540, -960) to (540, 960).
  const Case cases[] = {
      {"centred", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(200, 100), Vec2(0), Vec2(200, 100), Vec2(-100, -50)},
      {"top-left corner, pivot at its own top-left", Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(300, 120), Vec2(40, -40),
       Vec2(300, 120), Vec2(-500, 800)},
      {"stretched across, 100 shorter", Vec2(0, 0.5f), Vec2(1, 0.5f), Vec2(0.5f), Vec2(-100, 80), Vec2(0, 200),
       Vec2(980, 80), Vec2(-490, 160)},
      {"bottom strip", Vec2(0, 0), Vec2(1, 0.25f), Vec2(0.5f, 0), Vec2(0, 0), Vec2(0, 0), Vec2(1080, 480),
       Vec2(-540, -960)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_test::UiFixture f;
    engine::SceneObject& o = f.Widget("W", Vec2(0), Vec2(0));
    auto& rect = *o.GetComponent<engine::RectTransform>();
    rect.anchorMin = c.anchorMin;
    rect.anchorMax = c.anchorMax;
    rect.pivot = c.pivot;
    rect.sizeDelta = c.sizeDelta;
    // The other fields are written directly, and no frame is stepped before the results are read,
    // so the size and corner must already follow from the new values here.
    rect.SetAnchoredPosition(c.anchoredPosition);
    testing_support::ExpectVec(rect.Size(), c.size, 1e-3f);
    testing_support::ExpectVec(rect.CanvasMin(), c.canvasMin, 1e-3f);
    // The Transform holds the pivot relative to the canvas centre.
    testing_support::ExpectVec(Vec2(o.GetTransform().LocalPosition()), c.canvasMin + c.size * c.pivot, 1e-3f);
  }
}

TEST(RectTransform, ChildrenFollowAParentThatResizes) {
  ui_test::UiFixture f;
  engine::SceneObject& panel = f.Widget("Panel", Vec2(0), Vec2(600, 400));
  // Once its anchors span the whole parent, a negative sizeDelta is a margin: 20 less than the
  // panel on each axis, whatever the panel's size.
  engine::SceneObject& fill = f.Widget("Fill", Vec2(0), Vec2(-20, -20), &panel);
  engine::SceneObject& corner = f.Widget("Corner", Vec2(0), Vec2(50, 50), &panel);
  auto& fillRect = *fill.GetComponent<engine::RectTransform>();
  fillRect.anchorMin = Vec2(0);
  fillRect.anchorMax = Vec2(1);
  auto& cornerRect = *corner.GetComponent<engine::RectTransform>();
  // Both anchors at one point keep the size fixed at 50 by 50. With the pivot at the same corner,
  // the widget hangs inward from the panel's top right: (300, 200) - 50 = (250, 150).
  cornerRect.anchorMin = cornerRect.anchorMax = Vec2(1, 1);
  cornerRect.pivot = Vec2(1, 1);
  f.h.Step();
  testing_support::ExpectVec(fillRect.Size(), Vec2(580, 380), 1e-3f);
  testing_support::ExpectVec(cornerRect.CanvasMin(), Vec2(250, 150), 1e-3f);

  // Only the panel is touched; the children must follow by themselves. Its top right moves to
  // (400, 300), so the corner widget goes to (350, 250) and the fill grows to 780 by 580.
  panel.GetComponent<engine::RectTransform>()->SetSizeDelta(Vec2(800, 600));
  f.h.Step();
  testing_support::ExpectVec(fillRect.Size(), Vec2(780, 580), 1e-3f);
  testing_support::ExpectVec(cornerRect.CanvasMin(), Vec2(350, 250), 1e-3f);
}

TEST(RectTransform, AMoveOfTheTransformMovesTheWidget) {
  ui_test::UiFixture f;
  engine::SceneObject& o = f.Widget("W", Vec2(100, 50), Vec2(100, 100));
  auto& rect = *o.GetComponent<engine::RectTransform>();
  // Writes the Transform behind the layout's back, as a tween or other game code might. The next
  // frame has to take the move into anchoredPosition and not put the widget back at (100, 50).
  o.GetTransform().SetLocalPosition(Vec3(300, -200, 0));
  f.h.Step();
  testing_support::ExpectVec(rect.anchoredPosition, Vec2(300, -200), 1e-3f);
  // The pivot is in the middle, so the lower corner is half the size away: 300 - 50 and -200 - 50.
  testing_support::ExpectVec(rect.CanvasMin(), Vec2(250, -250), 1e-3f);
  // And a scale shrinks it round its pivot, children too.
  o.GetTransform().SetLocalScale(Vec3(0.5f));
  // Its offset of 40 is in the parent's units, so at half scale the pivot lands 20 to the right of
  // the parent's: 300 + 20 = 320.
  engine::SceneObject& child = f.Widget("Child", Vec2(40, 0), Vec2(20, 20), &o);
  f.h.Step();
  testing_support::ExpectVec(rect.CanvasSize(), Vec2(50, 50), 1e-3f);
  testing_support::ExpectVec(child.GetComponent<engine::RectTransform>()->CanvasPivot(), Vec2(320, -200), 1e-3f);
}

// The scale is the smaller of the two ratios to 1080 by 1920, so the whole reference stays
// visible: a window of 540 by 1920 gives 0.5 and 1, and 0.5 is taken. The centre is half the
// window in every case.
TEST(Canvas, FitsTheReferenceIntoAnyWindowAndCentresIt) {
  struct Case {
    Vec2 visible;
    float scale;
    Vec2 center;
  };
  const Case cases[] = {
      {Vec2(1080, 1920), 1.0f, Vec2(540, 960)},
      {Vec2(2160, 1920), 1.0f, Vec2(1080, 960)},  // wide: bars left and right
      {Vec2(1080, 3840), 1.0f, Vec2(540, 1920)},  // tall: bars above and below
      {Vec2(540, 1920), 0.5f, Vec2(270, 960)},
  };
  for (const Case& c : cases) {
    const engine::CanvasFit fit = engine::Canvas::Fit(c.visible);
    EXPECT_FLOAT_EQ(fit.scale, c.scale);
    testing_support::ExpectVec(fit.center, c.center, 1e-3f);
    // Converting there and back must return the same point. The point is off centre, with
    // different sizes and signs on x and y, so swapped axes or a forgotten offset would show.
    testing_support::ExpectVec(fit.FromPass(fit.ToPass(Vec2(123, -45))), Vec2(123, -45), 1e-3f);
  }
}

// A bar 400 wide with a fill stretched across it, and no slider yet.
struct Bar {
  ui_test::UiFixture f;
  engine::SceneObject& bar = f.Widget("Bar", Vec2(0), Vec2(400, 40));
  engine::RectTransform& fillRect = *f.Widget("Fill", Vec2(0), Vec2(0), &bar).GetComponent<engine::RectTransform>();
  Bar() {
    fillRect.anchorMin = Vec2(0);
    fillRect.anchorMax = Vec2(1);
  }
};

TEST(Slider, FillCoversTheValuesShareAndClamps) {
  Bar b;
  auto& [f, bar, fillRect] = b;
  auto& slider = bar.AddComponent<engine::Slider>();
  slider.fillRect = fillRect;
  const std::pair<float, float> cases[] = {{0.25f, 100.0f}, {1.5f, 400.0f}, {-1.0f, 0.0f}, {std::nanf(""), 0.0f}};
  for (auto [value, width] : cases) {
    slider.SetValue(value);
    f.h.Step();
    EXPECT_NEAR(fillRect.Size().x, width, 1e-3f) << value;
    EXPECT_GE(slider.Value(), 0.0f);
    EXPECT_LE(slider.Value(), 1.0f);
  }
}

// The canvas keeps each widget's parts between frames: a slider added to a widget already laid out
// fills its bar from the next layout, and once it is destroyed the bar is left to whoever sets it.
TEST(Slider, OneAddedOrRemovedLaterIsFollowedByTheNextLayout) {
  Bar b;
  auto& [f, bar, fillRect] = b;
  f.h.Step();
  EXPECT_NEAR(fillRect.Size().x, 400.0f, 1e-3f);

  auto& slider = bar.AddComponent<engine::Slider>();
  slider.fillRect = fillRect;
  slider.value = 0.25f;  // the field, not SetValue: only the layout applies it
  f.h.Step();
  EXPECT_NEAR(fillRect.Size().x, 100.0f, 1e-3f);
  slider.value = 0.5f;
  f.h.Step();
  EXPECT_NEAR(fillRect.Size().x, 200.0f, 1e-3f);

  bar.GetScene().Destroy(slider);
  f.h.Step();
  fillRect.anchorMax.x = 1.0f;
  f.h.Step();
  EXPECT_NEAR(fillRect.Size().x, 400.0f, 1e-3f);
}

}  // namespace
