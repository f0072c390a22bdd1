#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/ui/ui_shapes.h"

namespace engine {

Color Multiply(const Color& a, const Color& b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

void UiPainter::Rect(Vec2 canvasMin, Vec2 canvasSize, const Color& color, float cornerRadius) {
  if (color.a <= 0.0f) return;
  // Mirrored rectangles (negative scale) are drawn from their lower-left corner all the same.
  const Vec2 lo = glm::min(canvasMin, canvasMin + canvasSize);
  const Vec2 size = glm::abs(canvasSize);
  const Vec2 p = ToPass(lo), s = size * scale_;
  const float r = std::min(cornerRadius * scale_, std::min(s.x, s.y) * 0.5f);
  if (r <= 0.25f) {
    pass_.DrawRect(UiRect{p, s}, color);
    return;
  }
  // Nine pieces of one round image: quarter circles in the corners, its solid middle elsewhere.
  const std::shared_ptr<const Sprite>& round = RoundSprite();
  const float xs[4] = {p.x, p.x + r, p.x + s.x - r, p.x + s.x};
  const float ys[4] = {p.y, p.y + r, p.y + s.y - r, p.y + s.y};
  const float us[4] = {0.0f, 0.5f, 0.5f, 1.0f};
  const float vs[4] = {1.0f, 0.5f, 0.5f, 0.0f};  // v runs from the image's top
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const UiRect piece{Vec2(xs[col], ys[row]), Vec2(xs[col + 1] - xs[col], ys[row + 1] - ys[row])};
      if (piece.size.x <= 0.0f || piece.size.y <= 0.0f) continue;
      pass_.DrawImage(piece, round, color, Vec4(us[col], vs[row + 1], us[col + 1], vs[row]));
    }
  }
}

void UiPainter::Image(Vec2 canvasMin, Vec2 canvasSize, const std::shared_ptr<const Sprite>& sprite, const Color& tint) {
  if (tint.a <= 0.0f) return;
  const Vec2 lo = glm::min(canvasMin, canvasMin + canvasSize);
  pass_.DrawImage(UiRect{ToPass(lo), glm::abs(canvasSize) * scale_}, sprite, tint);
}

void UiPainter::Text(std::string_view text, Vec2 canvasBaseline, float size, const Color& color, TextAlign align) {
  if (color.a <= 0.0f) return;
  pass_.DrawText(text, ToPass(canvasBaseline), size * scale_, color, align);
}

}  // namespace engine
