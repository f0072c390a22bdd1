/*
 * Exposes the scene's light and fog values as scene fields and packs them into the plain
 * Environment that RenderSystem::CurrentEnvironment hands out.
 */
#include "engine/render/render_settings.h"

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

// CurrentEnvironment reads the first entry, so a second enabled RenderSettings has no effect until
// the first is delisted.
void RenderSettings::Enlist(RenderSystem& system) { system.settings.Add(this); }
void RenderSettings::Delist(RenderSystem& system) { system.settings.Remove(this); }

}  // namespace engine
