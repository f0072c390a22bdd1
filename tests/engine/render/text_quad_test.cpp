// Text drawn through the real renderer: each glyph's quad is cut to the outline and its soft edge, not
// to the whole distance field. Cut too far, a glyph loses its edge; so at every size, from small labels
// to a title, the outermost pixels of every glyph's quad come out clear while the glyph itself is there.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/frame_batches.h"
#include "engine/render/ui_pass.h"
#include "tests/support/ui_shot.h"

namespace {

TEST(TextQuads, EveryGlyphFitsItsQuadWithClearPixelsAllRound) {
  testing_support::UiShot shot;
  std::string why;
  if (!shot.Open(&why)) GTEST_SKIP() << why;
  engine::UiPass& ui = shot.Pass();
  const engine::Vec2 canvas = shot.CanvasSize();

  // Glyphs with round, pointed, descending and wide outlines, each on its own so no neighbour's ink
  // lands in another's quad.
  const std::string glyphs = "KO@gjWi1S";
  testing_support::Picture picture;
  const float pixelsPerUnit = shot.Shoot(engine::Color::Black(), picture).viewport.x / canvas.x;
  // Glyph heights in screen pixels, from a small label to a title; below about 16 pixels the field's
  // padding is under two pixels and the quads keep all of it.
  for (const float pixels : {16.0f, 24.0f, 40.0f, 80.0f, 160.0f}) {
    SCOPED_TRACE(pixels);
    const float size = pixels / pixelsPerUnit;
    const int perRow = std::max(1, static_cast<int>(canvas.x * 0.9f / (size * 1.4f)));
    for (size_t i = 0; i < glyphs.size(); ++i) {
      const float x = size * 0.5f + static_cast<float>(i % static_cast<size_t>(perRow)) * size * 1.4f;
      const float y = canvas.y - size * 1.2f - static_cast<float>(i / static_cast<size_t>(perRow)) * size * 1.4f;
      if (y < size) break;
      ui.DrawText(glyphs.substr(i, 1), engine::Vec2(x, y), size, engine::Color::White());
    }
    const engine::FrameBatches& f = shot.Shoot(engine::Color::Black(), picture);
    const int w = picture.width, hgt = picture.height;
    ASSERT_GT(w, 0);
    const std::vector<uint8_t>& rgba = picture.rgba;

    const engine::Vec2 toPixels = f.viewport / f.canvasSize;
    auto red = [&](int x, int y) {  // y up, as the canvas
      if (x < 0 || y < 0 || x >= w || y >= hgt) return 0;
      return static_cast<int>(rgba[(static_cast<size_t>(hgt - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4]);
    };
    int quads = 0;
    for (const engine::Batch& b : f.batches) {
      if (b.material != engine::Material::UiAtlas) continue;
      for (uint32_t q = b.first; q + 5 < b.first + b.count; q += 6) {
        engine::Vec2 lo(f.ui[q].position), hi = lo;
        for (uint32_t k = q; k < q + 6; ++k) {
          lo = glm::min(lo, engine::Vec2(f.ui[k].position));
          hi = glm::max(hi, engine::Vec2(f.ui[k].position));
        }
        lo *= toPixels;
        hi *= toPixels;
        // Pixels whose centres lie inside the quad; the ring is the outermost of them.
        const int x0 = static_cast<int>(std::ceil(lo.x - 0.5f)), x1 = static_cast<int>(std::floor(hi.x - 0.5f));
        const int y0 = static_cast<int>(std::ceil(lo.y - 0.5f)), y1 = static_cast<int>(std::floor(hi.y - 0.5f));
        ASSERT_LT(x0, x1);
        ASSERT_LT(y0, y1);
        int ring = 0, ink = 0;
        for (int y = y0; y <= y1; ++y) {
          for (int x = x0; x <= x1; ++x) {
            const bool edge = x == x0 || x == x1 || y == y0 || y == y1;
            if (edge) ring = std::max(ring, red(x, y));
            ink = std::max(ink, red(x, y));
          }
        }
        EXPECT_LE(ring, 4) << "a glyph's edge is cut at quad " << quads << " (" << x0 << ".." << x1 << ", " << y0
                           << ".." << y1 << ")";
        EXPECT_GE(ink, 200) << "quad " << quads << " shows no glyph";
        ++quads;
      }
    }
    EXPECT_GE(quads, 5);
  }
}

}  // namespace
