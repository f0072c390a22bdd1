/*
 * Finds the gun afresh on each call through the game manager, so a changed player is picked up at
 * once. Current returns null at the first missing link; Require throws instead.
 */
#include "game/diver/harpoon_gun.h"

#include <stdexcept>
#include <string>

#include "engine/core/scene_object.h"
#include "game/flow/game_manager.h"

HarpoonGun* HarpoonGun::Current() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return nullptr;
  engine::SceneObject* player = gm->Player().Get();
  if (!player) return nullptr;
  return player->GetComponent<HarpoonGun>();
}

HarpoonGun& HarpoonGun::Require(const char* who) {
  HarpoonGun* gun = Current();
  if (!gun) throw std::runtime_error(std::string(who) + ": no diver with a harpoon gun is registered with the game manager");
  return *gun;
}
