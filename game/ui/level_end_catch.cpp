#include "game/ui/level_end_catch.h"

#include "game/diver/player_movement.h"
#include "game/flow/game_manager.h"
#include "game/sea/collecter_basket.h"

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

void ReleaseCaughtItems() {
  if (CollecterBasket* basket = DiverBasket()) basket->ReleaseItemsFromBasket();
}
