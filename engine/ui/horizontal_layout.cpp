/*
 * Lays the active children out as one centred row in two passes: the first measures the row, the
 * second places each child. Children without a RectTransform are left out of both.
 */
#include "engine/ui/horizontal_layout.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/data/registry.h"
#include "engine/ui/rect_transform.h"

namespace engine {

KELTRONA_REGISTER_COMPONENT(HorizontalLayout, 0) { type.Field("spacing", &HorizontalLayout::spacing); }

void HorizontalLayout::Arrange() const {
  float total = 0.0f;
  int count = 0;
  for (Transform* child : GetTransform().Children()) {
    if (!child->Owner().ActiveSelf()) continue;
    if (RectTransform* r = child->Owner().GetComponent<RectTransform>()) {
      total += r->sizeDelta.x;
      ++count;
    }
  }
  if (count == 0) return;
  total += spacing * static_cast<float>(count - 1);
  const RectTransform* own = GetComponent<RectTransform>();
  // Children are centred on their anchors at the middle of this widget.
  const Vec2 middle = own ? own->Size() * (Vec2(0.5f) - own->pivot) : Vec2(0.0f);
  // Widths 100 and 200 with spacing 20 give a total of 320, so x starts at -160; with centred
  // pivots the children land at -110 and 60.
  float x = -total * 0.5f;
  for (Transform* child : GetTransform().Children()) {
    if (!child->Owner().ActiveSelf()) continue;
    RectTransform* r = child->Owner().GetComponent<RectTransform>();
    if (!r) continue;
    // Anchoring at the parent's pivot makes anchoredPosition an offset from that pivot, the origin
    // middle is measured from.
    r->anchorMin = r->anchorMax = own ? own->pivot : Vec2(0.5f);
    r->anchoredPosition = Vec2(middle.x + x + r->sizeDelta.x * r->pivot.x, middle.y + r->sizeDelta.y * (r->pivot.y - 0.5f));
    x += r->sizeDelta.x + spacing;
  }
}

}  // namespace engine
