#include "engine/render/render_settings.h"

#include <algorithm>

#include "engine/data/registry.h"
#include "engine/render/render_system.h"

namespace engine {

KELTRONA_REGISTER_COMPONENT(RenderSettings, 0) {
  type.Field("sunDirection", &RenderSettings::sunDirection);
  type.Field("sunColor", &RenderSettings::sunColor);
  type.Field("skyColor", &RenderSettings::skyColor);
  type.Field("groundColor", &RenderSettings::groundColor);
  type.Field("fogColor", &RenderSettings::fogColor);
  type.Field("fogStart", &RenderSettings::fogStart);
  type.Field("fogEnd", &RenderSettings::fogEnd);
  type.Field("underwaterColor", &RenderSettings::underwaterColor);
  type.Field("underwaterFogStart", &RenderSettings::underwaterFogStart);
  type.Field("underwaterFogEnd", &RenderSettings::underwaterFogEnd);
  type.Field("waterLevel", &RenderSettings::waterLevel);
}

// Returns a snapshot, so later edits to the component don't reach an Environment already taken. A
// value added to both types needs a line here too, or the Environment keeps its default.
Environment RenderSettings::ToEnvironment() const {
  Environment e;
  e.sunDirection = sunDirection;
  e.sunColor = sunColor;
  e.skyColor = skyColor;
  e.groundColor = groundColor;
  e.fogColor = fogColor;
  e.fogStart = fogStart;
  e.fogEnd = fogEnd;
  e.underwaterColor = underwaterColor;
  e.underwaterFogStart = underwaterFogStart;
  e.underwaterFogEnd = underwaterFogEnd;
  e.waterLevel = waterLevel;
  return e;
}

float WaterHazePerUnit(const Environment& e) { return 1.0f / std::max(e.underwaterFogEnd - e.underwaterFogStart, 0.001f); }

float WaterHaze(const Environment& e, const Vec3& eye, const Vec3& point) {
  if (eye.y < e.waterLevel) return 0.0f;
  const float depth = e.waterLevel - point.y;
  // The part of the view from the eye to the point that lies in the water, by similar triangles.
  const float inWater = glm::length(point - eye) * depth / std::max(eye.y - point.y, 0.001f);
  return std::clamp((inWater + depth) * WaterHazePerUnit(e), 0.0f, 1.0f);
}

// CurrentEnvironment reads the first entry, so a second enabled RenderSettings has no effect until
// the first is delisted.
void RenderSettings::Enlist(RenderSystem& system) { system.settings.Add(this); }
void RenderSettings::Delist(RenderSystem& system) { system.settings.Remove(this); }

}  // namespace engine
