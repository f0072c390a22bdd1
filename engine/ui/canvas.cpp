#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/data/registry.h"
#include "engine/platform/canvas_space.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/horizontal_layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_shapes.h"

namespace engine {

KELTRONA_REGISTER_COMPONENT(Canvas, 0) { type.Field("sortOrder", &Canvas::sortOrder); }

namespace {

// A widget's sliders fill, then it takes its place in its parent's rectangle, then its rows arrange
// its children.
void LayOutWidget(RectTransform& rect, const WidgetParts& parts, const RectTransform& parentRect) {
  for (Slider* slider : parts.sliders) slider->ApplyFill();
  rect.LayOutIn(parentRect.Size(), parentRect.pivot, parentRect.CanvasPivot(), parentRect.CanvasScale());
  for (const HorizontalLayout* row : parts.rows) {
    if (row->Enabled()) row->Arrange();
  }
}

void LayOutTree(const Transform& parent, const RectTransform& parentRect, bool includeInactive) {
  for (Transform* child : parent.Children()) {
    SceneObject& object = child->Owner();
    if (!includeInactive && !object.ActiveSelf()) continue;
    RectTransform* rect = object.GetComponent<RectTransform>();
    if (!rect) continue;
    LayOutWidget(*rect, rect->Parts(), parentRect);
    LayOutTree(*child, *rect, includeInactive);
  }
}

void PaintParticles(const Canvas& canvas, const ParticleSystem& particles, UiPainter& painter, const Color& tint) {
  const std::shared_ptr<const Sprite>& round = RoundSprite();
  for (const Particle& p : particles.Particles()) {
    Color c = Multiply(p.color, tint);
    // Alpha falls with the life left: 0.5 remaining of 2 gives a quarter. The floor on
    // startLifetime avoids a division by zero.
    if (particles.fadeOut) c.a *= std::clamp(p.remainingLifetime / std::max(p.startLifetime, 1e-6f), 0.0f, 1.0f);
    const Vec2 at = canvas.WorldToCanvas(particles.WorldPosition(p));
    painter.Image(at - Vec2(p.size * 0.5f), Vec2(p.size), round, c);
  }
}

void PaintTree(const Canvas& canvas, const Transform& parent, const RectTransform& parentRect, UiPainter& painter,
               const Color& tint) {
  for (Transform* child : parent.Children()) {
    SceneObject& object = child->Owner();
    if (!object.ActiveSelf()) continue;
    RectTransform* rect = object.GetComponent<RectTransform>();
    if (!rect) continue;
    const WidgetParts& parts = rect->Parts();
    Color own = tint;
    for (Selectable* selectable : parts.selectables) {
      if (selectable->Enabled()) own = Multiply(own, selectable->Tint());
    }
    LayOutWidget(*rect, parts, parentRect);
    for (const WidgetParts::Painted& p : parts.painted) {
      if (p.graphic) {
        if (p.graphic->Enabled()) p.graphic->Paint(painter, *rect, own);
      } else if (p.particles->Enabled() && p.particles->canvasSpace) {
        PaintParticles(canvas, *p.particles, painter, own);
      }
    }
    PaintTree(canvas, *child, *rect, painter, own);
  }
}

void HitTree(const Transform& parent, const RectTransform& parentRect, Vec2 point, Graphic*& hit) {
  for (Transform* child : parent.Children()) {
    SceneObject& object = child->Owner();
    if (!object.ActiveSelf()) continue;
    RectTransform* rect = object.GetComponent<RectTransform>();
    if (!rect) continue;
    const WidgetParts& parts = rect->Parts();
    LayOutWidget(*rect, parts, parentRect);
    if (rect->ContainsCanvasPoint(point)) {
      for (Graphic* graphic : parts.graphics) {
        if (graphic->Enabled() && graphic->raycastTarget) hit = graphic;
      }
    }
    HitTree(*child, *rect, point, hit);
  }
}

}  // namespace

CanvasFit Canvas::Fit(Vec2 visible) {
  CanvasFit fit;
  fit.center = visible * 0.5f;
  // The smaller ratio keeps the whole reference visible: 1080 x 2400 gives min(1, 1.25) = 1,
  // centred at (540, 1200). The floor keeps FromPass from dividing by zero when the area is empty.
  fit.scale = std::max(std::min(visible.x / kReference.x, visible.y / kReference.y), 1e-6f);
  return fit;
}

RectTransform& Canvas::Rect() const {
  if (rect_) return *rect_;
  RectTransform* rect = GetComponent<RectTransform>();
  if (!rect) rect = &Owner().AddComponent<RectTransform>();
  // Kept as a plain pointer and not looked up again, so the RectTransform must stay as long as the
  // canvas is used.
  const_cast<Canvas*>(this)->rect_ = rect;
  return *rect;
}

Vec2 Canvas::WorldToCanvas(const Vec3& world) const { return Vec2(GetTransform().InverseTransformPoint(world)); }

void Canvas::LayOutAll() {
  RectTransform& root = Rect();
  root.LayOutAsRoot(kReference);
  LayOutTree(GetTransform(), root, true);
}

void Canvas::LayOutActive() {
  RectTransform& root = Rect();
  root.LayOutAsRoot(kReference);
  LayOutTree(GetTransform(), root, false);
}

void Canvas::Paint(UiPass& pass, const CanvasFit& fit) {
  RectTransform& root = Rect();
  root.LayOutAsRoot(kReference);
  UiPainter painter(pass, fit.center, fit.scale);
  // The canvas object's own graphics go first, behind the widgets, since PaintTree starts at its
  // children.
  for (const auto& c : Owner().Components()) {
    if (auto* graphic = dynamic_cast<Graphic*>(c.get()); graphic && graphic->Enabled()) graphic->Paint(painter, root, Color::White());
  }
  PaintTree(*this, GetTransform(), root, painter, Color::White());
}

Graphic* Canvas::HitTest(Vec2 point, Selectable** taker) {
  RectTransform& root = Rect();
  root.LayOutAsRoot(kReference);
  Graphic* hit = nullptr;
  HitTree(GetTransform(), root, point, hit);
  if (taker) {
    *taker = nullptr;
    // The press goes to the nearest selectable at or above the widget hit, if it takes presses.
    for (Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent()) {
      Selectable* found = nullptr;
      for (const auto& c : t->Owner().Components()) {
        if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->Enabled()) {
          found = s;
          break;
        }
      }
      // The first enabled selectable ends the climb even if it takes no presses, so a
      // non-interactable button inside a clickable panel blocks the panel.
      if (found) {
        if (found->IsInteractable()) *taker = found;
        break;
      }
      if (&t->Owner() == &Owner()) break;
    }
  }
  // Returned even when no selectable takes the press, so SelectableAt stops at this canvas and
  // those below get nothing.
  return hit;
}

void Canvas::OnCreate() {
  // Everything below is in place by now (a file's objects get their hooks after it is built), so the
  // creation hooks that follow, this canvas's widgets' and others', read laid-out positions.
  LayOutAll();
}

// AddCanvas reads sortOrder once to find the place, so a later change counts only when the canvas
// is listed again.
void Canvas::OnEnable() {
  EventSystem::Get().AddCanvas(*this);
  listed_ = true;
}

// Find, unlike Get, creates no event system during teardown, and listed_ spares OnDestroy a second
// removal.
void Canvas::OnDisable() {
  if (EventSystem* events = EventSystem::Find(); events && listed_) events->RemoveCanvas(*this);
  listed_ = false;
}

void Canvas::OnDestroy() {
  if (EventSystem* events = EventSystem::Find(); events && listed_) events->RemoveCanvas(*this);
  listed_ = false;
}

// Goes from world to screen pixels, to pass units, to canvas points. In a visible area of 1080 x
// 2400 the scale is 1, so pass point (640, 1400) less the centre (540, 1200) becomes (100, 200).
Vec3 WorldToCanvasPoint(const Camera& camera, const Canvas& canvas, const Vec3& world) {
  const Vec2 pixels = camera.PixelSize();
  const CanvasSpace space{pixels};
  const Vec3 screen = camera.WorldToScreenPoint(world);
  const Vec2 pass = space.FromScreen(Vec2(screen));
  // Every canvas is the same reference rectangle fitted the same way, so the canvas only names the
  // space; its own transform plays no part on the screen.
  (void)canvas;
  return Vec3(Canvas::Fit(space.Size()).FromPass(pass), 0.0f);
}

}  // namespace engine
