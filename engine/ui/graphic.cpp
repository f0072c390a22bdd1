#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/sprite.h"

namespace engine {

namespace {
// Canvas units of an edge drawn as part of the disc next to its rim (8 pixels at the game's window
// size), well beyond the rim's one soft pixel; the rest of the edge is a plain rectangle.
constexpr float kRimStrip = 16.0f;
}  // namespace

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
  // Nine pieces of one disc: quarter discs in the corners, its solid middle elsewhere. The disc is
  // opaque but for its rim, so the middle and all of each edge but a strip along the rim are drawn as
  // plain rectangles, the cheapest pixels there are.
  const float strip = std::min(r, kRimStrip);
  const float xs[4] = {p.x, p.x + r, p.x + s.x - r, p.x + s.x};
  const float ys[4] = {p.y, p.y + r, p.y + s.y - r, p.y + s.y};
  if (xs[2] > xs[1] && ys[2] > ys[1]) pass_.DrawRect(UiRect{Vec2(xs[1], ys[1]), Vec2(xs[2] - xs[1], ys[2] - ys[1])}, color);
  // The solid parts of the edges: below and above, left and right of the middle.
  if (xs[2] > xs[1] && r > strip) {
    pass_.DrawRect(UiRect{Vec2(xs[1], ys[0] + strip), Vec2(xs[2] - xs[1], r - strip)}, color);
    pass_.DrawRect(UiRect{Vec2(xs[1], ys[2]), Vec2(xs[2] - xs[1], r - strip)}, color);
  }
  if (ys[2] > ys[1] && r > strip) {
    pass_.DrawRect(UiRect{Vec2(xs[0] + strip, ys[1]), Vec2(r - strip, ys[2] - ys[1])}, color);
    pass_.DrawRect(UiRect{Vec2(xs[2], ys[1]), Vec2(r - strip, ys[2] - ys[1])}, color);
  }
  // The corners, and the rim strips of the edges with the part of the disc they show.
  const float rimV = 0.5f * strip / r;  // the strip's share of the disc's half
  const float us[4] = {0.0f, 0.5f, 0.5f, 1.0f};
  const float vs[4] = {1.0f, 0.5f, 0.5f, 0.0f};  // v runs from the top, as for images
  for (int row = 0; row < 3; row += 2) {
    for (int col = 0; col < 3; col += 2) {
      const UiRect corner{Vec2(xs[col], ys[row]), Vec2(xs[col + 1] - xs[col], ys[row + 1] - ys[row])};
      pass_.DrawDisc(corner, color, Vec4(us[col], vs[row + 1], us[col + 1], vs[row]));
    }
  }
  if (xs[2] > xs[1]) {
    pass_.DrawDisc(UiRect{Vec2(xs[1], ys[0]), Vec2(xs[2] - xs[1], strip)}, color, Vec4(0.5f, 1.0f - rimV, 0.5f, 1.0f));
    pass_.DrawDisc(UiRect{Vec2(xs[1], ys[3] - strip), Vec2(xs[2] - xs[1], strip)}, color, Vec4(0.5f, 0.0f, 0.5f, rimV));
  }
  if (ys[2] > ys[1]) {
    pass_.DrawDisc(UiRect{Vec2(xs[0], ys[1]), Vec2(strip, ys[2] - ys[1])}, color, Vec4(0.0f, 0.5f, rimV, 0.5f));
    pass_.DrawDisc(UiRect{Vec2(xs[3] - strip, ys[1]), Vec2(strip, ys[2] - ys[1])}, color, Vec4(1.0f - rimV, 0.5f, 1.0f, 0.5f));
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
