/*
 * A plain colour value with a few constants, conversion to a vector and a clamped blend; the
 * constructors do not limit channels to the range.
 */
#pragma once
// Colour: linear RGBA, each channel 0..1.

#include "engine/core/math.h"

namespace engine {

struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
  Vec4 ToVec4() const { return Vec4(r, g, b, a); }
  bool operator==(const Color&) const = default;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// Blends alpha like the other channels: from 0 to 1 at t = 0.25 gives 0.25, and t = 3 gives b.
inline Color Lerp(const Color& a, const Color& b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace engine
