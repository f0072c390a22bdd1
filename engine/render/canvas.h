#pragma once
// Canvas: a picture drawn on the CPU with lines, boxes, dots and text, written as a PNG. It needs no
// window or GPU, so tools draw diagrams with it headless (in CI as on a desk). Coordinates are
// pixels from the top left; colours blend by their alpha over what is there.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"

namespace engine {

class Font;

class Canvas {
 public:
  // std::invalid_argument for a size outside 1..8192 on either side.
  Canvas(int width, int height, Color background);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Rgba() const { return rgba_; }
  // The pixel at (x, y) as 0..255 channels; (0, 0, 0, 0) outside.
  std::array<uint8_t, 4> At(int x, int y) const;

  // A filled box between two corners (in any order).
  void FillRect(Vec2 a, Vec2 b, Color color);
  // The outline of a box, `width` pixels thick, inside the corners.
  void StrokeRect(Vec2 a, Vec2 b, Color color, float width = 1.0f);
  // A line `width` pixels thick with round ends, its edge smoothed; dashed when dash > 0 (pixels on,
  // then as many off).
  void Line(Vec2 a, Vec2 b, Color color, float width = 1.0f, float dash = 0.0f);
  // A filled disc, its edge smoothed.
  void Dot(Vec2 centre, float radius, Color color);
  // Text on one line, its top left at `topLeft`, `size` pixels from ascent to descent; returns its
  // width. Drawn from the font's distance-field atlas.
  float Text(const Font& font, Vec2 topLeft, std::string_view utf8, float size, Color color);

  // std::runtime_error naming the file when it cannot be written.
  void WritePng(const std::string& path) const;

 private:
  void Blend(int x, int y, const Color& color, float coverage);

  int width_;
  int height_;
  std::vector<uint8_t> rgba_;
};

}  // namespace engine
