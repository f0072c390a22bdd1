/*
 * Places a block of lines in the widget's rectangle and draws it, shadow first. OnCreate turns the
 * alignment words into the cached values Paint uses, so changing the words later has no effect on
 * drawing until OnCreate runs again.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <stdexcept>

#include "engine/data/registry.h"
#include "engine/ui/rect_transform.h"

namespace engine {

KELTRONA_REGISTER_COMPONENT(Text, 0) {
  type.Field("text", &Text::text);
  type.Field("color", &Text::color);
  type.Field("raycastTarget", &Text::raycastTarget);
  type.Field("fontSize", &Text::fontSize);
  type.Field("alignment", &Text::alignment);
  type.Field("verticalAlignment", &Text::verticalAlignment);
  type.Field("shadowColor", &Text::shadowColor);
  type.Field("shadowOffset", &Text::shadowOffset);
}

TextAlign Text::Align() const {
  if (alignment == "left") return TextAlign::Left;
  if (alignment == "center") return TextAlign::Center;
  if (alignment == "right") return TextAlign::Right;
  throw std::invalid_argument("alignment '" + alignment + "' is not left, center or right");
}

int Text::VerticalAlign() const {
  if (verticalAlignment == "top") return 1;
  if (verticalAlignment == "middle") return 0;
  if (verticalAlignment == "bottom") return -1;
  throw std::invalid_argument("verticalAlignment '" + verticalAlignment + "' is not top, middle or bottom");
}

void Text::OnCreate() {
  // A misspelt alignment is found when the scene loads, not at the first draw.
  align_ = Align();
  vertical_ = VerticalAlign();
}

void Text::Paint(UiPainter& painter, const RectTransform& rect, const Color& tint) const {
  if (text.empty()) return;
  // Absolute scale and the minimum corner below keep the text upright and unmirrored in a mirrored
  // rectangle.
  const Vec2 scale = glm::abs(rect.CanvasScale());
  // Only the vertical scale sizes the glyphs; a horizontal stretch widens the box and leaves the
  // letters alone.
  const float size = fontSize * scale.y;
  if (size <= 0.0f) return;
  const UiPass& pass = painter.Pass();
  const Vec2 lo = glm::min(rect.CanvasMin(), rect.CanvasMin() + rect.CanvasSize());
  const Vec2 extent = glm::abs(rect.CanvasSize());
  const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  const float ascent = pass.Ascent(size), descent = pass.Descent(size);
  // Descent counts as negative here. With ascent 40, descent -10 and line height 50, two lines
  // make a block of 50 + 40 + 10 = 100.
  const float block = static_cast<float>(lines - 1) * pass.LineHeight(size) + ascent - descent;
  // Y grows upwards. Centring that block of 100 in a rectangle 200 high from 0 puts the top at 150
  // and the first baseline at 110.
  const float top = vertical_ > 0 ? lo.y + extent.y : vertical_ < 0 ? lo.y + block : lo.y + (extent.y + block) * 0.5f;
  const float x = align_ == TextAlign::Left ? lo.x : align_ == TextAlign::Right ? lo.x + extent.x : lo.x + extent.x * 0.5f;
  const Vec2 baseline(x, top - ascent);
  if (shadowColor.a > 0.0f) painter.Text(text, baseline + shadowOffset * scale.y, size, Multiply(shadowColor, tint), align_);
  painter.Text(text, baseline, size, Multiply(color, tint), align_);
}

}  // namespace engine
