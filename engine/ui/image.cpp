/*
 * Paints a widget as a sprite or as a plain shape, from the rectangle the last layout left in its
 * RectTransform. The sprite path draws shadow and picture and returns, so border and rounding
 * apply only to plain colours. The plain path paints back to front: shadow, border, body.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/data/registry.h"
#include "engine/ui/rect_transform.h"

namespace engine {

KELTRONA_REGISTER_COMPONENT(Image, 0) {
  type.Field("color", &Image::color);
  type.Field("raycastTarget", &Image::raycastTarget);
  type.Field("sprite", &Image::sprite);
  type.Field("cornerRadius", &Image::cornerRadius);
  type.Field("borderColor", &Image::borderColor);
  type.Field("borderWidth", &Image::borderWidth);
  type.Field("shadowColor", &Image::shadowColor);
  type.Field("shadowOffset", &Image::shadowOffset);
  type.Field("preserveAspect", &Image::preserveAspect);
}

void Image::Paint(UiPainter& painter, const RectTransform& rect, const Color& tint) const {
  Vec2 lo = rect.CanvasMin(), size = rect.CanvasSize();
  // Radius, border and shadow offset take the smaller axis scale, so corners stay round under
  // uneven scaling.
  const float k = std::min(std::abs(rect.CanvasScale().x), std::abs(rect.CanvasScale().y));
  const float radius = cornerRadius * k;
  const Color fill = Multiply(color, tint);
  if (sprite) {
    if (shadowColor.a > 0.0f) painter.Rect(lo + shadowOffset * k, size, Multiply(shadowColor, tint), radius);
    if (preserveAspect && sprite->Height() > 0 && size.y != 0.0f) {
      const float aspect = static_cast<float>(sprite->Width()) / static_cast<float>(sprite->Height());
      // A square sprite in a 300 x 100 rectangle becomes 100 x 100, and lo moves 100 to the right
      // to centre it.
      const Vec2 fitted = std::abs(size.x / size.y) > aspect ? Vec2(size.y * aspect, size.y) : Vec2(size.x, size.x / aspect);
      lo += (size - fitted) * 0.5f;
      size = fitted;
    }
    // The pointer shares ownership with the record's value while pointing at the sprite itself.
    std::shared_ptr<const Sprite> shared(sprite.Record()->value, sprite.Get());
    painter.Image(lo, size, shared, fill);
    return;
  }
  // Half the shorter side is the limit, so the body's size cannot turn negative.
  const float border = std::min(borderWidth * k, std::min(std::abs(size.x), std::abs(size.y)) * 0.5f);
  const bool bordered = border > 0.0f && borderColor.a > 0.0f;
  const Vec2 bodyLo = bordered ? lo + Vec2(border) : lo;
  const Vec2 bodySize = bordered ? size - Vec2(2.0f * border) : size;
  // A radius of 30 inside a border of 4 becomes 26, which keeps both curves concentric.
  const float bodyRadius = bordered ? std::max(radius - border, 0.0f) : radius;
  // An opaque body covers the plain middle of its shape whatever lies under it, so the shadow and the
  // border leave that out: on a software rasteriser those pixels were a good part of a button's cost.
  const UiRect hidden = fill.a >= 1.0f ? painter.OpaqueInside(bodyLo, bodySize, bodyRadius) : UiRect{};
  if (shadowColor.a > 0.0f) painter.Rect(lo + shadowOffset * k, size, Multiply(shadowColor, tint), radius, hidden);
  if (bordered) painter.Rect(lo, size, Multiply(borderColor, tint), radius, hidden);
  painter.Rect(bodyLo, bodySize, fill, bodyRadius);
}

}  // namespace engine
