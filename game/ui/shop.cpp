#include "game/ui/shop.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/data/registry.h"
#include "engine/render/mesh_filter.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "game/diver/player_movement.h"
#include "game/flow/execution_order.h"
#include "game/flow/game_manager.h"
#include "game/save/binary_formatter_extensions.h"
#include "game/save/progress_counters.h"
#include "game/services/ad_manager.h"
#include "game/services/trace.h"
#include "game/ui/ui_manager.h"

KELTRONA_REGISTER_COMPONENT(Shop, ExecutionOrder::kDefault) {
  type.Field("shop", &Shop::shop);
  type.Field("hats", &Shop::hats);
  type.Field("buyButton", &Shop::buyButton);
  type.Operation("FillTheButtonSlots", &Shop::FillTheButtonSlots);
  type.Operation("ShopUnlockRandomButton", &Shop::ShopUnlockRandomButton);
  type.Operation("ShopWatchAdToGetMoney", &Shop::ShopWatchAdToGetMoney);
  type.Operation("AddCoinRewardedButton", &Shop::AddCoinRewardedButton);
  type.Operation("UnlockPanel_CollectButton", &Shop::UnlockPanel_CollectButton);
  type.Operation("UnlockPanel_WatchAdCollectButton", &Shop::UnlockPanel_WatchAdCollectButton);
  type.Operation("RewardedCollectHatFunction", &Shop::RewardedCollectHatFunction);
}

namespace {

engine::SceneObject& Child(engine::SceneObject& button, size_t child) {
  const auto& children = button.GetTransform().Children();
  if (child >= children.size()) {
    throw std::runtime_error(button.Path() + ": a hat button needs a frame (child 0), a picture (child 1) and a lock (child 2)");
  }
  return children[child]->Owner();
}

void SetActive(engine::SceneObject& button, size_t child, bool active) { Child(button, child).SetActive(active); }

}  // namespace

void Shop::OnCreate() {
  _shopTabs.clear();
  _hatButtons.clear();
  if (!shop) throw std::runtime_error(Owner().Path() + ": Shop.shop is not set");
  for (engine::Transform* tab : shop->Children()) _shopTabs.push_back(&tab->Owner());
  if (!_shopTabs.empty()) {
    engine::SceneObject& first = *_shopTabs.front();
    if (first.GetTransform().Children().empty()) throw std::runtime_error(first.Path() + ": the hats tab needs its button container as child 0");
    for (engine::Transform* button : first.GetTransform().Children()[0]->Children()) _hatButtons.push_back(&button->Owner());
  }
  if (_hatButtons.empty() || static_cast<int>(_hatButtons.size()) > kMaxHats) {
    throw std::runtime_error(Owner().Path() + ": the shop has " + std::to_string(_hatButtons.size()) + " hat buttons; 1 to " +
                             std::to_string(kMaxHats) + " are allowed");
  }
  if (hats.size() < _hatButtons.size()) {
    throw std::runtime_error(Owner().Path() + ": Shop.hats lists " + std::to_string(hats.size()) + " hats for " +
                             std::to_string(_hatButtons.size()) + " buttons");
  }
  // Each button is bound to its index: what a tap means never depends on a name or on what was
  // selected before.
  for (size_t j = 0; j < _hatButtons.size(); ++j) {
    engine::Button* button = _hatButtons[j]->GetComponent<engine::Button>();
    if (!button) throw std::runtime_error(_hatButtons[j]->Path() + ": a hat button needs a Button");
    const int index = static_cast<int>(j);
    button->OnClick.Append(this, [this, index] { ShopButtonClick(index); });
  }
  _activeTabIndex = 0;
  if (engine::Image* body = buyButton ? buyButton->GetComponent<engine::Image>() : nullptr) _buyColor = body->color;
}

void Shop::ShowBuyLook(int32_t money) {
  _buyLooksAvailable = money >= kHatPrice;
  if (engine::Image* body = buyButton ? buyButton->GetComponent<engine::Image>() : nullptr) {
    body->color = _buyLooksAvailable ? _buyColor : kBuyUnavailable;
  }
}

void Shop::OnFirstFrame() {
  const SaveData& save = *GameManager::instance->saveData;
  const size_t count = _hatButtons.size();
  // The stored flags, at most one per hat: flags of hats no longer in the game are dropped rather
  // than let the restore fail and the next save write every hat as locked.
  hatUnlockInfos.assign(count, false);
  const std::vector<bool> stored = Keltrona::SaveLoad::BinaryFormatterExtensions::ToBooleanArray(save.unlockHatInfos);
  for (size_t i = 0; i < std::min(count, stored.size()); ++i) hatUnlockInfos[i] = stored[i];
  hatUnlockInfos[0] = true;
  _inUseHatIndex = save.inUseHatIndex;
  if (_inUseHatIndex < 0 || _inUseHatIndex >= static_cast<int32_t>(count)) {
    engine::Log("the saved hat " + std::to_string(_inUseHatIndex) + " is not one of the " + std::to_string(count) +
                " hats; the diver wears hat 0");
    _inUseHatIndex = 0;
  }
  _restored = true;
  DressDiver(_inUseHatIndex);
  FillTheButtonSlots();
  SetSelectedImage(_inUseHatIndex);
}

void Shop::DressDiver(int hatIndex) {
  PlayerMovement* diver = GameManager::instance->PlayerScript().Get();
  if (!diver || !diver->_hatMesh) return;
  diver->_hatMesh->asset = hats[static_cast<size_t>(hatIndex)]->itemMesh;
}

void Shop::FillTheButtonSlots() {
  for (size_t j = 0; j < _hatButtons.size(); ++j) {
    engine::SceneObject& button = *_hatButtons[j];
    if (engine::Image* picture = Child(button, 1).GetComponent<engine::Image>()) picture->sprite = hats[j]->itemImage;
    const bool owned = hatUnlockInfos[j];
    SetActive(button, 1, owned);
    SetActive(button, 2, !owned);
  }
}

void Shop::SetSelectedImage(int buttonIndex) {
  if (_activeTabIndex != 0) return;
  SetActive(*_hatButtons.at(static_cast<size_t>(buttonIndex)), 0, true);
  if (buttonIndex != _inUseHatIndex) SetActive(*_hatButtons.at(static_cast<size_t>(_inUseHatIndex)), 0, false);
  _inUseHatIndex = buttonIndex;
}

void Shop::ShopButtonClick(int buttonIndex) {
  if (buttonIndex < 0 || buttonIndex >= HatCount()) {
    throw std::out_of_range("Shop.ShopButtonClick: hat " + std::to_string(buttonIndex) + " is not one of the " +
                            std::to_string(HatCount()) + " hats");
  }
  if (_activeTabIndex == 0 && hatUnlockInfos[static_cast<size_t>(buttonIndex)]) {
    DressDiver(buttonIndex);
    SetSelectedImage(buttonIndex);
    if (game::Trace::On()) game::Trace::Event("hat_worn", {{"index", buttonIndex}});
  }
  GameManager::instance->Save();
}

bool Shop::TryToFindRandomUnlockItem() {
  std::vector<int> locked;
  for (size_t i = 0; i < hatUnlockInfos.size(); ++i) {
    if (!hatUnlockInfos[i]) locked.push_back(static_cast<int>(i));
  }
  if (locked.empty()) {
    _unlockItemListIndex = -1;
    _unlockItemIndex = -1;
    return false;
  }
  // Seeded from the game's millisecond clock, not the shared generator that the level pick seeds,
  // so the choice does not repeat with the level (and a headless run still repeats exactly).
  engine::TickRandom random(static_cast<int>(std::llround(engine::Time::UnscaledNow() * 1000.0)));
  const int r = random.Next(static_cast<int>(locked.size()));
  engine::Log(std::to_string(r));
  _unlockItemListIndex = 0;
  _unlockItemIndex = locked[static_cast<size_t>(r)];
  return true;
}

void Shop::UnlockRandomNewItem(bool isPaid) {
  if (_unlockItemListIndex != 0) return;
  UIManager::instance->SetUnlockedPanel(hats[static_cast<size_t>(_unlockItemIndex)]->itemImage, isPaid);
}

void Shop::Unlock(int hatIndex, bool paid) {
  hatUnlockInfos[static_cast<size_t>(hatIndex)] = true;
  if (game::Trace::On()) game::Trace::Event("hat_unlocked", {{"index", hatIndex}, {"paid", paid}});
}

void Shop::SetBuyButtonLive(bool live) {
  if (engine::SceneObject* button = buyButton.Get()) {
    if (auto* widget = button->GetComponent<engine::Selectable>()) widget->SetInteractable(live);
  }
}

void Shop::ShopUnlockRandomButton() {
  // The hat on the panel is already paid for; a second press must not draw and spend again.
  if (_purchasePending) return;
  UIManager& ui = *UIManager::instance;
  if (ui.CurrentMoney() < kHatPrice || !TryToFindRandomUnlockItem()) return;
  const int hat = _unlockItemIndex;
  _purchasePending = true;
  SetBuyButtonLive(false);
  UnlockRandomNewItem(true);
  // The money and the hat change hands in one step and one save, so a quit before the collect
  // press loses neither.
  ui.SetCurrentMoney(ui.CurrentMoney() - kHatPrice);
  Unlock(hat, true);
  if (game::Trace::On()) game::Trace::Event("hat_bought", {{"index", hat}});
  GameManager::instance->Save();
  FillTheButtonSlots();
}

void Shop::UnlockPanel_CollectButton() {
  if (_unlockItemListIndex == 0) {
    _purchasePending = false;
    SetBuyButtonLive(true);
    UIManager::instance->UnlockPanelNoThanksButton(true);
  }
  FillTheButtonSlots();
}

void Shop::ShopWatchAdToGetMoney() {
  if (AdManager* ads = AdManager::instance.Get()) ads->ShowRewardedAddCoinAd();
}

void Shop::AddCoinRewardedButton() {
  UIManager& ui = *UIManager::instance;
  ui.SetCurrentMoney(Keltrona::SaveLoad::AddToCounter(ui.CurrentMoney(), kAdMoney));
  // Saved now: the reward must not wait for some later save to reach the file.
  GameManager::instance->Save();
}

void Shop::UnlockPanel_WatchAdCollectButton() {
  if (AdManager* ads = AdManager::instance.Get()) ads->ShowRewardedCollectHatAd();
}

void Shop::RewardedCollectHatFunction() {
  // Only while the free hat's panel is open: a reward that comes after the panel was declined, or
  // with no hat offered, gives nothing.
  UIManager& ui = *UIManager::instance;
  if (_unlockItemListIndex == 0 && !_purchasePending && ui.FreeHatOffered()) {
    Unlock(_unlockItemIndex, false);
    ui.UnlockPanelNoThanksButton(false);
  }
  FillTheButtonSlots();
}
