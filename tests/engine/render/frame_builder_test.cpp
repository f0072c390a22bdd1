// The frame builder: geometry of one material is one batch whatever the object count; outlines,
// see-through ordering, culling, mirrored objects and the UI pass.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/outline.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_pass.h"
#include "tests/support/harness.h"

namespace {

using engine::Material;
using engine::Vec3;

// Builds frames from small scenes and checks which batches come out, in what order and with what
// vertices. The camera stands at z = -10 looking along +z, so a box at z = 5 is 15 units deep.
// Tests add objects or UI calls, then Build runs the builder and returns a reference to the render
// system's latest result, while Materials builds once more and lists the materials in draw order.
// A reference from Build therefore follows later builds, and values needed across a scene change
// must be read before it.
class FrameBuilderTest : public ::testing::Test {
 protected:
  FrameBuilderTest() {
    engine::SceneObject& cam = h.Make("Camera", nullptr, Vec3(0, 0, -10));
    cam.SetTag("MainCamera");
    camera = &cam.AddComponent<engine::Camera>();
  }
  engine::MeshRenderer& Box(const char* name, Vec3 at, engine::SceneObject* parent = nullptr) {
    engine::SceneObject& o = h.Make(name, parent, at);
    // The filter is left at its default mesh, a box of 12 triangles written as 36 vertices; the
    // vertex counts in the tests below rest on that number.
    o.AddComponent<engine::MeshFilter>();
    return o.AddComponent<engine::MeshRenderer>();
  }
  const engine::FrameBatches& Build() {
    // Building does not discard the UI calls made so far, so a test can build the same frame
    // several times; a Step or Clear removes them.
    engine::RenderSystem::Get().BuildFrame();
    return engine::RenderSystem::Get().LastBatches();
  }
  std::vector<Material> Materials() {
    std::vector<Material> out;
    for (const auto& b : Build().batches) out.push_back(b.material);
    return out;
  }
  testing_support::Harness h;
  engine::Camera* camera;
};

TEST_F(FrameBuilderTest, ManyMeshesOfOneMaterialAreOneBatch) {
  // Lays out ten columns at x = -5 to 4 and five rows at y = -2 to 2, all within view, because a
  // culled box would lower the counts below.
  for (int i = 0; i < 50; ++i) Box("Box", Vec3(static_cast<float>(i % 10) - 5.0f, static_cast<float>(i / 10) - 2.0f, 5));
  const auto& f = Build();
  ASSERT_EQ(f.batches.size(), 1u);
  EXPECT_EQ(f.batches[0].material, Material::Lit);
  EXPECT_EQ(f.batches[0].count, 50u * 36u);
  EXPECT_EQ(f.TriangleCount(), 50u * 12u);
}

TEST_F(FrameBuilderTest, MeshesOutsideTheViewOrWithoutAFilterAreLeftOut) {
  Box("Ahead", Vec3(0, 0, 5));
  Box("Behind", Vec3(0, 0, -20));
  // This box is ahead of the camera, so only the side of the view can rule it out, whereas the one
  // before it lies behind the camera.
  Box("Far Left", Vec3(-200, 0, 5));
  h.Make("No Filter", nullptr, Vec3(0, 0, 5)).AddComponent<engine::MeshRenderer>();
  Box("Hidden", Vec3(0, 0, 5)).Owner().SetActive(false);
  const auto& f = Build();
  ASSERT_EQ(f.batches.size(), 1u);
  // All five would share the Lit material, so a wrongly kept object would show as a higher count,
  // not as another batch.
  EXPECT_EQ(f.batches[0].count, 36u);
}

TEST_F(FrameBuilderTest, OutlinedMeshesMarkTheStencilAndGetAHull) {
  engine::SceneObject& fish = h.Make("Fish", nullptr, Vec3(0, 0, 5));
  auto& outline = fish.AddComponent<engine::Outline>();
  // The expected 5 pixels below are 10 * 540 / 1080, which makes the reference canvas 1080 wide.
  outline.width = 10.0f;
  Box("Body", Vec3(0), &fish);
  Box("Tail", Vec3(0, 0, -1), &fish);
  Box("Rock", Vec3(2, 0, 5));
  // The outline sits on the parent and takes in both child meshes, 2 * 36 = 72 vertices, while the
  // rock stays plain. The hull has to follow the meshes that mark the stencil, since it relies on
  // their marks.
  EXPECT_EQ(Materials(), (std::vector<Material>{Material::Lit, Material::LitOutlined, Material::OutlineHull}));
  const auto& f = Build();
  EXPECT_EQ(f.batches[1].count, 72u);
  EXPECT_EQ(f.outline.size(), 72u);
  // Width in pixels of the reference canvas, scaled to the 540-pixel-wide viewport.
  EXPECT_FLOAT_EQ(f.outline[0].width, 5.0f);
  outline.SetEnabled(false);
  EXPECT_EQ(Materials(), (std::vector<Material>{Material::Lit}));
}

TEST_F(FrameBuilderTest, SeeThroughThingsComeLastAndFarthestFirst) {
  Box("Solid", Vec3(0, 0, 5));
  auto& nearGlass = Box("Near", Vec3(0, 0, 2));
  // An alpha below 1 is enough to move a box from the Lit batch to the sorted see-through ones.
  nearGlass.color.a = 0.5f;
  auto& farGlass = Box("Far", Vec3(0, 0, 20));
  farGlass.color.a = 0.5f;
  auto& water = h.Make("Water", nullptr, Vec3(0, 0, 10)).AddComponent<engine::SpriteRenderer>();
  water.color = engine::Color(0.2f, 0.5f, 1.0f, 0.6f);
  // A sprite with zero alpha is left out altogether and gets no batch.
  h.Make("Gone", nullptr, Vec3(0, 0, 3)).AddComponent<engine::SpriteRenderer>().color.a = 0.0f;
  // From the camera the see-through things are 30, 20 and 12 units away. The two glass boxes share
  // a material but cannot share a batch, because the water lies between them in depth.
  EXPECT_EQ(Materials(), (std::vector<Material>{Material::Lit, Material::LitTransparent, Material::Sprite,
                                                Material::LitTransparent}));
  const auto& f = Build();
  // The far box is centred on z = 20 and the near one on z = 2, so one vertex of each tells which
  // was drawn first.
  EXPECT_GT(f.lit[f.batches[1].first].position.z, 15.0f);
  EXPECT_LT(f.lit[f.batches[3].first].position.z, 3.0f);
  EXPECT_EQ(f.unlit[0].color, engine::PackColor(water.color));
}

TEST_F(FrameBuilderTest, MirroredObjectsKeepTheirFrontFaces) {
  auto& plain = Box("Plain", Vec3(0, 0, 5));
  auto& mirrored = Box("Mirrored", Vec3(0, 0, 5));
  // A negative scale on one axis reverses the winding of each triangle, so the builder has to swap
  // it back or the faces would count as back faces.
  mirrored.GetTransform().SetLocalScale(Vec3(-1, 1, 1));
  const auto& f = Build();
  ASSERT_EQ(f.lit.size(), 72u);
  // Counts the triangles of one box whose winding agrees with their stored normal: the cross
  // product of two edges must point the same way as the normal. Each box gives 36 / 3 = 12
  // triangles.
  auto facing = [&](size_t first) {
    int n = 0;
    for (size_t i = first; i < first + 36; i += 3) {
      const Vec3 cross = glm::cross(f.lit[i + 1].position - f.lit[i].position, f.lit[i + 2].position - f.lit[i].position);
      n += glm::dot(cross, f.lit[i].normal) > 0.0f;
    }
    return n;
  };
  (void)plain;
  // The unmirrored box fixes the expected winding, and the mirrored one must match it in full.
  EXPECT_EQ(facing(0), 12);
  EXPECT_EQ(facing(36), 12);
}

TEST_F(FrameBuilderTest, UnderwaterTheBackgroundTakesTheWatersColour) {
  engine::RenderSettings& settings = h.Make("Environment").AddComponent<engine::RenderSettings>();
  settings.fogColor = engine::Color(1, 0, 0);
  settings.underwaterColor = engine::Color(0, 0, 1);
  EXPECT_FALSE(Build().underwater);
  EXPECT_EQ(Build().clearColor, settings.fogColor);
  // Moves the camera from y = 0 to just below the default water level; the scene itself stays the
  // same.
  camera->GetTransform().SetPosition(Vec3(0, -0.5f, -10));
  EXPECT_TRUE(Build().underwater);
  EXPECT_EQ(Build().clearColor, settings.underwaterColor);
  // With the level at -1 the camera at -0.5 is above water again, so the test is against the
  // setting and not against zero.
  settings.waterLevel = -1.0f;
  EXPECT_FALSE(Build().underwater);
}

TEST_F(FrameBuilderTest, UiRectsTextAndImagesDrawEachWithTheirOwnKind) {
  engine::UiPass& ui = engine::UiPass::Get();
  ui.DrawRect({engine::Vec2(0), engine::Vec2(100)}, engine::Color::Black());
  ui.DrawText("Hi", engine::Vec2(10, 10), 40.0f, engine::Color::White());
  // One pixel of four bytes, red, green, blue and alpha, is the smallest image that can be drawn.
  auto image = std::make_shared<engine::Sprite>(1, 1, std::vector<uint8_t>{255, 0, 0, 255});
  ui.DrawImage({engine::Vec2(0), engine::Vec2(10)}, image);
  ui.DrawRect({engine::Vec2(0), engine::Vec2(5)}, engine::Color::White());
  // Each overlaps the one before, so they keep their order.
  EXPECT_EQ(Materials(),
            (std::vector<Material>{Material::UiSolid, Material::UiAtlas, Material::UiImage, Material::UiSolid}));
  const auto& f = Build();
  // A rectangle is two triangles, 6 vertices, and a glyph is one such quad, so "Hi" takes 12.
  EXPECT_EQ(f.batches[0].count, 6u);   // the rectangle
  EXPECT_EQ(f.batches[1].count, 12u);  // two glyphs
  EXPECT_EQ(f.batches[2].texture, image.get());
  // Painters draw at every render; plain calls only in the frame they were made.
  h.Step();
  int painted = 0;
  // The painter captures a local by reference, so it has to be removed before this test returns.
  const int id = ui.AddPainter([&](engine::UiPass& pass) {
    ++painted;
    pass.DrawRect({engine::Vec2(0), engine::Vec2(1)}, engine::Color::White());
  });
  Build();
  Build();
  EXPECT_EQ(painted, 2);
  ui.RemovePainter(id);
  // Drops the calls still held by the pass, so an empty build shows that the removed painter adds
  // nothing new.
  ui.Clear();
  EXPECT_TRUE(Build().batches.empty());
}

// A slanted quad (a turning card) is a plain shape with its own corners, not the box around them.
TEST_F(FrameBuilderTest, AUiQuadIsDrawnWithItsOwnCorners) {
  engine::UiPass& ui = engine::UiPass::Get();
  const std::array<engine::Vec2, 4> corners = {engine::Vec2(50, 0), engine::Vec2(100, 50), engine::Vec2(50, 100), engine::Vec2(0, 50)};
  ui.DrawQuad(corners, engine::Color(1.0f, 0.5f, 0.0f, 1.0f));
  ASSERT_EQ(ui.Commands().size(), 1u);
  EXPECT_EQ(ui.Commands()[0].rect.position, engine::Vec2(0));
  EXPECT_EQ(ui.Commands()[0].rect.size, engine::Vec2(100));
  const auto& f = Build();
  ASSERT_EQ(f.batches.size(), 1u);
  EXPECT_EQ(f.batches[0].material, Material::UiSolid);
  ASSERT_EQ(f.ui.size(), 6u);  // two triangles
  for (const engine::Vec2& c : corners) {
    EXPECT_TRUE(std::any_of(f.ui.begin(), f.ui.end(), [&](const auto& v) { return engine::Vec2(v.position) == c; }))
        << "a vertex at (" << c.x << ", " << c.y << ")";
  }
  for (const auto& v : f.ui) {
    EXPECT_FALSE(engine::Vec2(v.position) == engine::Vec2(0) || engine::Vec2(v.position) == engine::Vec2(100)) << "no box corner";
  }
  ui.Clear();
}

TEST_F(FrameBuilderTest, UiDrawsThatDoNotOverlapJoinTheirKindsBatchAndOverlapsKeepTheirOrder) {
  engine::UiPass& ui = engine::UiPass::Get();
  auto rounded = std::make_shared<engine::Sprite>(1, 1, std::vector<uint8_t>{255, 255, 255, 255});
  auto icon = std::make_shared<engine::Sprite>(1, 1, std::vector<uint8_t>{255, 0, 0, 255});
  // Three buttons side by side, each a rounded body, a label over it and an icon over that.
  for (int i = 0; i < 3; ++i) {
    // Bodies are 150 wide and start at 0, 200 and 400, which leaves gaps of 50, so no button
    // overlaps the next.
    const float x = 200.0f * static_cast<float>(i);
    ui.DrawImage({engine::Vec2(x, 0), engine::Vec2(150, 60)}, rounded);
    ui.DrawText("Go", engine::Vec2(x + 20, 20), 30.0f, engine::Color::White());
    ui.DrawImage({engine::Vec2(x + 100, 10), engine::Vec2(40, 40)}, icon);
  }
  const auto& f = Build();
  // Nine calls become three batches. Bodies and icons stay apart although both are UiImage,
  // because a batch holds one texture.
  ASSERT_EQ(Materials(), (std::vector<Material>{Material::UiImage, Material::UiAtlas, Material::UiImage}));
  EXPECT_EQ(f.batches[0].texture, rounded.get());
  EXPECT_EQ(f.batches[0].count, 18u);  // the three bodies
  EXPECT_EQ(f.batches[1].count, 36u);  // the three labels, two glyphs each
  EXPECT_EQ(f.batches[2].texture, icon.get());
  // Every vertex is still drawn once, each body before what lies on it.
  EXPECT_EQ(f.ui.size(), 18u + 36u + 18u);
  // The first body fills vertices 0 to 5, so index 6 starts the second one at x = 200: joined
  // draws keep the order of their calls.
  EXPECT_FLOAT_EQ(f.ui[f.batches[0].first + 6].position.x, 200.0f);
}

TEST_F(FrameBuilderTest, UiDrawsNeverMoveBehindWhatTheyOverlap) {
  engine::UiPass& ui = engine::UiPass::Get();
  auto card = std::make_shared<engine::Sprite>(1, 1, std::vector<uint8_t>{255, 255, 255, 255});
  // A label, a card drawn over it, then a second label on the card: the second label may not join
  // the first's batch, which the card covers.
  ui.DrawText("A", engine::Vec2(10, 10), 30.0f, engine::Color::White());
  ui.DrawImage({engine::Vec2(0), engine::Vec2(100)}, card);
  // At (40, 40) this label lies inside the card's 0 to 100 square, so moving it into the first
  // batch would hide it.
  ui.DrawText("B", engine::Vec2(40, 40), 30.0f, engine::Color::Black());
  // Far away from everything: a third label joins the first batch.
  ui.DrawText("C", engine::Vec2(500, 500), 30.0f, engine::Color::Black());
  const auto& f = Build();
  ASSERT_EQ(Materials(), (std::vector<Material>{Material::UiAtlas, Material::UiImage, Material::UiAtlas}));
  // One glyph of 6 vertices each: "C" may move ahead of the card because the two do not touch.
  EXPECT_EQ(f.batches[0].count, 12u);  // "A" and "C"
  EXPECT_EQ(f.batches[2].count, 6u);   // "B", over the card
}

TEST_F(FrameBuilderTest, TextIsPlacedByItsAlignment) {
  engine::UiPass& ui = engine::UiPass::Get();
  const float width = ui.MeasureText("WWW", 100.0f).x;
  auto span = [&](engine::TextAlign align) {
    // Builds keep earlier calls, so without this the text of the previous alignment would widen
    // the span.
    ui.Clear();
    ui.DrawText("WWW", engine::Vec2(500, 500), 100.0f, engine::Color::White(), align);
    const auto& f = Build();
    float lo = 1e9f, hi = -1e9f;
    for (const auto& v : f.ui) {
      lo = std::min(lo, v.position.x);
      hi = std::max(hi, v.position.x);
    }
    return (lo + hi) * 0.5f;
  };
  // Glyph quads carry the distance field's margin on both sides, so compare their middles.
  const float left = span(engine::TextAlign::Left);
  // Left-aligned text of width w has its middle at 500 + w/2, centred text at 500 and
  // right-aligned text at 500 - w/2, hence the shifts of w/2 and w.
  EXPECT_NEAR(span(engine::TextAlign::Center), left - width * 0.5f, 1.0f);
  EXPECT_NEAR(span(engine::TextAlign::Right), left - width, 1.0f);
  ui.Clear();
}

}  // namespace

namespace {

TEST_F(FrameBuilderTest, AWavingSpriteIsAGridThatRidesItsWavesOverItsOwnArea) {
  auto& sheet = h.Make("Sheet", nullptr, Vec3(0, 0, 10)).AddComponent<engine::SpriteRenderer>();
  sheet.size = engine::Vec2(8.0f, 6.0f);
  sheet.color = engine::Color(0.4f, 0.6f, 0.8f, 0.9f);
  sheet.waveHeight = 0.3f;
  sheet.waveLength = 4.0f;
  sheet.waveCells = 5;
  const auto corners = [&] {
    const auto& f = Build();
    return std::vector<engine::UnlitVertex>(f.unlit.begin(), f.unlit.end());
  };
  const std::vector<engine::UnlitVertex> now = corners();
  ASSERT_EQ(now.size(), 5u * 5u * 6u) << "two triangles a cell";
  float lowest = 1e9f, highest = -1e9f;
  bool shaded = false;
  for (const auto& v : now) {
    // Within the sheet's own rectangle, lifted no more than the wave's height off its plane.
    EXPECT_LE(std::fabs(v.position.x), 4.0f + 1e-4f);
    EXPECT_LE(std::fabs(v.position.y), 3.0f + 1e-4f);
    EXPECT_LE(std::fabs(v.position.z - 10.0f), 0.3f + 1e-4f);
    lowest = std::min(lowest, v.position.z);
    highest = std::max(highest, v.position.z);
    shaded = shaded || v.color != engine::PackColor(sheet.color);
  }
  EXPECT_GT(highest - lowest, 0.2f) << "crests and troughs";
  EXPECT_TRUE(shaded);
  h.Step(30);
  const std::vector<engine::UnlitVertex> later = corners();
  ASSERT_EQ(later.size(), now.size());
  int moved = 0;
  for (size_t i = 0; i < now.size(); ++i) moved += std::fabs(later[i].position.z - now[i].position.z) > 1e-3f;
  EXPECT_GT(moved, static_cast<int>(now.size() / 2)) << "the waves travel";
  sheet.waveHeight = 0.0f;
  EXPECT_EQ(corners().size(), 6u) << "flat again: one quad";
}

}  // namespace
