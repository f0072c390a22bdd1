// Screen text labels: drawn each frame at their anchor, and a wrong alignment word reported with
// the object's path.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/screen_text.h"
#include "engine/render/render_system.h"
#include "tests/support/harness.h"

namespace {

TEST(ScreenText, DrawsAtItsAnchorOnTheCanvasEachFrame) {
  testing_support::Harness h;
  auto& label = h.Make("Title").AddComponent<engine::ScreenText>();
  label.text = "KELTRONA";
  label.anchor = engine::Vec2(0.5f, 1.0f);
  label.offset = engine::Vec2(0.0f, -100.0f);
  EXPECT_EQ(label.CanvasPosition(), engine::Vec2(540.0f, 1820.0f));
  // Late-frame hooks record it; grab it before the render stage of the null backend forgets it.
  h.Step();
  engine::UiPass& ui = engine::UiPass::Get();
  ui.Clear();
  label.OnLateFrame();
  ASSERT_EQ(ui.Commands().size(), 1u);
  EXPECT_EQ(ui.TextOf(ui.Commands()[0]), "KELTRONA");
  EXPECT_EQ(ui.Commands()[0].align, engine::TextAlign::Center);
  ui.Clear();
}

TEST(ScreenText, AnUnknownAlignmentIsReportedWithThePath) {
  testing_support::Harness h;
  engine::SceneObject& o = h.Make("Label");
  {
    auto defer = h.Scene().DeferHooks();
    o.AddComponent<engine::ScreenText>().alignment = "middle";
  }
  h.Scene().Awaken(o);
  EXPECT_TRUE(engine::LogContains("/Label"));
  EXPECT_TRUE(engine::LogContains("alignment 'middle' is not left, center or right"));
}

}  // namespace
