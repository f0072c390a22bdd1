// Drawing: the canvas paints its active widgets in child order through the UI pass, text where its
// alignment says, rounded corners as nine pieces, and world points land on the canvas where the
// camera shows them.

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/ui_pass.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/expect_vec.h"

namespace {

using engine::UiPass;
using engine::Vec2;
using engine::Vec3;

// The pass's commands as the renderer would get them this frame.
std::span<const UiPass::Command> Paint() {
  UiPass& pass = engine::RenderSystem::Get().Ui();
  pass.Clear();
  pass.RunPainters();
  return pass.Commands();
}

TEST(CanvasPaint, DrawsActiveWidgetsInChildOrder) {
  ui_test::UiFixture f;
  engine::SceneObject& back = f.Widget("Back", Vec2(0), Vec2(400, 400));
  back.GetComponent<engine::Image>()->color = engine::Color(1, 0, 0);
  engine::SceneObject& front = f.Widget("Front", Vec2(0), Vec2(100, 100), &back);
  front.GetComponent<engine::Image>()->color = engine::Color(0, 0, 1);
  engine::SceneObject& hidden = f.Widget("Hidden", Vec2(0), Vec2(50, 50));
  hidden.SetActive(false);
  f.h.Step();
  std::span<const UiPass::Command> commands = Paint();
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].color, engine::Color(1, 0, 0));
  EXPECT_EQ(commands[1].color, engine::Color(0, 0, 1));
  // Pass units: the canvas centre is (540, 960) in a 540 x 960 window.
  testing_support::ExpectVec(commands[0].rect.position, Vec2(340, 760), 1e-3f);
  testing_support::ExpectVec(commands[0].rect.size, Vec2(400, 400), 1e-3f);
  // A disabled image draws nothing; its children still do.
  back.GetComponent<engine::Image>()->SetEnabled(false);
  EXPECT_EQ(Paint().size(), 1u);
}

// A rounded rectangle: its corners and the strips along its rim are parts of a disc, the rest (the
// middle and the inner parts of the edges, where the disc is solid) are plain rectangles, all together
// covering the rectangle once.
TEST(CanvasPaint, RoundedCornersAndRimArePartsOfADiscTheRestIsPlain) {
  ui_test::UiFixture f;
  engine::SceneObject& o = f.Widget("Panel", Vec2(0), Vec2(400, 200));
  o.GetComponent<engine::Image>()->cornerRadius = 40;
  f.h.Step();
  std::span<const UiPass::Command> commands = Paint();
  ASSERT_EQ(commands.size(), 13u);
  float area = 0, discArea = 0;
  int discs = 0;
  for (const UiPass::Command& c : commands) {
    area += c.rect.size.x * c.rect.size.y;
    if (c.kind == UiPass::Kind::Rect) continue;
    ASSERT_EQ(c.kind, UiPass::Kind::Disc);
    ++discs;
    discArea += c.rect.size.x * c.rect.size.y;
    // Every piece of the disc reaches its rim: a u or v of 0 or 1.
    EXPECT_TRUE(c.uv.x == 0.0f || c.uv.z == 1.0f || c.uv.y == 0.0f || c.uv.w == 1.0f);
  }
  EXPECT_EQ(discs, 8);
  EXPECT_NEAR(area, 400.0f * 200.0f, 1e-2f);
  EXPECT_LT(discArea, 0.5f * area);  // most of it is plain
}

TEST(CanvasPaint, AShadowUnderAnOpaqueBodyLeavesOutTheBodysMiddleAndUnderASeeThroughOneItIsWhole) {
  for (const float alpha : {1.0f, 0.6f}) {
    SCOPED_TRACE(alpha);
    ui_test::UiFixture f;
    engine::SceneObject& o = f.Widget("Button", Vec2(0), Vec2(400, 200));
    auto& image = *o.GetComponent<engine::Image>();
    image.cornerRadius = 40;
    image.color = engine::Color(1.0f, 0.5f, 0.1f, alpha);
    image.shadowColor = engine::Color(0.0f, 0.0f, 0.0f, 0.4f);
    image.shadowOffset = Vec2(0, -12);
    image.borderColor = engine::Color::White();
    image.borderWidth = 6;
    f.h.Step();
    float area = 0;
    for (const UiPass::Command& c : Paint()) area += c.rect.size.x * c.rect.size.y;
    // Shadow, border and body (inside the border), each whole: their pieces tile each of them.
    const float whole = 400.0f * 200.0f * 2.0f + 388.0f * 188.0f;
    if (alpha < 1.0f) {
      EXPECT_NEAR(area, whole, 1.0f);
    } else {
      // The body's middle (all but its corners and soft strips) is left out of the two under it.
      EXPECT_LT(area, whole - 2.0f * 0.6f * 388.0f * 188.0f);
    }
  }
}

TEST(CanvasPaint, TextSitsWhereItsAlignmentSays) {
  struct Case {
    const char* alignment;
    const char* vertical;
    engine::TextAlign align;
    float x;
  };
  const Case cases[] = {{"left", "top", engine::TextAlign::Left, 340},
                        {"center", "middle", engine::TextAlign::Center, 540},
                        {"right", "bottom", engine::TextAlign::Right, 740}};
  float baselines[3];
  for (int i = 0; i < 3; ++i) {
    ui_test::UiFixture f;
    engine::SceneObject& o = f.Widget("Label", Vec2(0), Vec2(400, 300), nullptr, false);
    auto& text = o.AddComponent<engine::Text>();
    text.text = "12/30";
    text.alignment = cases[i].alignment;
    text.verticalAlignment = cases[i].vertical;
    text.OnCreate();
    f.h.Step();
    std::span<const UiPass::Command> commands = Paint();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(engine::RenderSystem::Get().Ui().TextOf(commands[0]), "12/30");
    EXPECT_EQ(commands[0].align, cases[i].align);
    EXPECT_NEAR(commands[0].rect.position.x, cases[i].x, 1e-3f);
    baselines[i] = commands[0].rect.position.y;
  }
  EXPECT_GT(baselines[0], baselines[1]);
  EXPECT_GT(baselines[1], baselines[2]);
  EXPECT_LT(baselines[0], 960 + 150);  // inside the box
  EXPECT_GT(baselines[2], 960 - 150);
}

TEST(CanvasPaint, AMisspeltAlignmentIsAnErrorAtCreation) {
  ui_test::UiFixture f;
  engine::SceneObject& o = f.Widget("Label", Vec2(0), Vec2(400, 300), nullptr, false);
  auto& text = o.AddComponent<engine::Text>();
  text.alignment = "middle";
  EXPECT_THROW(text.OnCreate(), std::invalid_argument);
  text.alignment = "left";
  text.verticalAlignment = "center";
  EXPECT_THROW(text.OnCreate(), std::invalid_argument);
}

TEST(CanvasPaint, APressedButtonDarkensAndADisabledOneFades) {
  ui_test::UiFixture f;
  int clicks = 0;
  engine::Button& button = f.ButtonAt("B", Vec2(0), Vec2(200, 100), &clicks);
  f.h.Step();
  EXPECT_EQ(Paint()[0].color, engine::Color::White());
  f.Pointer(engine::PointerPhase::Down, Vec2(0));
  f.h.Step();
  EXPECT_EQ(Paint()[0].color, button.pressedTint);
  f.Pointer(engine::PointerPhase::Up, Vec2(0));
  f.h.Step();
  button.interactable = false;
  EXPECT_EQ(Paint()[0].color, button.disabledTint);
}

TEST(WorldToCanvasPoint, PutsWorldPointsWhereTheCameraShowsThem) {
  ui_test::UiFixture f;
  engine::SceneObject& camObject = f.h.Make("Camera");
  camObject.SetTag("MainCamera");
  auto& camera = camObject.AddComponent<engine::Camera>();
  // Straight ahead is the centre of the canvas; a point up and right lands up and right.
  testing_support::ExpectVec(engine::WorldToCanvasPoint(camera, *f.canvas, Vec3(0, 0, 10)), Vec3(0), 1e-3f);
  const Vec3 upRight = engine::WorldToCanvasPoint(camera, *f.canvas, Vec3(2, 3, 10));
  EXPECT_GT(upRight.x, 0.0f);
  EXPECT_GT(upRight.y, 0.0f);
  EXPECT_EQ(upRight.z, 0.0f);
  // The top edge of the view is the top of the canvas (it fits the 540 x 960 viewport exactly).
  const float top = 10.0f * std::tan(glm::radians(camera.fieldOfView * 0.5f));
  EXPECT_NEAR(engine::WorldToCanvasPoint(camera, *f.canvas, Vec3(0, top, 10)).y, 960.0f, 0.5f);
}

}  // namespace
