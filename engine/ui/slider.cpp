/*
 * Shows the value by moving the fill's horizontal anchors; its sizeDelta still adds to the
 * resulting width.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/data/registry.h"
#include "engine/ui/rect_transform.h"

namespace engine {

KELTRONA_REGISTER_COMPONENT(Slider, 0) {
  type.Field("value", &Slider::value);
  type.Field("fillRect", &Slider::fillRect);
}

void Slider::SetValue(float v) {
  value = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
  ApplyFill();
}

void Slider::ApplyFill() {
  RectTransform* fill = fillRect.Get();
  if (!fill) return;
  // Checked again because value is a public field that can be set without SetValue; clamp alone
  // would let NaN through.
  const float v = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
  fill->anchorMin.x = 0.0f;
  fill->anchorMax.x = v;
}

}  // namespace engine
