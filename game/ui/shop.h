#pragma once
// Shop: the hat shop on the menu canvas. A grid of hat buttons: an owned hat shows its picture and is
// worn with a tap, a locked one shows a lock. One button buys a random locked hat for 750 money,
// another plays a rewarded ad for 250; a full unlock meter grants a random locked hat for free
// (through the screen manager's unlock panel).
//
// Ownership lives in hatUnlockInfos, one flag per hat; hat 0 is always owned. A bought hat is owned,
// and saved, in the step that spends its money; the unlock panel only shows it. Each hat button is
// bound to its own index when the shop is made.

#include <cstdint>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/data/asset.h"
#include "game/ui/shop_item.h"

class Shop final : public engine::Component {
 public:
  static constexpr int32_t kHatPrice = 750;
  static constexpr int32_t kAdMoney = 250;
  static constexpr int kMaxHats = 32;
  // BUY's body while it cannot buy: a flat grey that reads as switched off beside the live buttons.
  static constexpr engine::Color kBuyUnavailable{0.6f, 0.64f, 0.7f, 1.0f};  // the packed flags of the save hold 32

  // Designer-set.
  engine::Ref<engine::Transform> shop;  // the tabs; tab 0's child 0 holds the hat buttons
  std::vector<engine::Asset<ShopItem>> hats;
  engine::Ref<engine::SceneObject> buyButton;  // made non-interactable while a purchase is on the panel

  // Ownership of each hat, by index; shared by every reader for as long as the game runs.
  static inline std::vector<bool> hatUnlockInfos;

  void OnCreate() override;
  void OnFirstFrame() override;

  int32_t InUseHatIndex() const { return _inUseHatIndex; }
  void SetInUseHatIndex(int32_t index) { _inUseHatIndex = index; }
  int HatCount() const { return static_cast<int>(_hatButtons.size()); }

  // BUY looks unavailable while `money` is below the price (a bought hat on the panel already fades
  // it); a press then does nothing, as before, and stays a press the trace records.
  void ShowBuyLook(int32_t money);
  bool BuyLooksAvailable() const { return _buyLooksAvailable; }

  void FillTheButtonSlots();
  void SetSelectedImage(int buttonIndex);
  // A tap on hat button `buttonIndex`: wears it when owned, then saves. An index outside the hats is
  // refused (an error naming it).
  void ShopButtonClick(int buttonIndex);
  void ShopUnlockRandomButton();
  void ShopWatchAdToGetMoney();
  void AddCoinRewardedButton();
  bool TryToFindRandomUnlockItem();
  void UnlockRandomNewItem(bool isPaid);
  void UnlockPanel_CollectButton();
  void UnlockPanel_WatchAdCollectButton();
  void RewardedCollectHatFunction();

  // The hat chosen by the last TryToFindRandomUnlockItem: tab 0 and its index, or -1 and -1.
  int UnlockItemListIndex() const { return _unlockItemListIndex; }
  int UnlockItemIndex() const { return _unlockItemIndex; }
  // A bought hat is on the unlock panel: no second purchase until it is collected.
  bool PurchasePending() const { return _purchasePending; }
  // The first-frame hook has restored the flags and the worn hat from the record.
  bool HasRestored() const { return _restored; }

 private:
  void DressDiver(int hatIndex);
  void Unlock(int hatIndex, bool paid);
  void SetBuyButtonLive(bool live);

  std::vector<engine::Ref<engine::SceneObject>> _shopTabs;
  std::vector<engine::Ref<engine::SceneObject>> _hatButtons;
  int _activeTabIndex = 0;
  int32_t _inUseHatIndex = 0;
  int _unlockItemListIndex = -1;
  int _unlockItemIndex = -1;
  bool _purchasePending = false;
  bool _restored = false;
  bool _buyLooksAvailable = true;
  engine::Color _buyColor;  // the designer's colour of BUY's body
};
