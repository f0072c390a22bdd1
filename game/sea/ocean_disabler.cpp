/*
 * Fades the sprite's alpha through one UpdatePhase handler: StartOceanHandler captures the start
 * and end, OceanHandler writes each step, and isTriggered refuses requests in between.
 */
#include "game/sea/ocean_disabler.h"

#include "engine/data/registry.h"
#include "game/flow/game_manager.h"

KELTRONA_REGISTER_COMPONENT(OceanDisabler, 0) { type.Field("oceanSprite", &OceanDisabler::oceanSprite); }

void OceanDisabler::OnFirstFrame() {
  // A fade left running by the last level must not block the first request of the next.
  GameManager::instance->OnLevelStart.Append(this, [this] { isTriggered = false; });
}

void OceanDisabler::OnFrame() {
  if (!UpdatePhase.Empty()) UpdatePhase.Raise();
}

void OceanDisabler::StartOceanHandler(bool oceanState, float oceanLerpTime) {
  if (isTriggered) return;
  fixedColor = oceanSprite->color;
  // A fresh handler keeps the progress of the previous fade out of this one.
  lerpHandler = Keltrona::Utility::LerpHandler();
  isTriggered = true;
  start = fixedColor.a;
  end = oceanState ? 1.0f : 0.0f;
  lerpTime = oceanLerpTime;
  UpdatePhase.Replace(this, &OceanDisabler::OceanHandler);
}

void OceanDisabler::OceanHandler() {
  // The value returned here is still written below when the callback has ended the fade.
  const float a = lerpHandler.SmoothLerp(start, end, lerpTime, [this] {
    isTriggered = false;
    UpdatePhase.Clear();
  });
  fixedColor.a = a;
  oceanSprite->color = fixedColor;
}
