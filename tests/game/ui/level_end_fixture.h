#pragma once
// The real game scene with a scripted ad SDK, and the steps of a level end: a level started from the
// menu, won with a number of caught items or failed, and time run on in frames.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/time.h"
#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "engine/platform/ad_sdk.h"
#include "engine/platform/scripted_ads.h"
#include "engine/platform/test_ads.h"
#include "game/services/ad_manager.h"
#include "game/diver/player_movement.h"
#include "game/sea/collecter_basket.h"
#include "game/sea/shootable_base.h"
#include "game/services/trace.h"
#include "game/ui/level_end_catch.h"
#include "game/ui/level_need_tracker.h"
#include "game/ui/shop.h"
#include "tests/game/ui/game_scene_fixture.h"

namespace level_end_test {

inline const std::string kTripleCoin = "keltrona-rewarded-triple-coin";
inline const std::string kAddCoin = "keltrona-rewarded-add-coin";
inline const std::string kCollectHat = "keltrona-rewarded-collect-hat";
inline const std::string kPassLevel = "keltrona-rewarded-pass-level";
inline const std::string kLevelEnd = "keltrona-interstitial-level-end";

class LevelEndScene : public game_scene_test::GameScene {
 public:
  explicit LevelEndScene(const SaveData* stored = nullptr, bool autoFill = true) : GameScene(stored) {
    ads = &static_cast<engine::ScriptedAdBackend&>(engine::AdSdk::Get().UseBackend(std::make_unique<engine::ScriptedAdBackend>()));
    ads->autoFill = autoFill;
    h.Step();  // first frames: the managers, the shop, the ads
    h.Step();  // the first loads answered
  }

  Shop& Hats() { return *Ui().shop; }
  bool Active(const engine::Ref<engine::SceneObject>& o) { return o && o->ActiveInHierarchy(); }

  // Starts the level from the menu with `items` gems to catch, puts them in the diver's basket as
  // the harpoon's hits would, and reaches the end zone.
  void Win(int items) {
    ASSERT_TRUE(Press("StartButton"));
    Ui().levelNeeds->SetLevelNeeds(0, items);
    CollecterBasket& basket = *Game().PlayerScript()->Basket();
    for (int i = 0; i < items; ++i) {
      engine::SceneObject& gem = engine::Instantiate(gemPrefab_, nullptr, engine::Vec3(0.0f, -3.0f, 5.0f + i), engine::Quat(1, 0, 0, 0));
      basket.CollectedItems().push_back(engine::Ref<ShootableBase>(gem.GetComponent<ShootableBase>()));
      Ui().levelNeeds->AddGemToNeeds();
    }
    ASSERT_EQ(CaughtItemCount(), items);
    Game().OnLevelComplete.Raise();
  }
  void Fail() {
    ASSERT_TRUE(Press("StartButton"));
    Game().OnLevelFail.Raise();
  }
  // Steps frames until `done` holds; the scaled seconds it took, or -1 after `limit` seconds.
  double Until(const std::function<bool()>& done, double limit = 20.0) {
    const double start = engine::Time::Now();
    while (!done()) {
      if (engine::Time::Now() - start > limit) return -1.0;
      h.Step();
    }
    return engine::Time::Now() - start;
  }
  // Runs the level-complete screen on until its no-thanks button shows.
  void UntilEndButtons() {
    ASSERT_GE(Until([&] { return Active(Ui().levelCompletePanel_NoThanksButton); }), 0.0);
    // The interstitial of that moment closes.
    if (ads->ShowCount(kLevelEnd) > 0) {
      ads->Close(kLevelEnd);
      h.Step();
    }
  }

  engine::ScriptedAdBackend* ads = nullptr;

 private:
  engine::AssetLibrary gemLibrary_{testing_support::SourcePath("assets"), "assets"};
  engine::Asset<engine::Prefab> gemPrefab_ = gemLibrary_.Load<engine::Prefab>("prefabs/sea/gem.json");
};

inline size_t Count(std::string_view event) { return game::Trace::Events(event).size(); }

}  // namespace level_end_test
