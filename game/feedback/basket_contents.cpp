#include "game/feedback/basket_contents.h"

#include <stdexcept>

#include "engine/data/registry.h"
#include "game/sea/collecter_basket.h"

KELTRONA_REGISTER_COMPONENT(BasketContents, 0) {
  type.Field("contents", &BasketContents::contents);
}

void BasketContents::OnFirstFrame() {
  _basket = GetComponent<CollecterBasket>();
  if (!_basket) throw std::runtime_error(Owner().Path() + ": BasketContents sits beside a CollecterBasket");
  if (!contents) throw std::runtime_error(Owner().Path() + ": BasketContents.contents is not set");
}

void BasketContents::OnFrame() {
  const CollecterBasket* held = _basket;
  engine::SceneObject* shown = contents.Get();
  if (!held || !shown) return;
  const bool full = held->ItemsInBasket() > 0;
  if (shown->ActiveSelf() != full) shown->SetActive(full);
}

bool BasketContents::Showing() const {
  const engine::SceneObject* shown = contents.Get();
  return shown && shown->ActiveSelf();
}
