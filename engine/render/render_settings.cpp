#include "engine/render/render_settings.h"

#include "engine/render/render_system.h"

namespace engine {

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

void RenderSettings::Enlist(RenderSystem& system) { system.settings.Add(this); }
void RenderSettings::Delist(RenderSystem& system) { system.settings.Remove(this); }

}  // namespace engine
