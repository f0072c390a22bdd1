#include "engine/render/canvas.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "engine/render/font.h"

namespace engine {
namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Distance from p to the segment a-b, and how far along it (0..1) the nearest point lies.
float SegmentDistance(Vec2 a, Vec2 b, Vec2 p, float& along) {
  const Vec2 ab = b - a;
  const float length2 = glm::dot(ab, ab);
  along = length2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * along));
}

}  // namespace

Canvas::Canvas(int width, int height, Color background) : width_(width), height_(height) {
  if (width < 1 || height < 1 || width > 8192 || height > 8192) {
    throw std::invalid_argument("a canvas must be 1 to 8192 pixels on each side (asked " + std::to_string(width) + " x " +
                                std::to_string(height) + ")");
  }
  rgba_.resize(static_cast<size_t>(width) * height * 4);
  const std::array<uint8_t, 4> c{ToByte(background.r), ToByte(background.g), ToByte(background.b), ToByte(background.a)};
  for (size_t i = 0; i < rgba_.size(); i += 4) std::copy(c.begin(), c.end(), rgba_.begin() + static_cast<std::ptrdiff_t>(i));
}

std::array<uint8_t, 4> Canvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const size_t k = (static_cast<size_t>(y) * width_ + x) * 4;
  return {rgba_[k], rgba_[k + 1], rgba_[k + 2], rgba_[k + 3]};
}

void Canvas::Blend(int x, int y, const Color& color, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const float a = std::clamp(color.a * coverage, 0.0f, 1.0f);
  if (a <= 0.0f) return;
  uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
  const float src[3] = {color.r, color.g, color.b};
  for (int i = 0; i < 3; ++i) p[i] = ToByte(src[i] * a + (static_cast<float>(p[i]) / 255.0f) * (1.0f - a));
  p[3] = ToByte(a + (static_cast<float>(p[3]) / 255.0f) * (1.0f - a));
}

void Canvas::FillRect(Vec2 a, Vec2 b, Color color) {
  const int x0 = std::max(0, static_cast<int>(std::lround(std::min(a.x, b.x))));
  const int x1 = std::min(width_, static_cast<int>(std::lround(std::max(a.x, b.x))));
  const int y0 = std::max(0, static_cast<int>(std::lround(std::min(a.y, b.y))));
  const int y1 = std::min(height_, static_cast<int>(std::lround(std::max(a.y, b.y))));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Blend(x, y, color, 1.0f);
}

void Canvas::StrokeRect(Vec2 a, Vec2 b, Color color, float width) {
  const Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
  const float w = std::max(1.0f, std::min({width, (hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f}));
  FillRect(lo, Vec2(hi.x, lo.y + w), color);
  FillRect(Vec2(lo.x, hi.y - w), hi, color);
  FillRect(Vec2(lo.x, lo.y + w), Vec2(lo.x + w, hi.y - w), color);
  FillRect(Vec2(hi.x - w, lo.y + w), Vec2(hi.x, hi.y - w), color);
}

void Canvas::Line(Vec2 a, Vec2 b, Color color, float width, float dash) {
  const float r = std::max(0.5f, width * 0.5f);
  const float length = glm::length(b - a);
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - r - 1)));
  const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + r + 1)));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - r - 1)));
  const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + r + 1)));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      float along = 0.0f;
      const float d = SegmentDistance(a, b, Vec2(x + 0.5f, y + 0.5f), along);
      if (dash > 0.0f && std::fmod(along * length, 2.0f * dash) > dash) continue;
      Blend(x, y, color, std::clamp(r - d + 0.5f, 0.0f, 1.0f));
    }
  }
}

void Canvas::Dot(Vec2 centre, float radius, Color color) {
  const int x0 = std::max(0, static_cast<int>(std::floor(centre.x - radius - 1)));
  const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(centre.x + radius + 1)));
  const int y0 = std::max(0, static_cast<int>(std::floor(centre.y - radius - 1)));
  const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(centre.y + radius + 1)));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float d = glm::length(Vec2(x + 0.5f, y + 0.5f) - centre);
      Blend(x, y, color, std::clamp(radius - d + 0.5f, 0.0f, 1.0f));
    }
}

float Canvas::Text(const Font& font, Vec2 topLeft, std::string_view utf8, float size, Color color) {
  const FontAtlas& atlas = font.Atlas();
  const float scale = size / Font::kAtlasSize;
  // Atlas values: 128 on the edge, 128/spread more per atlas pixel inside; in picture pixels that
  // is scaled by the glyph's size, and coverage is the distance plus half a pixel.
  const float toPixels = Font::kSpread / 128.0f * scale;
  auto sample = [&](float u, float v) {
    const float fx = std::clamp(u * atlas.width - 0.5f, 0.0f, static_cast<float>(atlas.width - 1));
    const float fy = std::clamp(v * atlas.height - 0.5f, 0.0f, static_cast<float>(atlas.height - 1));
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const int jx = std::min(ix + 1, atlas.width - 1), jy = std::min(iy + 1, atlas.height - 1);
    const float tx = fx - ix, ty = fy - iy;
    auto at = [&](int x, int y) { return static_cast<float>(atlas.pixels[static_cast<size_t>(y) * atlas.width + x]); };
    return (at(ix, iy) * (1 - tx) + at(jx, iy) * tx) * (1 - ty) + (at(ix, jy) * (1 - tx) + at(jx, jy) * tx) * ty;
  };
  const float baseline = topLeft.y + font.Ascent(size);
  float pen = topLeft.x;
  uint32_t previous = 0;
  for (size_t i = 0; i < utf8.size();) {
    const uint32_t cp = NextCodepoint(utf8, i);
    if (previous) pen += font.Kerning(previous, cp, size);
    previous = cp;
    const Glyph& g = font.GlyphFor(cp);
    if (g.visible && atlas.width > 0) {
      const float left = pen + g.boxMin.x * scale, right = pen + g.boxMax.x * scale;
      const float top = baseline - g.boxMax.y * scale, bottom = baseline - g.boxMin.y * scale;
      const int x0 = std::max(0, static_cast<int>(std::floor(left))), x1 = std::min(width_ - 1, static_cast<int>(std::ceil(right)));
      const int y0 = std::max(0, static_cast<int>(std::floor(top))), y1 = std::min(height_ - 1, static_cast<int>(std::ceil(bottom)));
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
          const float s = (x + 0.5f - left) / (right - left), t = (y + 0.5f - top) / (bottom - top);
          if (s < 0 || s > 1 || t < 0 || t > 1) continue;
          const float value = sample(g.uvMin.x + (g.uvMax.x - g.uvMin.x) * s, g.uvMin.y + (g.uvMax.y - g.uvMin.y) * t);
          Blend(x, y, color, std::clamp((value - 128.0f) * toPixels + 0.5f, 0.0f, 1.0f));
        }
      }
    }
    pen += g.advance * scale;
  }
  return pen - topLeft.x;
}

void Canvas::WritePng(const std::string& path) const {
  if (!stbi_write_png(path.c_str(), width_, height_, 4, rgba_.data(), width_ * 4)) {
    throw std::runtime_error("cannot write the picture " + path);
  }
}

}  // namespace engine
