// Input: canvas coordinates, the per-frame pointer queue, and Escape going back or quitting.

#include <gtest/gtest.h>

#include "engine/platform/canvas_space.h"
#include "engine/platform/input.h"
#include "tests/support/harness.h"

namespace {

using engine::PointerPhase;
using engine::Vec2;

TEST(CanvasSpace, ScalesTheReferenceCanvasToTheWindow) {
  struct Case {
    Vec2 window;
    Vec2 windowPoint;
    Vec2 canvasPoint;
    Vec2 canvasSize;
  };
  const Case cases[] = {
      {Vec2(540, 960), Vec2(0, 0), Vec2(0, 1920), Vec2(1080, 1920)},       // top-left corner
      {Vec2(540, 960), Vec2(540, 960), Vec2(1080, 0), Vec2(1080, 1920)},   // bottom-right corner
      {Vec2(1080, 1920), Vec2(270, 480), Vec2(270, 1440), Vec2(1080, 1920)},
      // A square window: the scale sits between the width's 0.89 and the height's 0.5.
      {Vec2(960, 960), Vec2(480, 480), Vec2(720, 720), Vec2(1440, 1440)},
  };
  for (const Case& c : cases) {
    const engine::CanvasSpace space{c.window};
    const Vec2 p = space.FromWindow(c.windowPoint);
    EXPECT_NEAR(p.x, c.canvasPoint.x, 0.05f);
    EXPECT_NEAR(p.y, c.canvasPoint.y, 0.05f);
    EXPECT_NEAR(space.Size().x, c.canvasSize.x, 0.05f);
    EXPECT_NEAR(space.Size().y, c.canvasSize.y, 0.05f);
    // The same place as a bottom-left screen point.
    const Vec2 fromScreen = space.FromScreen(Vec2(c.windowPoint.x, c.window.y - c.windowPoint.y));
    EXPECT_NEAR(fromScreen.x, p.x, 1e-3f);
    EXPECT_NEAR(fromScreen.y, p.y, 1e-3f);
    const Vec2 back = space.ToWindow(p);
    EXPECT_NEAR(back.x, c.windowPoint.x, 1e-3f);
    EXPECT_NEAR(back.y, c.windowPoint.y, 1e-3f);
  }
}

TEST(Input, PointerEventsPushedBetweenFramesAreTheNextFramesEvents) {
  testing_support::Harness h;
  engine::Input& input = engine::Input::Get();
  input.SetWindowSize(Vec2(540, 960));
  input.PushPointer(PointerPhase::Down, engine::kMousePointerId, Vec2(270, 480));
  input.PushPointer(PointerPhase::Move, engine::kMousePointerId, Vec2(280, 470));
  // Not yet latched: this frame started before they came.
  h.Step();
  std::span<const engine::PointerEvent> events = input.PointerEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].phase, PointerPhase::Down);
  EXPECT_EQ(events[0].canvas, Vec2(540, 960));
  EXPECT_EQ(events[1].phase, PointerPhase::Move);
  EXPECT_EQ(events[1].window, Vec2(280, 470));
  // Pushed during a frame: kept for the next one, and gone the frame after.
  input.PushPointer(PointerPhase::Up, 7, Vec2(0, 0));
  EXPECT_EQ(input.PointerEvents().size(), 2u);
  h.Step();
  ASSERT_EQ(input.PointerEvents().size(), 1u);
  EXPECT_EQ(input.PointerEvents()[0].pointerId, 7);
  h.Step();
  EXPECT_TRUE(input.PointerEvents().empty());
}

TEST(Input, BackGoesToTheNewestHandlerThatTakesItOrQuits) {
  testing_support::Harness h;
  engine::Input& input = engine::Input::Get();
  std::vector<std::string> calls;
  const int closesPanel = input.AddBackHandler([&] {
    calls.push_back("panel");
    return true;
  });
  input.AddBackHandler([&] {
    calls.push_back("passes");
    return false;
  });
  input.PushBack();
  h.Step();
  EXPECT_TRUE(input.BackPressed());
  EXPECT_EQ(calls, (std::vector<std::string>{"passes", "panel"}));
  EXPECT_FALSE(input.QuitRequested());
  h.Step();
  EXPECT_FALSE(input.BackPressed());
  input.RemoveBackHandler(closesPanel);
  input.PushBack();
  h.Step();
  EXPECT_TRUE(input.QuitRequested());
}

}  // namespace
