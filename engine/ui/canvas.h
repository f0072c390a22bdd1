#pragma once
// Canvas: the root of a screen-space widget tree. Its rectangle is always the 1080 x 1920 reference
// (portrait), and canvas points are measured from its centre; the whole canvas is scaled to fit the
// window and centred, so on another aspect ratio the widgets keep their layout and the scene shows
// in the bars beside or above them. Canvases draw in sortOrder (then the order they were enabled)
// through the UI pass, after the scene; widgets draw in child order, later over earlier.

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Camera;
class RectTransform;
class UiPass;
class Selectable;
class Graphic;

// Where the reference rectangle sits in the UI pass's units (those of engine/platform/canvas_space.h).
struct CanvasFit {
  Vec2 center{540.0f, 960.0f};
  float scale = 1.0f;
  Vec2 ToPass(Vec2 canvasPoint) const { return center + canvasPoint * scale; }
  Vec2 FromPass(Vec2 passPoint) const { return (passPoint - center) / scale; }
};

class Canvas final : public Component {
 public:
  static constexpr Vec2 kReference{1080.0f, 1920.0f};

  int sortOrder = 0;

  // The letterboxed fit for a visible area of the UI pass (its size in pass units).
  static CanvasFit Fit(Vec2 visible);

  // The root rectangle (the RectTransform on the canvas's object, added when missing).
  RectTransform& Rect() const;
  // A world position in canvas points (through the canvas's own transform).
  Vec2 WorldToCanvas(const Vec3& world) const;

  // Lays out every widget below the canvas, active or not.
  void LayOutAll();
  // Lays out the active widgets (the event system does this at the start of every frame).
  void LayOutActive();
  // Lays out the active widgets and draws them.
  void Paint(UiPass& pass, const CanvasFit& fit);
  // Lays out the active widgets and returns the topmost raycast target under a canvas point (null
  // when none), with the selectable that would take a press there (null when none would).
  Graphic* HitTest(Vec2 canvasPoint, Selectable** taker);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  RectTransform* rect_ = nullptr;
  bool listed_ = false;
};

// A world position seen by a camera, as a point of the canvas (z = 0).
Vec3 WorldToCanvasPoint(const Camera& camera, const Canvas& canvas, const Vec3& world);

}  // namespace engine
