#pragma once
// The canvas: a portrait reference resolution of 1080 x 1920 units, scaled to the window. The scale
// matches width and height half-and-half (in log space), so any aspect keeps the layout's proportions
// and a 540 x 960 window shows the canvas at exactly half size.

#include "engine/core/math.h"

namespace engine {

inline constexpr Vec2 kCanvasReference{1080.0f, 1920.0f};

struct CanvasSpace {
  Vec2 windowSize{540.0f, 960.0f};  // window points (or pixels, for a pixel-space canvas)

  // Window points per canvas unit.
  float Scale() const;
  // The visible canvas in canvas units (the reference size when the aspect matches).
  Vec2 Size() const;
  // Window coordinates (top-left, y down) to canvas units (bottom-left, y up), and back.
  Vec2 FromWindow(Vec2 windowPoint) const;
  Vec2 ToWindow(Vec2 canvasPoint) const;
  // Screen points (bottom-left, y up, as cameras give them) to canvas units; windowSize must then be
  // the screen's size in the same pixels (the render viewport).
  Vec2 FromScreen(Vec2 screenPoint) const { return screenPoint / Scale(); }
};

}  // namespace engine
