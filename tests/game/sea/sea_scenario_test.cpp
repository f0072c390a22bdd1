// A level with sea life in the real game scene: the harbour template with its school, gems, shark
// and gull. Shots are driven as the harpoon and the diver make them (a hit, then the catch handed
// over when the rope is back); the shark eats what the diver leaves; the goals decide the end.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/data/instantiate.h"
#include "game/diver/player_movement.h"
#include "game/flow/level_handler.h"
#include "game/flow/particle_manager.h"
#include "game/sea/collecter_basket.h"
#include "game/sea/diamond.h"
#include "game/sea/fish.h"
#include "game/sea/shark.h"
#include "game/services/trace.h"
#include "game/ui/level_need_tracker.h"
#include "tests/game/ui/game_scene_fixture.h"

namespace {

class SeaScenario : public ::testing::Test, public game_scene_test::GameScene {
 protected:
  SeaScenario() {
    // The harbour in the tester's place, as `--level 0` puts it, before the handler's first spawn.
    LevelHandler& handler = *Game().levelHandler;
    engine::Instantiate(handler.Levels[0], handler.levelTester.Get(), engine::Vec3(0.0f), engine::Quat(1, 0, 0, 0));
    h.Step(3);
  }
  engine::SceneObject& Life(const std::string& name) { return Object("/LevelTester/Harbour/SeaLife/" + name); }
  template <class T>
  T& Item(const std::string& name) {
    return *Life(name).GetComponent<T>();
  }
  bool ZoneEntered(const std::string& name) const {
    for (const auto& z : game::Trace::Events("zone")) {
      if (z["name"] == name) return true;
    }
    return false;
  }
  // Runs until the zone is entered (at most `seconds` of frames).
  void Until(const std::string& zone, float seconds = 40.0f) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !ZoneEntered(zone); ++i) h.Step();
    ASSERT_TRUE(ZoneEntered(zone)) << zone;
  }
  // One shot's catch: the hit, one physics step for the pull, then the rope back and the catch
  // handed over as the diver does it (the first child of the catch holder).
  void Shoot(ShootableBase& item) {
    item.HarpoonHit();
    h.Step(20);
    PlayerMovement& diver = *Game().PlayerScript();
    ASSERT_GT(diver.fishCatcher->ChildCount(), 0u);
    diver.fishCatcher->GetChild(0).Owner().GetComponent<ShootableBase>()->Collect();
  }
  game::ScopedTraceCapture trace;
};

struct EndCase {
  const char* name;
  int targetFish;
  int targetGems;
  const char* end;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class SeaScenarioEnd : public SeaScenario, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SeaScenarioEnd, ShotsCatchFishAndGemsTheSharkEatsOthersAndTheGoalsDecide) {
  const EndCase& c = GetParam();
  Ui().levelNeeds->SetLevelNeeds(c.targetFish, c.targetGems);
  ASSERT_TRUE(Press("StartButton"));
  Until("SpeedUp");
  h.Step(30);
  EXPECT_EQ(game::Trace::Events("bird_takeoff").size(), 1u) << "the gull leaves the quay";

  Until("HuntStart");
  Fish& first = Item<Fish>("Clownfish 1");
  Fish& second = Item<Fish>("Bluefin 1");
  Diamond& gem = Item<Diamond>("Gem 2");
  EXPECT_TRUE(first.UpdatePhase.Contains(&first, &Fish::Move)) << "the school swims from the zone on";
  Shark& shark = Item<Shark>("Shark");
  EXPECT_TRUE(shark.IsChasing());
  Shoot(first);
  Shoot(second);
  Shoot(gem);
  // The goal labels count up to their targets.
  EXPECT_EQ(Ui().levelNeeds->CollectedFish(), std::min(2, c.targetFish));
  EXPECT_EQ(Ui().levelNeeds->CollectedGem(), std::min(1, c.targetGems));
  EXPECT_FALSE(shark.Target() == &first.GetTransform() || shark.Target() == &second.GetTransform())
      << "the shark dropped what the diver took";

  Until("EndZone", 60.0f);
  const auto bites = game::Trace::Events("shark_bite");
  EXPECT_GE(bites.size(), 1u) << "the shark ate what the diver left";
  for (const auto& bite : bites) {
    EXPECT_NE(bite["fish"], "Clownfish 1");
    EXPECT_NE(bite["fish"], "Bluefin 1");
  }
  EXPECT_EQ(Ui().levelNeeds->CollectedFish(), std::min(2, c.targetFish)) << "bitten fish count for nobody";
  const CollecterBasket& basket = *Game().PlayerScript()->Basket();
  EXPECT_EQ(basket.CollectedItems().size(), 3u);
  EXPECT_EQ(basket.ItemsInBasket(), 3) << "every catch reached the basket on the way";
  EXPECT_EQ(game::Trace::Events("catch").size(), 3u);
  EXPECT_EQ(game::Trace::Events(c.end).size(), 1u);
  EXPECT_TRUE(game::Trace::Events(std::string(c.end) == "level_complete" ? "level_fail" : "level_complete").empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SeaScenarioEnd,
                         ::testing::Values(EndCase{"GoalsMet", 2, 1, "level_complete"},
                                           EndCase{"OneFishShort", 3, 1, "level_fail"},
                                           EndCase{"NoGoals", 0, 0, "level_complete"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SeaScenario, AWonLevelPaysOutWithTheScenesMoneyTexts) {
  ASSERT_TRUE(Press("StartButton"));
  Until("HuntStart");
  Shoot(Item<Fish>("Clownfish 2"));
  Shoot(Item<Diamond>("Gem 1"));
  Until("EndZone", 60.0f);
  ASSERT_EQ(game::Trace::Events("level_complete").size(), 1u);
  ParticleManager& particles = *ParticleManager::instance;
  ASSERT_EQ(particles.collectedFloatingMoneyTextes.size(), 6u);
  Game().PlayerScript()->Basket()->ReleaseItemsFromBasket();
  h.Step(12);
  int shown = 0;
  for (const auto& text : particles.collectedFloatingMoneyTextes) shown += text->ActiveSelf() ? 1 : 0;
  EXPECT_EQ(shown, 2) << "one +10 for each of the two catches";
}

}  // namespace
