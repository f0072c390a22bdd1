#include "game/ui/level_end_catch.h"

#include "game/diver/player_movement.h"
#include "game/flow/game_manager.h"
#include "game/sea/collecter_basket.h"
#include "game/sea/diamond.h"

namespace {
CollecterBasket* DiverBasket() {
  const GameManager* game = GameManager::instance.Get();
  const PlayerMovement* diver = game ? game->PlayerScript().Get() : nullptr;
  return diver ? diver->Basket() : nullptr;
}
}  // namespace

// Every entry of the basket's list, items still on their way to it included.
int CaughtItemCount() {
  const CollecterBasket* basket = DiverBasket();
  return basket ? static_cast<int>(basket->CollectedItems().size()) : 0;
}

CaughtKinds CaughtItemKinds() {
  CaughtKinds kinds;
  const CollecterBasket* basket = DiverBasket();
  if (!basket) return kinds;
  for (const engine::Ref<ShootableBase>& item : basket->CollectedItems()) {
    const ShootableBase* caught = item.Get();
    if (!caught) continue;
    if (dynamic_cast<const Diamond*>(caught)) {
      ++kinds.gems;
    } else {
      ++kinds.fish;
    }
  }
  return kinds;
}

void ReleaseCaughtItems() {
  if (CollecterBasket* basket = DiverBasket()) basket->ReleaseItemsFromBasket();
}
