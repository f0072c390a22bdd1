/*
 * Maps between window and canvas coordinates with one scale, the geometric mean of the width and
 * height ratios.
 */
#include "engine/platform/canvas_space.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasSpace::Scale() const {
  const float w = std::max(windowSize.x, 1.0f) / kCanvasReference.x;
  const float h = std::max(windowSize.y, 1.0f) / kCanvasReference.y;
  // A 540 x 3840 window gives 0.5 and 2, so the scale is 1 and Size() is 540 x 3840.
  return std::sqrt(w * h);
}

Vec2 CanvasSpace::Size() const { return Vec2(std::max(windowSize.x, 1.0f), std::max(windowSize.y, 1.0f)) / Scale(); }

Vec2 CanvasSpace::FromWindow(Vec2 p) const {
  const float s = Scale();
  return Vec2(p.x / s, (windowSize.y - p.y) / s);
}

Vec2 CanvasSpace::ToWindow(Vec2 c) const {
  const float s = Scale();
  return Vec2(c.x * s, windowSize.y - c.y * s);
}

}  // namespace engine
