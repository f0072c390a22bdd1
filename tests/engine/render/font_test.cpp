// The font: metrics that scale with the size, line breaks, UTF-8, the atlas, and a clear error for
// a missing or broken font file.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/render/font.h"
#include "engine/render/ui_pass.h"
#include "tests/support/harness.h"

namespace {

// Exercises the default font through its public calls: measuring, decoding and glyph lookup, the
// atlas pixels, and the errors thrown for bad files. The last test ties UiPass to the same font,
// and it needs a Harness because the pass collects draw calls that a rendered frame then discards.
// The tests on Font::Default() only read from it, so they do not depend on each other's order.
TEST(Font, MeasuresScaleWithTheSizeAndLinesStack) {
  const engine::Font& font = engine::Font::Default();
  const engine::Vec2 small = font.Measure("Keltrona", 20.0f);
  const engine::Vec2 large = font.Measure("Keltrona", 80.0f);
  EXPECT_GT(small.x, 0.0f);
  // 80 / 20 gives the factor 4; the tolerance is one percent of the large width, so it grows with
  // the text.
  EXPECT_NEAR(large.x, small.x * 4.0f, 0.01f * large.x);
  EXPECT_NEAR(large.y, font.LineHeight(80.0f), 1e-3f);
  const engine::Vec2 two = font.Measure("Kel\nKeltrona", 20.0f);
  // The widest line sets the width, so the shorter "Kel" above adds height but no width.
  EXPECT_FLOAT_EQ(two.x, small.x);
  EXPECT_FLOAT_EQ(two.y, 2.0f * font.LineHeight(20.0f));
  EXPECT_EQ(font.Measure("", 20.0f).x, 0.0f);
  EXPECT_GT(font.Ascent(20.0f), 0.0f);
  // Descent is signed, with negative values lying below the baseline.
  EXPECT_LT(font.Descent(20.0f), 0.0f);
}

TEST(Font, DecodesUtf8AndFallsBackForMissingCharacters) {
  const engine::Font& font = engine::Font::Default();
  std::string_view text = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x9F";  // e acute, euro sign, a fish emoji
  size_t i = 0;
  EXPECT_EQ(engine::NextCodepoint(text, i), 0xE9u);
  EXPECT_EQ(engine::NextCodepoint(text, i), 0x20ACu);
  EXPECT_EQ(engine::NextCodepoint(text, i), 0x1F41Fu);
  EXPECT_EQ(i, text.size());
  std::string_view broken = "\xC3";
  i = 0;
  EXPECT_EQ(engine::NextCodepoint(broken, i), 0xFFFDu);
  EXPECT_EQ(i, broken.size());
  // The atlas holds the game's glyphs, printable ASCII; anything else draws as '?'.
  for (uint32_t c = 32; c < 127; ++c) EXPECT_TRUE(font.Has(c)) << c;
  EXPECT_FALSE(font.Has(0xE9));
  EXPECT_EQ(font.GlyphFor(0xE9).codepoint, static_cast<uint32_t>('?'));
  EXPECT_EQ(font.GlyphFor(0x1F41F).codepoint, static_cast<uint32_t>('?'));
  EXPECT_FALSE(font.GlyphFor(' ').visible);
  EXPECT_TRUE(font.GlyphFor('A').visible);
}

TEST(Font, AtlasHoldsDistanceFieldsAndASolidBlock) {
  const engine::FontAtlas& atlas = engine::Font::Default().Atlas();
  ASSERT_GT(atlas.width, 0);
  ASSERT_EQ(atlas.pixels.size(), static_cast<size_t>(atlas.width) * static_cast<size_t>(atlas.height));
  // Texture coordinates run from 0 to 1, so multiplying by the atlas size gives a column and a
  // row; pixels are one byte each, stored row by row.
  const int sx = static_cast<int>(atlas.solidUv.x * static_cast<float>(atlas.width));
  const int sy = static_cast<int>(atlas.solidUv.y * static_cast<float>(atlas.height));
  EXPECT_EQ(atlas.pixels[static_cast<size_t>(sy * atlas.width + sx)], 255);
  // A glyph's field runs from outside (low) across its edge (128) to inside (high).
  const engine::Glyph& o = engine::Font::Default().GlyphFor('O');
  // Starting from the opposite extremes means an empty glyph rectangle fails both checks below
  // instead of passing unnoticed.
  int lo = 255, hi = 0;
  for (int y = static_cast<int>(o.uvMin.y * atlas.height); y < static_cast<int>(o.uvMax.y * atlas.height); ++y) {
    for (int x = static_cast<int>(o.uvMin.x * atlas.width); x < static_cast<int>(o.uvMax.x * atlas.width); ++x) {
      const int v = atlas.pixels[static_cast<size_t>(y * atlas.width + x)];
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  EXPECT_LT(lo, 64);
  EXPECT_GT(hi, 160);
}

TEST(Font, MissingOrBrokenFilesAreNamed) {
  try {
    engine::Font::Load("/nonexistent/Nope.ttf");
    ADD_FAILURE() << "a missing font loaded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("font not found: /nonexistent/Nope.ttf"), std::string::npos);
  }
  const std::string path = ::testing::TempDir() + "/not_a_font.ttf";
  // The temporary stream is destroyed at the end of this statement, so the text is written out
  // before Load reads the file.
  std::ofstream(path) << "hello";
  try {
    engine::Font::Load(path);
    ADD_FAILURE() << "a text file loaded as a font";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("not a TrueType font: " + path), std::string::npos);
  }
  std::remove(path.c_str());
}

TEST(UiPass, MeasuresWithTheFontItDrawsWith) {
  testing_support::Harness h;
  engine::UiPass& ui = engine::UiPass::Get();
  EXPECT_EQ(ui.MeasureText("Fish 3/5", 64.0f), engine::Font::Default().Measure("Fish 3/5", 64.0f));
  EXPECT_FLOAT_EQ(ui.LineHeight(64.0f), engine::Font::Default().LineHeight(64.0f));
  // Empty text and a size of zero are dropped when the call is made and leave no command behind.
  ui.DrawText("", engine::Vec2(0), 10.0f, engine::Color::White());
  ui.DrawText("x", engine::Vec2(0), 0.0f, engine::Color::White());
  EXPECT_TRUE(ui.Commands().empty());
  ui.DrawText("abc", engine::Vec2(0), 10.0f, engine::Color::White());
  ASSERT_EQ(ui.Commands().size(), 1u);
  EXPECT_EQ(ui.TextOf(ui.Commands()[0]), "abc");
  // The null backend draws nothing, and the frame's calls are gone after its render.
  h.Step();
  EXPECT_TRUE(ui.Commands().empty());
}

}  // namespace
