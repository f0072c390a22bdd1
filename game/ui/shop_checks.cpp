// Designer rules of the hat shop, the level-end screens and the ad placements, run by `keltrona
// check`: 1 to 32 hat buttons, each laid out as a frame, a picture and a lock, a hat for every
// button; the screen manager's level-end fields set; five ad-unit identifiers and test-ad settings
// in range.

#include <string>

#include "engine/data/checks.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/services/ad_manager.h"
#include "game/ui/shop.h"
#include "game/ui/ui_manager.h"

namespace {

// Walks Shop.shop to its first tab, to that tab's child 0, whose children are the hat buttons,
// then to the hats list. It returns early where a missing link would leave nothing to index; after
// that each rule reports separately and the walk goes on, so one run can list several faults.
void CheckShop(const engine::CheckedFile& file, engine::CheckReport& report, const Shop& shop) {
  const engine::SceneObject& owner = shop.Owner();
  const engine::Transform* tabs = shop.shop.Get();
  if (!tabs) {
    report.Error(file, owner, "Shop.shop", "is not set");
    return;
  }
  // Both child counts must be tested before the double GetChild(0) below, which takes the first
  // tab and then its button holder.
  if (tabs->ChildCount() == 0 || tabs->GetChild(0).ChildCount() == 0) {
    report.Error(file, owner, "Shop.shop", tabs->Owner().Path() + " needs a tab whose child 0 holds the hat buttons");
    return;
  }
  const engine::Transform& buttons = tabs->GetChild(0).GetChild(0);
  const size_t count = buttons.ChildCount();
  // The holder may exist and still be empty, so zero is tested here too. The loops below run
  // whatever the outcome.
  if (count < 1 || count > static_cast<size_t>(Shop::kMaxHats)) {
    report.Error(file, owner, "Shop.shop", std::to_string(count) + " hat buttons; 1 to 32 fit the save");
  }
  // Surplus hats pass: 5 hats for 4 buttons is accepted, 3 hats for 4 buttons is an error.
  if (shop.hats.size() < count) {
    report.Error(file, owner, "Shop.hats", "lists " + std::to_string(shop.hats.size()) + " hats for " + std::to_string(count) + " buttons");
  }
  // Errors in this loop name the button's own object instead of the shop, so the report leads to
  // the widget to edit.
  for (size_t j = 0; j < count; ++j) {
    const engine::SceneObject& button = buttons.GetChild(j).Owner();
    if (!button.GetComponent<engine::Button>()) report.Error(file, button, "Button", "a hat button needs a Button");
    // The count is tested first because the else branch reads child 1. A button with 2 children
    // therefore gets the layout error alone, and its picture is not looked at.
    if (button.GetTransform().ChildCount() < 3) {
      report.Error(file, button, "children", "a hat button needs a frame, a picture and a lock (children 0, 1, 2)");
    } else if (!button.GetTransform().GetChild(1).Owner().GetComponent<engine::Image>()) {
      report.Error(file, button, "children", "child 1 of a hat button shows the picture: it needs an Image");
    }
  }
  // Starts at 1 to skip the tab checked above. Further tabs may exist as long as they have no
  // children or their child 0 is empty.
  for (size_t i = 1; i < tabs->ChildCount(); ++i) {
    const engine::Transform& tab = tabs->GetChild(i);
    if (tab.ChildCount() > 0 && tab.GetChild(0).ChildCount() > 0) {
      report.Error(file, tab.Owner(), "children", "only the first tab may hold buttons");
    }
  }
  // Goes through the whole list, including hats beyond the last button, and names the failing
  // entry by its zero-based index.
  for (size_t i = 0; i < shop.hats.size(); ++i) {
    const ShopItem* item = shop.hats[i].Get();
    if (!item) {
      report.Error(file, owner, "Shop.hats[" + std::to_string(i) + "]", "is not set");
    } else if (!item->itemMesh || !item->itemImage) {
      report.Error(file, owner, "Shop.hats[" + std::to_string(i) + "]", "needs a mesh and a picture");
    }
  }
}

// Treats the level-end fields as all or nothing: with none set the scene passes, with at least one
// set every unset one is reported. A scene that sets just levelFailPanel gets 11 errors, one for
// each of the other fields in the table.
void CheckLevelEndScreens(const engine::CheckedFile& file, engine::CheckReport& report, const UIManager& ui) {
  const engine::SceneObject& owner = ui.Owner();
  // Pairs a field's name with whether it is set, so that both passes below share one table. A new
  // required field needs one more row.
  struct Field {
    const char* name;
    bool set;
  };
  const Field fields[] = {{"levelCompletePanel", static_cast<bool>(ui.levelCompletePanel)},
                          {"levelFailPanel", static_cast<bool>(ui.levelFailPanel)},
                          {"levelCompletePanel_WatchAdButton", static_cast<bool>(ui.levelCompletePanel_WatchAdButton)},
                          {"levelCompletePanel_NoThanksButton", static_cast<bool>(ui.levelCompletePanel_NoThanksButton)},
                          {"collectMoney_x3_Text", static_cast<bool>(ui.collectMoney_x3_Text)},
                          {"failTryAgainButton", static_cast<bool>(ui.failTryAgainButton)},
                          {"unlockPanel", static_cast<bool>(ui.unlockPanel)},
                          {"unlockItemImage", static_cast<bool>(ui.unlockItemImage)},
                          {"unlock_WatchAdCollectButton", static_cast<bool>(ui.unlock_WatchAdCollectButton)},
                          {"unlock_NoThanksButton", static_cast<bool>(ui.unlock_NoThanksButton)},
                          {"unlock_CollectButton", static_cast<bool>(ui.unlock_CollectButton)},
                          {"shop", static_cast<bool>(ui.shop)}};
  // A scene without the level-end screens (a test scene) leaves them all out.
  bool any = false;
  // The first pass has to finish before anything is reported, since a later row can be the one
  // that shows the screens are in use.
  for (const Field& f : fields) any = any || f.set;
  if (!any) return;
  for (const Field& f : fields) {
    if (!f.set) report.Error(file, owner, std::string("UIManager.") + f.name, "is not set");
  }
}

// Checks that the identifiers are not empty, without judging their form, and that the test-ad
// numbers are in range.
void CheckAds(const engine::CheckedFile& file, engine::CheckReport& report, const AdManager& ads) {
  const engine::SceneObject& owner = ads.Owner();
  // Holds pointers to the component's own strings, so nothing is copied; the table must not
  // outlive ads.
  const std::pair<const char*, const std::string*> ids[] = {{"_tripleCoinAdID", &ads._tripleCoinAdID},
                                                            {"_addCoinAdID", &ads._addCoinAdID},
                                                            {"_collectHatAdID", &ads._collectHatAdID},
                                                            {"_passLevelAdID", &ads._passLevelAdID},
                                                            {"_completeFailAdID", &ads._completeFailAdID}};
  for (const auto& [field, id] : ids) {
    if (id->empty()) report.Error(file, owner, std::string("AdManager.") + field, "needs an ad-unit identifier");
  }
  // The comparisons here and below are written as a negated pass condition so that NaN is reported
  // too: NaN >= 0 is false, while a plain "< 0" test would let it through.
  if (!(ads.testAdLoadDelay >= 0.0f)) report.Error(file, owner, "AdManager.testAdLoadDelay", "must be 0 or more seconds");
  // Both ends are allowed: 0 and 1 pass, 1.01 does not.
  if (!(ads.testAdFillRate >= 0.0f && ads.testAdFillRate <= 1.0f)) {
    report.Error(file, owner, "AdManager.testAdFillRate", "must lie in 0..1");
  }
  // Unlike the load delay, the two display times may not be zero.
  if (!(ads.testAdRewardedSeconds > 0.0f)) report.Error(file, owner, "AdManager.testAdRewardedSeconds", "must be above 0");
  if (!(ads.testAdInterstitialSeconds > 0.0f)) report.Error(file, owner, "AdManager.testAdInterstitialSeconds", "must be above 0");
}

// Entry point of the three checks. It searches below every root of the file and checks each
// component found, so a file with no Shop, UIManager or AdManager reports nothing.
void CheckShopScreensAndAds(const engine::CheckedFile& file, engine::CheckReport& report) {
  for (engine::SceneObject* root : file.Roots()) {
    for (Shop* shop : root->GetComponentsInChildren<Shop>(true)) CheckShop(file, report, *shop);
    for (UIManager* ui : root->GetComponentsInChildren<UIManager>(true)) CheckLevelEndScreens(file, report, *ui);
    for (AdManager* ads : root->GetComponentsInChildren<AdManager>(true)) CheckAds(file, report, *ads);
  }
}
// The function is local to this file, so this registration is what makes it reachable from
// outside.
KELTRONA_REGISTER_CHECK(CheckShopScreensAndAds);

}  // namespace
