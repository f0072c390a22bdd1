/*
 * Looks up what a catch needs from the managers' instance references, afresh at each call. The
 * diver, its holder and its basket are required and throw when absent, while goals and sounds are
 * skipped without a word. FishCatcher and Basket both go through Diver, so an absent diver is the
 * first thing reported.
 */
#include "game/sea/catch_links.h"

#include <stdexcept>

#include "engine/core/scene_object.h"
#include "game/diver/player_movement.h"
#include "game/flow/game_manager.h"
#include "game/sea/collecter_basket.h"
#include "game/services/audio_manager.h"
#include "game/ui/level_need_tracker.h"
#include "game/ui/ui_manager.h"

namespace catch_links {
namespace {

// Being noreturn lets the functions below end on this call without returning a reference.
[[noreturn]] void Missing(const engine::Component& who, const std::string& what) {
  throw std::runtime_error(who.TypeName() + " on " + who.Owner().Path() + ": " + what);
}

// Null both without a UIManager and when its levelNeeds is unset; callers treat the two alike.
LevelNeedTracker* Needs() {
  const UIManager* ui = UIManager::instance.Get();
  return ui ? ui->levelNeeds.Get() : nullptr;
}

}  // namespace

PlayerMovement& Diver(const engine::Component& who) {
  const GameManager* gm = GameManager::instance.Get();
  PlayerMovement* diver = gm ? gm->PlayerScript().Get() : nullptr;
  if (!diver) Missing(who, "a catch needs the diver (the game manager has no PlayerScript)");
  return *diver;
}

engine::Transform& FishCatcher(const engine::Component& who) {
  PlayerMovement& diver = Diver(who);
  if (engine::Transform* holder = diver.fishCatcher.Get()) return *holder;
  Missing(who, "the diver " + diver.Owner().Path() + " has no fishCatcher to hang the catch on");
}

// Works only after the diver's reset, which is when the basket is found.
CollecterBasket& Basket(const engine::Component& who) {
  PlayerMovement& diver = Diver(who);
  if (CollecterBasket* basket = diver.Basket()) return *basket;
  Missing(who, "the diver " + diver.Owner().Path() + " has no CollecterBasket (it is found at the diver's reset)");
}

void AddFishToNeeds() {
  if (LevelNeedTracker* needs = Needs()) needs->AddFishToNeeds();
}

void AddGemToNeeds() {
  if (LevelNeedTracker* needs = Needs()) needs->AddGemToNeeds();
}

void PlayWeaponHitSound() {
  if (AudioManager* audio = AudioManager::instance.Get()) audio->Play_WeaponHitSound();
}

void PlayCollectSound() {
  if (AudioManager* audio = AudioManager::instance.Get()) audio->Play_CollectSound();
}

}  // namespace catch_links
