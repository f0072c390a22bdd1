#include "engine/ui/rect_transform.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/data/registry.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/horizontal_layout.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"

namespace engine {

KELTRONA_REGISTER_COMPONENT(RectTransform, 0) {
  type.Field("anchorMin", &RectTransform::anchorMin);
  type.Field("anchorMax", &RectTransform::anchorMax);
  type.Field("pivot", &RectTransform::pivot);
  type.Field("sizeDelta", &RectTransform::sizeDelta);
  type.Field("anchoredPosition", &RectTransform::anchoredPosition);
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
  anchoredPosition = position;
  // The new value replaces any move of the Transform made since the last layout.
  written_ = Vec2(GetTransform().LocalPosition());
  LayOut();
}

// Unlike SetAnchoredPosition this leaves written_ alone, so a pending move of the Transform is
// still picked up by the layout.
void RectTransform::SetSizeDelta(Vec2 size) {
  sizeDelta = size;
  LayOut();
}

bool RectTransform::ContainsCanvasPoint(Vec2 p) const {
  const Vec2 lo = CanvasMin(), size = CanvasSize();
  // A negative scale mirrors the rectangle; test the span either way.
  const Vec2 a = glm::min(lo, lo + size), b = glm::max(lo, lo + size);
  return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y;
}

void RectTransform::LayOutIn(Vec2 parentSize, Vec2 parentPivot, Vec2 parentCanvasPivot, Vec2 parentCanvasScale) {
  Transform& t = GetTransform();
  const Vec3 local = t.LocalPosition();
  // Code that moved the Transform since the last layout moved the widget.
  if (laidOut_ && (local.x != written_.x || local.y != written_.y)) anchoredPosition += Vec2(local) - written_;
  // With a parent 1000 wide, anchors at 0.25 and 0.75 and a sizeDelta of 20, the width is 520 and
  // a centred pivot puts the anchor point at 500.
  size_ = (anchorMax - anchorMin) * parentSize + sizeDelta;
  const Vec2 anchorPoint = parentSize * (anchorMin + (anchorMax - anchorMin) * pivot);
  const Vec2 position = anchorPoint - parentSize * parentPivot + anchoredPosition;
  if (!laidOut_ || position.x != local.x || position.y != local.y) t.SetLocalPosition(Vec3(position, local.z));
  written_ = position;
  laidOut_ = true;
  const Vec3 scale = t.LocalScale();
  canvasPivot_ = parentCanvasPivot + parentCanvasScale * position;
  canvasScale_ = parentCanvasScale * Vec2(scale.x, scale.y);
}

void RectTransform::LayOutAsRoot(Vec2 size) {
  size_ = size;
  pivot = Vec2(0.5f);
  canvasPivot_ = Vec2(0.0f);
  canvasScale_ = Vec2(1.0f);
  laidOut_ = true;
}

// Recurses up to a canvas, or to a widget whose parent has no RectTransform, then lays out each
// level on the way back down.
void RectTransform::LayOut() {
  Transform* parent = GetTransform().Parent();
  RectTransform* parentRect = parent ? parent->Owner().GetComponent<RectTransform>() : nullptr;
  if (GetComponent<Canvas>() || !parentRect) {
    LayOutAsRoot(Canvas::kReference);
    return;
  }
  parentRect->LayOut();
  LayOutIn(parentRect->Size(), parentRect->pivot, parentRect->CanvasPivot(), parentRect->CanvasScale());
}

void RectTransform::OnCreate() { LayOut(); }

const WidgetParts& RectTransform::Parts() const {
  const SceneObject& object = Owner();
  if (partsVersion_ == object.ComponentsVersion()) return parts_;
  partsVersion_ = object.ComponentsVersion();
  parts_ = WidgetParts{};
  for (const auto& c : object.Components()) {
    Component* component = c.get();
    if (auto* slider = dynamic_cast<Slider*>(component)) parts_.sliders.push_back(slider);
    if (auto* row = dynamic_cast<const HorizontalLayout*>(component)) parts_.rows.push_back(row);
    if (auto* selectable = dynamic_cast<Selectable*>(component)) parts_.selectables.push_back(selectable);
    if (auto* graphic = dynamic_cast<Graphic*>(component)) {
      parts_.painted.push_back({graphic, nullptr});
      parts_.graphics.push_back(graphic);
    } else if (auto* particles = dynamic_cast<ParticleSystem*>(component)) {
      parts_.painted.push_back({nullptr, particles});
    }
  }
  return parts_;
}

}  // namespace engine
