#pragma once
// RenderSettings: the scene's light and air (or water). One per scene; without one the defaults
// below apply. Above the water level the sky colour fills the background and distant things fade
// into fogColor; once the camera is below it, everything fades into underwaterColor, sooner. Seen
// from above, what lies under the surface is veiled by the water too (WaterHaze).

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/render_component.h"

namespace engine {

struct Environment {
  Vec3 sunDirection{0.35f, -1.0f, 0.45f};  // the way the sunlight travels
  Color sunColor{0.72f, 0.70f, 0.64f, 1.0f};
  Color skyColor{0.46f, 0.52f, 0.58f, 1.0f};     // ambient light from above
  Color groundColor{0.22f, 0.22f, 0.24f, 1.0f};  // ambient light from below
  Color fogColor{0.66f, 0.84f, 0.95f, 1.0f};
  float fogStart = 30.0f;
  float fogEnd = 160.0f;
  Color underwaterColor{0.05f, 0.36f, 0.50f, 1.0f};
  float underwaterFogStart = 2.0f;
  float underwaterFogEnd = 45.0f;
  float waterLevel = 0.0f;
};

// How far a point under the surface seen from an eye above it has faded into underwaterColor, 0..1.
// The light crosses the water down to the point and back up the view, and is gone into the water's
// colour over the underwater fog's length of that way. 0 above the surface, and for an eye under water, which
// the underwater fog covers. The lit shader works the same out per corner from WaterHazePerUnit.
float WaterHaze(const Environment& e, const Vec3& eye, const Vec3& point);
// The share of haze per unit of that way through the water.
float WaterHazePerUnit(const Environment& e);

// The same values as scene fields, one by one, so a scene file can set each.
class RenderSettings final : public RenderComponent {
 public:
  Vec3 sunDirection = Environment{}.sunDirection;
  Color sunColor = Environment{}.sunColor;
  Color skyColor = Environment{}.skyColor;
  Color groundColor = Environment{}.groundColor;
  Color fogColor = Environment{}.fogColor;
  float fogStart = Environment{}.fogStart;
  float fogEnd = Environment{}.fogEnd;
  Color underwaterColor = Environment{}.underwaterColor;
  float underwaterFogStart = Environment{}.underwaterFogStart;
  float underwaterFogEnd = Environment{}.underwaterFogEnd;
  float waterLevel = Environment{}.waterLevel;

  Environment ToEnvironment() const;

 protected:
  void Enlist(RenderSystem& system) override;
  void Delist(RenderSystem& system) override;
};

}  // namespace engine
