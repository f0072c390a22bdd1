#include "game/feedback/level_end_light.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/data/registry.h"
#include "engine/render/render_settings.h"

KELTRONA_REGISTER_COMPONENT(LevelEndLight, 0) {
  type.Field("sunDirection", &LevelEndLight::sunDirection);
  type.Field("waterFogStart", &LevelEndLight::waterFogStart);
  type.Field("waterFogEnd", &LevelEndLight::waterFogEnd);
  type.Check([](const LevelEndLight& light, engine::ComponentIssues& issues) {
    if (glm::length(light.sunDirection) < 1e-3f) issues.Add("sunDirection", "must not be zero");
    if (light.waterFogStart >= light.waterFogEnd) issues.Add("waterFogStart", "must be less than waterFogEnd");
  });
}

void LevelEndLight::OnEnable() {
  auto* settings = GetScene().FindObjectOfType<engine::RenderSettings>();
  if (!settings) return;
  _sunBefore = settings->sunDirection;
  _fogStartBefore = settings->underwaterFogStart;
  _fogEndBefore = settings->underwaterFogEnd;
  _sunSet = glm::normalize(sunDirection);
  _fogStartSet = std::max(_fogStartBefore, waterFogStart);
  _fogEndSet = std::max(_fogEndBefore, waterFogEnd);
  settings->sunDirection = _sunSet;
  settings->underwaterFogStart = _fogStartSet;
  settings->underwaterFogEnd = _fogEndSet;
  _on = true;
}

void LevelEndLight::OnDisable() {
  if (!_on) return;
  _on = false;
  auto* settings = GetScene().FindObjectOfType<engine::RenderSettings>();
  if (!settings) return;
  if (settings->sunDirection == _sunSet) settings->sunDirection = _sunBefore;
  if (settings->underwaterFogStart == _fogStartSet) settings->underwaterFogStart = _fogStartBefore;
  if (settings->underwaterFogEnd == _fogEndSet) settings->underwaterFogEnd = _fogEndBefore;
}
