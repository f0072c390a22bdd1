// Designer rule for the sea surface, run by `keltrona check`: in a scene that plays levels, the
// surface sprite starts fully shown. A zone's fade-in ends at opacity 1 and every level brings the
// surface back before its end, so a surface that started fainter would come back from the first
// level on unlike the first menu. (A scene without levels never fades it.)

#include <cstdio>

#include "engine/data/checks.h"
#include "engine/render/sprite_renderer.h"
#include "game/flow/level_handler.h"
#include "game/sea/ocean_disabler.h"

namespace {

void CheckOceanSurface(const engine::CheckedFile& file, engine::CheckReport& report) {
  bool playsLevels = false;
  for (engine::SceneObject* root : file.Roots()) playsLevels |= root->GetComponentInChildren<LevelHandler>(true) != nullptr;
  if (!playsLevels) return;
  for (engine::SceneObject* root : file.Roots()) {
    for (const OceanDisabler* fader : root->GetComponentsInChildren<OceanDisabler>(true)) {
      const engine::SpriteRenderer* surface = fader->oceanSprite.Get();
      if (!surface || surface->color.a == 1.0f) continue;
      char alpha[32];
      std::snprintf(alpha, sizeof alpha, "%g", static_cast<double>(surface->color.a));
      report.Error(file, surface->Owner(), "SpriteRenderer.color",
                   std::string("the sea surface starts at opacity ") + alpha +
                       ", but a fade-in brings it back at 1: start it at 1 (its colour's fourth value)");
    }
  }
}
KELTRONA_REGISTER_CHECK(CheckOceanSurface);

}  // namespace
