// Canvas: boxes, lines, dashes, dots and text drawn on the CPU land where they are asked to and
// nowhere else, blend by alpha, and the PNG reads back as drawn.

#include "engine/render/canvas.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/render/font.h"

namespace {

using engine::Canvas;
using engine::Color;
using engine::Vec2;

using Pixel = std::array<uint8_t, 4>;
constexpr Pixel kWhite{255, 255, 255, 255};
constexpr Pixel kRed{255, 0, 0, 255};

TEST(Canvas, ABoxFillsExactlyItsPixelsWhicheverCornersComeFirst) {
  for (const auto& [a, b] : {std::pair{Vec2(3, 4), Vec2(9, 7)}, std::pair{Vec2(9, 7), Vec2(3, 4)}, std::pair{Vec2(9, 4), Vec2(3, 7)}}) {
    Canvas c(12, 10, Color::White());
    c.FillRect(a, b, Color(1, 0, 0));
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 12; ++x) {
        const bool inside = x >= 3 && x < 9 && y >= 4 && y < 7;
        EXPECT_EQ(c.At(x, y), inside ? kRed : kWhite) << x << ", " << y;
      }
  }
}

TEST(Canvas, ColoursBlendByTheirAlphaAndTheOutlineLeavesTheMiddle) {
  Canvas c(20, 20, Color::White());
  c.FillRect(Vec2(0, 0), Vec2(20, 20), Color(1, 0, 0, 0.5f));
  const Pixel half = c.At(10, 10);
  EXPECT_EQ(half[0], 255);
  EXPECT_NEAR(half[1], 128, 1);
  EXPECT_NEAR(half[2], 128, 1);
  c.StrokeRect(Vec2(2, 2), Vec2(18, 18), Color(0, 0, 1), 2);
  EXPECT_EQ(c.At(2, 10), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(c.At(3, 10), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(c.At(17, 10), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(c.At(10, 17), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(c.At(10, 10), half);
  EXPECT_EQ(c.At(4, 10), half);
  EXPECT_EQ(c.At(1, 10), half);
}

int InkOnRow(const Canvas& c, int y) {
  int n = 0;
  for (int x = 0; x < c.Width(); ++x) n += c.At(x, y)[1] < 128 ? 1 : 0;
  return n;
}

TEST(Canvas, ALineCoversItsWidthAndADashedOneLeavesGaps) {
  Canvas solid(100, 20, Color::White());
  solid.Line(Vec2(10, 10), Vec2(90, 10), Color::Black(), 4);
  EXPECT_EQ(solid.At(50, 10)[0], 0);
  EXPECT_EQ(solid.At(50, 9)[0], 0);
  EXPECT_EQ(solid.At(50, 15), kWhite) << "beyond half the width";
  EXPECT_EQ(solid.At(50, 4), kWhite);
  EXPECT_EQ(solid.At(96, 10), kWhite) << "past the end and its round cap";
  EXPECT_NEAR(InkOnRow(solid, 10), 84, 2);  // 80 long and a cap of 2 at each end

  Canvas dashed(100, 20, Color::White());
  dashed.Line(Vec2(10, 10), Vec2(90, 10), Color::Black(), 2, 5);
  const int ink = InkOnRow(dashed, 10);
  EXPECT_GT(ink, 30);
  EXPECT_LT(ink, 55) << "about half of the line is off";
  EXPECT_EQ(dashed.At(10 + 7, 10), kWhite) << "the first gap runs from 5 to 10 along";
  EXPECT_LT(dashed.At(10 + 2, 10)[0], 128);
}

TEST(Canvas, ADotIsRoundAndSmoothAtItsEdge) {
  Canvas c(40, 40, Color::White());
  c.Dot(Vec2(20, 20), 8, Color::Black());
  EXPECT_EQ(c.At(20, 20)[0], 0);
  EXPECT_EQ(c.At(24, 24)[0], 0) << "inside: its middle 6.4 from the centre";
  EXPECT_EQ(c.At(26, 26), kWhite) << "outside: its middle 9.2 from the centre";
  EXPECT_EQ(c.At(20, 29), kWhite);
  int partial = 0;
  for (int x = 0; x < 40; ++x) {
    const uint8_t v = c.At(x, 20 - 5)[0];
    partial += v > 0 && v < 255 ? 1 : 0;
  }
  EXPECT_GT(partial, 0) << "the edge is blended, not stepped";
}

TEST(Canvas, TextInksWithinItsMeasuredBox) {
  const engine::Font& font = engine::Font::Default();
  Canvas c(300, 60, Color::White());
  const float width = c.Text(font, Vec2(10, 10), "Zone 12", 24, Color::Black());
  EXPECT_NEAR(width, font.LineWidth("Zone 12", 24), 0.5f);
  int ink = 0, outside = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 300; ++x) {
      if (c.At(x, y)[0] > 200) continue;
      const bool in = x >= 9 && x <= 10 + width + 1 && y >= 9 && y <= 10 + font.LineHeight(24) + 1;
      (in ? ink : outside) += 1;
    }
  EXPECT_GT(ink, 150) << "seven glyphs at 24 pixels";
  EXPECT_EQ(outside, 0);
}

TEST(Canvas, ThePngReadsBackAsDrawn) {
  Canvas c(7, 5, Color(0, 0, 1));
  c.FillRect(Vec2(2, 1), Vec2(4, 3), Color(1, 0, 0));
  const std::string path = (std::filesystem::temp_directory_path() / ("keltrona-canvas-" + std::to_string(::getpid()) + ".png")).string();
  c.WritePng(path);
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 5);
  EXPECT_TRUE(std::equal(c.Rgba().begin(), c.Rgba().end(), data));
  stbi_image_free(data);
  std::filesystem::remove(path);
}

TEST(Canvas, BadSizesAndUnwritableFilesAreNamed) {
  EXPECT_THROW(Canvas(0, 10, Color::White()), std::invalid_argument);
  EXPECT_THROW(Canvas(10, 9000, Color::White()), std::invalid_argument);
  Canvas c(4, 4, Color::White());
  try {
    c.WritePng("/nonexistent-folder/map.png");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/map.png"), std::string::npos) << e.what();
  }
}

}  // namespace
