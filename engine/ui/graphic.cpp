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

namespace {

// The parts of `piece` outside `hole` (all of it when the hole is empty): the bands below and above
// it, then left and right of it, each with its share of the piece's texture rectangle (u from uv.x on
// the left to uv.z on the right, v from uv.w at the bottom to uv.y at the top, as the pass lays them).
template <class Emit>
void Outside(const UiRect& piece, const Vec4& uv, const UiRect& hole, Emit&& emit) {
  const Vec2 lo = piece.position, hi = piece.position + piece.size;
  if (hole.size.x <= 0.0f || hole.size.y <= 0.0f) {
    emit(piece, uv);
    return;
  }
  const Vec2 holeLo = glm::max(hole.position, lo), holeHi = glm::min(hole.position + hole.size, hi);
  if (holeLo.x >= holeHi.x || holeLo.y >= holeHi.y) {
    emit(piece, uv);
    return;
  }
  auto u = [&](float x) { return uv.x + (x - lo.x) / piece.size.x * (uv.z - uv.x); };
  auto v = [&](float y) { return uv.w + (y - lo.y) / piece.size.y * (uv.y - uv.w); };
  auto part = [&](Vec2 a, Vec2 b) {
    // Corners at the piece's own edges keep its own texture coordinates, so nothing moves by rounding.
    const float u0 = a.x == lo.x ? uv.x : u(a.x), u1 = b.x == hi.x ? uv.z : u(b.x);
    const float v0 = a.y == lo.y ? uv.w : v(a.y), v1 = b.y == hi.y ? uv.y : v(b.y);
    emit(UiRect{a, b - a}, Vec4(u0, v1, u1, v0));
  };
  if (lo.y < holeLo.y) part(lo, Vec2(hi.x, holeLo.y));
  if (holeHi.y < hi.y) part(Vec2(lo.x, holeHi.y), hi);
  if (lo.x < holeLo.x) part(Vec2(lo.x, holeLo.y), Vec2(holeLo.x, holeHi.y));
  if (holeHi.x < hi.x) part(Vec2(holeHi.x, holeLo.y), Vec2(hi.x, holeHi.y));
}

}  // namespace

UiPainter::Shape UiPainter::ShapeOf(Vec2 canvasMin, Vec2 canvasSize, float cornerRadius) const {
  // Mirrored rectangles (negative scale) are drawn from their lower-left corner all the same.
  const Vec2 lo = glm::min(canvasMin, canvasMin + canvasSize);
  const Vec2 size = glm::abs(canvasSize);
  Shape shape;
  shape.p = ToPass(lo);
  shape.s = size * scale_;
  shape.r = std::min(cornerRadius * scale_, std::min(shape.s.x, shape.s.y) * 0.5f);
  shape.strip = std::min(shape.r, kRimStrip);
  return shape;
}

UiRect UiPainter::OpaqueInside(Vec2 canvasMin, Vec2 canvasSize, float cornerRadius) const {
  const Shape k = ShapeOf(canvasMin, canvasSize, cornerRadius);
  if (k.r <= 0.25f) return UiRect{k.p, k.s};
  // The plain pieces of the rounded rectangle: the middle band across, or the one up and down,
  // whichever is the larger (a pill has only the second).
  const UiRect across{Vec2(k.p.x + k.strip, k.p.y + k.r), Vec2(k.s.x - 2.0f * k.strip, k.s.y - 2.0f * k.r)};
  const UiRect upright{Vec2(k.p.x + k.r, k.p.y + k.strip), Vec2(k.s.x - 2.0f * k.r, k.s.y - 2.0f * k.strip)};
  auto area = [](const UiRect& r) { return r.size.x > 0.0f && r.size.y > 0.0f ? r.size.x * r.size.y : 0.0f; };
  return area(across) >= area(upright) ? across : upright;
}

void UiPainter::Quad(const std::array<Vec2, 4>& canvasCorners, const Color& color) {
  if (color.a <= 0.0f) return;
  std::array<Vec2, 4> corners;
  for (size_t i = 0; i < 4; ++i) corners[i] = ToPass(canvasCorners[i]);
  pass_.DrawQuad(corners, color);
}

void UiPainter::Rect(Vec2 canvasMin, Vec2 canvasSize, const Color& color, float cornerRadius, const UiRect& hidden) {
  if (color.a <= 0.0f) return;
  const Shape k = ShapeOf(canvasMin, canvasSize, cornerRadius);
  auto plain = [&](const UiRect& piece) {
    Outside(piece, Vec4(0.0f), hidden, [&](const UiRect& part, const Vec4&) { pass_.DrawRect(part, color); });
  };
  auto disc = [&](const UiRect& piece, const Vec4& uv) {
    Outside(piece, uv, hidden, [&](const UiRect& part, const Vec4& partUv) { pass_.DrawDisc(part, color, partUv); });
  };
  const Vec2 p = k.p, s = k.s;
  const float r = k.r;
  if (r <= 0.25f) {
    plain(UiRect{p, s});
    return;
  }
  // Nine pieces of one disc: quarter discs in the corners, its solid middle elsewhere. The disc is
  // opaque but for its rim, so the middle and all of each edge but a strip along the rim are drawn as
  // plain rectangles, the cheapest pixels there are.
  const float strip = k.strip;
  const float xs[4] = {p.x, p.x + r, p.x + s.x - r, p.x + s.x};
  const float ys[4] = {p.y, p.y + r, p.y + s.y - r, p.y + s.y};
  if (xs[2] > xs[1] && ys[2] > ys[1]) plain(UiRect{Vec2(xs[1], ys[1]), Vec2(xs[2] - xs[1], ys[2] - ys[1])});
  // The solid parts of the edges: below and above, left and right of the middle.
  if (xs[2] > xs[1] && r > strip) {
    plain(UiRect{Vec2(xs[1], ys[0] + strip), Vec2(xs[2] - xs[1], r - strip)});
    plain(UiRect{Vec2(xs[1], ys[2]), Vec2(xs[2] - xs[1], r - strip)});
  }
  if (ys[2] > ys[1] && r > strip) {
    plain(UiRect{Vec2(xs[0] + strip, ys[1]), Vec2(r - strip, ys[2] - ys[1])});
    plain(UiRect{Vec2(xs[2], ys[1]), Vec2(r - strip, ys[2] - ys[1])});
  }
  // The corners, and the rim strips of the edges with the part of the disc they show.
  const float rimV = 0.5f * strip / r;  // the strip's share of the disc's half
  const float us[4] = {0.0f, 0.5f, 0.5f, 1.0f};
  const float vs[4] = {1.0f, 0.5f, 0.5f, 0.0f};  // v runs from the top, as for images
  for (int row = 0; row < 3; row += 2) {
    for (int col = 0; col < 3; col += 2) {
      const UiRect corner{Vec2(xs[col], ys[row]), Vec2(xs[col + 1] - xs[col], ys[row + 1] - ys[row])};
      disc(corner, Vec4(us[col], vs[row + 1], us[col + 1], vs[row]));
    }
  }
  if (xs[2] > xs[1]) {
    disc(UiRect{Vec2(xs[1], ys[0]), Vec2(xs[2] - xs[1], strip)}, Vec4(0.5f, 1.0f - rimV, 0.5f, 1.0f));
    disc(UiRect{Vec2(xs[1], ys[3] - strip), Vec2(xs[2] - xs[1], strip)}, Vec4(0.5f, 0.0f, 0.5f, rimV));
  }
  if (ys[2] > ys[1]) {
    disc(UiRect{Vec2(xs[0], ys[1]), Vec2(strip, ys[2] - ys[1])}, Vec4(0.0f, 0.5f, rimV, 0.5f));
    disc(UiRect{Vec2(xs[3] - strip, ys[1]), Vec2(strip, ys[2] - ys[1])}, Vec4(1.0f - rimV, 0.5f, 1.0f, 0.5f));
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
