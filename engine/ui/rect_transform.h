#pragma once
// RectTransform: the rectangle of a widget on a canvas, in canvas units (the canvas is 1080 x 1920
// units whatever the window; see Canvas).
//
// The rectangle is laid out in its parent's: its anchors are two points of the parent's rectangle
// (0..1 of its size); when they differ the widget stretches with the parent, its size being the
// anchors' distance plus sizeDelta. The pivot (0..1 of the widget's own size) is the point that sits
// anchoredPosition away from the anchors' point (taken between them at the pivot's share).
//
// The object's Transform local position is the pivot relative to the parent's pivot, in canvas units,
// so code may move widgets through either: a change of the local position made by code carries into
// anchoredPosition at the next layout. Layout runs every frame for active widgets (before the
// pointer hit test and before drawing), and for the whole tree when a canvas is created.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Graphic;
class HorizontalLayout;
class ParticleSystem;
class Selectable;
class Slider;

// The components of a widget's object that the canvas's passes act on, in the object's order.
struct WidgetParts {
  std::vector<Slider*> sliders;
  std::vector<const HorizontalLayout*> rows;
  std::vector<Selectable*> selectables;
  struct Painted {
    Graphic* graphic = nullptr;           // drawn by the widget, or
    ParticleSystem* particles = nullptr;  // particles in canvas space
  };
  std::vector<Painted> painted;
  std::vector<Graphic*> graphics;  // every Graphic (for the hit test)
};

class RectTransform final : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100.0f, 100.0f};
  Vec2 anchoredPosition{0.0f};

  // Sets anchoredPosition and moves the Transform to match at once.
  void SetAnchoredPosition(Vec2 position);
  void SetSizeDelta(Vec2 size);

  // The laid-out size in canvas units (before the scale of this object and its parents).
  Vec2 Size() const { return size_; }
  // The rectangle in the object's own space: the pivot is the origin.
  Vec2 LocalMin() const { return -size_ * pivot; }
  // The rectangle on the canvas (canvas units, origin at the canvas's centre), scale included.
  Vec2 CanvasMin() const { return canvasPivot_ + canvasScale_ * LocalMin(); }
  Vec2 CanvasSize() const { return size_ * canvasScale_; }
  Vec2 CanvasPivot() const { return canvasPivot_; }
  Vec2 CanvasScale() const { return canvasScale_; }
  bool ContainsCanvasPoint(Vec2 canvasPoint) const;

  // Lays out this widget and its ancestors now, from the canvas down, so its Size and its Transform
  // are current (for code that reads them before the first frame).
  void LayOut();

  // Layout from a parent's size, pivot and place on the canvas; the canvas does this top-down.
  void LayOutIn(Vec2 parentSize, Vec2 parentPivot, Vec2 parentCanvasPivot, Vec2 parentCanvasScale);
  // The root rectangle of a canvas: a fixed size around the canvas's centre.
  void LayOutAsRoot(Vec2 size);

  void OnCreate() override;

  // The object's parts, looked up again only after its components change: the canvas lays out,
  // draws and hit-tests every active widget every frame.
  const WidgetParts& Parts() const;

 private:
  mutable WidgetParts parts_;
  mutable uint32_t partsVersion_ = UINT32_MAX;
  Vec2 size_{0.0f};
  Vec2 canvasPivot_{0.0f};
  Vec2 canvasScale_{1.0f};
  Vec2 written_{0.0f};  // the local position the last layout gave the Transform
  bool laidOut_ = false;
};

}  // namespace engine
