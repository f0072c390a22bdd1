#include "game/flow/level_look.h"

#include "engine/core/scene.h"
#include "engine/data/registry.h"
#include "engine/render/render_settings.h"
#include "engine/render/sprite_renderer.h"
#include "game/sea/ocean_disabler.h"

KELTRONA_REGISTER_COMPONENT(LevelLook, 0) {
  type.Field("sky", &LevelLook::sky);
  type.Field("skyLight", &LevelLook::skyLight);
  type.Field("sunColor", &LevelLook::sunColor);
  type.Field("fogStart", &LevelLook::fogStart).AtLeast(0);
  type.Field("fogEnd", &LevelLook::fogEnd).Above(0);
  type.Field("water", &LevelLook::water);
  type.Field("surface", &LevelLook::surface);
  type.Field("waterFogStart", &LevelLook::waterFogStart).AtLeast(0);
  type.Field("waterFogEnd", &LevelLook::waterFogEnd).Above(0);
  type.Field("sand", &LevelLook::sand);
  type.Field("seaBed", &LevelLook::seaBed);
  type.Field("waveHeight", &LevelLook::waveHeight).AtLeast(0);
  type.Field("waveLength", &LevelLook::waveLength).Above(0);
  type.Field("waveSpeed", &LevelLook::waveSpeed).AtLeast(0);
  type.Field("waveShade", &LevelLook::waveShade).Range(0.0, 1.0);
  type.Field("waveCells", &LevelLook::waveCells).Range(1, 128);
  // Colours are kept to 0..1 by the loader itself.
  type.Check([](const LevelLook& look, engine::ComponentIssues& issues) {
    if (look.fogStart >= look.fogEnd) issues.Add("fogStart", "must be less than fogEnd");
    if (look.waterFogStart >= look.waterFogEnd) issues.Add("waterFogStart", "must be less than waterFogEnd");
  });
}

void LevelLook::OnEnable() { Apply(); }

void LevelLook::Apply() {
  if (auto* settings = GetScene().FindObjectOfType<engine::RenderSettings>()) {
    settings->fogColor = sky;
    settings->skyColor = skyLight;
    settings->sunColor = sunColor;
    settings->fogStart = fogStart;
    settings->fogEnd = fogEnd;
    settings->underwaterColor = water;
    settings->underwaterFogStart = waterFogStart;
    settings->underwaterFogEnd = waterFogEnd;
  }
  // The surface's opacity belongs to its fades (a level may start with it faded): only its colour changes.
  if (const auto* fader = GetScene().FindObjectOfType<OceanDisabler>(true)) {
    if (engine::SpriteRenderer* sea = fader->oceanSprite.Get()) {
      sea->color = engine::Color(surface.r, surface.g, surface.b, sea->color.a);
      sea->waveHeight = waveHeight;
      sea->waveLength = waveLength;
      sea->waveSpeed = waveSpeed;
      sea->waveShade = waveShade;
      sea->waveCells = waveCells;
    }
  }
  for (const engine::Ref<engine::MeshRenderer>& bed : seaBed) {
    if (engine::MeshRenderer* r = bed.Get()) r->color = sand;
  }
}
