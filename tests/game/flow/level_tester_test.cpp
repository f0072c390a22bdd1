// A level placed by hand under the level tester, in the level test scene (no screens) and in the
// game scene: its enable hook runs while the scene loads, before the diver and the screens have
// registered, and yet the game gets its goals, hunts and start height as from a spawned level, and
// its end zone judges the run by those goals.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/log.h"
#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "engine/platform/input.h"
#include "game/diver/player_movement.h"
#include "game/diver/zone_links.h"
#include "game/flow/game_manager.h"
#include "game/flow/level.h"
#include "game/flow/level_handler.h"
#include "game/ui/level_need_tracker.h"
#include "game/ui/progress_tracker.h"
#include "game/ui/ui_manager.h"
#include "tests/game/diver/level_files.h"
#include "tests/game/save/temp_data_dir.h"
#include "tests/support/harness.h"

namespace {

// The tested level and the goals the scene gives it over its own (level3 asks for nothing).
constexpr const char* kTested = "levels/level3.json";
constexpr int kFish = 2;
constexpr int kGems = 1;

int SlowZones(const nlohmann::json& node) {
  int n = 0;
  for (const auto& c : node.value("components", nlohmann::json::array())) {
    if (c.value("type", "") == "MoveModifier" && c.value("isTimeScaleChanger", false) && c.value("timeScale", 0.0f) < 1.0f) ++n;
  }
  for (const auto& child : node.value("children", nlohmann::json::array())) n += SlowZones(child);
  return n;
}

class LevelTester : public testing::TestWithParam<const char*> {
 protected:
  // The scene with the tested level placed under its /LevelTester in the file, loaded, and its
  // first frames run.
  void Load() {
    files.Copy("assets", "assets");
    nlohmann::json scene = nlohmann::json::parse(files.Read(std::string("assets/") + GetParam()));
    bool placed = false;
    for (auto& object : scene) {
      if (object.value("name", "") != "LevelTester") continue;
      object["children"] = nlohmann::json::array(
          {{{"prefab", kTested}, {"overrides", {{"Level.targetFishCount", kFish}, {"Level.targetGemCount", kGems}}}}});
      placed = true;
    }
    ASSERT_TRUE(placed) << GetParam() << " has no /LevelTester";
    files.Write(std::string("assets/") + GetParam(), scene.dump(2));
    engine::Input::Get().SetWindowSize(engine::Vec2(540, 960));
    library = std::make_unique<engine::AssetLibrary>(files.Root() / "assets", "assets");
    engine::ClearLog();
    engine::LoadScene(*library, GetParam());
    h.Step();
    EXPECT_FALSE(engine::LogContains("Level")) << "an error from the level's hooks";
    gm = GameManager::instance.Get();
    ASSERT_NE(gm, nullptr);
    handler = gm->levelHandler.Get();
    ASSERT_NE(handler->CurrentLevel(), nullptr) << "the tested level is the level in play";
    level = handler->CurrentLevel()->GetComponent<Level>();
    ASSERT_NE(level, nullptr);
  }

  save_testing::TempDataDir dir;
  testing_support::Harness h;
  level_testing::LevelFiles files;
  std::unique_ptr<engine::AssetLibrary> library;
  GameManager* gm = nullptr;
  LevelHandler* handler = nullptr;
  Level* level = nullptr;
};

TEST_P(LevelTester, AHandPlacedLevelTellsTheGameItsGoalsHuntsAndStartHeight) {
  Load();
  const nlohmann::json file = nlohmann::json::parse(files.Read(std::string("assets/") + kTested));
  const nlohmann::json& own = file["components"][0];
  ASSERT_TRUE(own.value("changeStartOffset", false)) << kTested << " no longer sets a start height";
  EXPECT_EQ(handler->levelHolder->ChildCount(), 0u) << "the tester blocks spawning";

  const PlayerMovement& diver = *gm->PlayerScript();
  EXPECT_FLOAT_EQ(diver.GetTransform().Position().y, own["player_Y_Offset"].get<float>() + 1.0f);
  EXPECT_EQ(level->HuntCount(), SlowZones(file));
  const zone_links::GoalState goals = zone_links::LevelGoals();
  EXPECT_EQ(goals.targetFish, kFish);
  EXPECT_EQ(goals.targetGems, kGems);
  if (const UIManager* ui = UIManager::instance.Get()) {
    EXPECT_EQ(ui->progressBar->HuntCount(), SlowZones(file));
    EXPECT_EQ(ui->levelNeeds->TargetFishCount(), kFish);
    EXPECT_EQ(ui->levelNeeds->TargetGemCount(), kGems);
  }

  // Nobody shoots: the goals are not met, so the end zone fails the level.
  int complete = 0;
  int fail = 0;
  gm->OnLevelComplete.Append(gm, [&] { ++complete; });
  gm->OnLevelFail.Append(gm, [&] { ++fail; });
  gm->OnLevelStart.Raise();
  for (int frame = 0; frame < 60 * 90 && complete + fail == 0; ++frame) h.Step();
  EXPECT_EQ(complete, 0);
  EXPECT_EQ(fail, 1);

  // Between levels nothing is spawned, and the tested level tells the game its needs again.
  gm->OnBetweenLevels.Raise();
  h.Step();
  EXPECT_EQ(handler->levelHolder->ChildCount(), 0u);
  EXPECT_FLOAT_EQ(diver.GetTransform().Position().y, own["player_Y_Offset"].get<float>() + 1.0f);
  EXPECT_EQ(zone_links::LevelGoals().targetFish, kFish);
}

INSTANTIATE_TEST_SUITE_P(Scenes, LevelTester, testing::Values("scenes/level_test.json", "scenes/game.json"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).find("game") != std::string::npos ? "GameScene" : "LevelTestScene";
                         });

}  // namespace
