// A level of the real game scene from the start button to the end zone: the menu's button through
// the pointer path, the diver along the baked path, each zone once and in order, the cameras, the
// goals deciding complete or fail.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/diver/move_modifier.h"
#include "game/diver/player_movement.h"
#include "game/flow/level_handler.h"
#include "game/services/trace.h"
#include "game/ui/level_need_tracker.h"
#include "tests/game/ui/game_scene_fixture.h"

namespace {

using game_scene_test::GameScene;

size_t Ends() { return game::Trace::Events("level_complete").size() + game::Trace::Events("level_fail").size(); }

// Steps until a level ends; false when none does in an hour of frames.
bool RunToTheEnd(GameScene& s) {
  for (int i = 0; i < 60 * 60 * 60 && Ends() == 0; ++i) s.h.Step();
  return Ends() > 0;
}

std::vector<std::string> LiveCameras() {
  std::vector<std::string> names;
  for (const auto& e : game::Trace::Events("camera")) names.push_back(e["live"].is_null() ? "none" : e["live"].get<std::string>());
  return names;
}

TEST(GameSceneRun, TheStartButtonRunsTheLevelToTheEndZoneWhichCompletesWithGoalsOfZero) {
  game::ScopedTraceCapture trace;
  GameScene s;
  s.h.Step();
  LevelHandler& handler = *s.Game().levelHandler;
  ASSERT_NE(handler.CurrentLevel(), nullptr) << "a level is spawned under the menu";
  const size_t zones = handler.CurrentLevel()->GetComponentsInChildren<MoveModifier>().size();
  const size_t points = s.Game().pathPositions->size();
  EXPECT_TRUE(game::Trace::Events("level_start").empty()) << "nothing starts before the press";
  // Nobody shoots in this run: goals of 0, which the end zone meets.
  s.Ui().levelNeeds->SetLevelNeeds(0, 0);

  ASSERT_TRUE(s.Press("StartButton"));
  ASSERT_EQ(game::Trace::Events("level_start").size(), 1u);
  EXPECT_FALSE(s.Ui().MainPanel->ActiveSelf());
  ASSERT_TRUE(RunToTheEnd(s));

  const auto entered = game::Trace::Events("zone");
  ASSERT_EQ(entered.size(), zones) << "every zone acts once";
  for (size_t i = 0; i < entered.size(); ++i) EXPECT_EQ(entered[i]["index"], static_cast<int>(i));
  EXPECT_EQ(game::Trace::Events("level_complete").size(), 1u);
  EXPECT_TRUE(game::Trace::Events("level_fail").empty());
  EXPECT_GE(s.Game().PlayerScript()->PointIndexer() + 1, static_cast<int>(points) / 2) << "the diver walked the path";
  // Above water, then the underwater camera after the jump, then the level-end camera.
  const std::vector<std::string> live = LiveCameras();
  ASSERT_FALSE(live.empty());
  EXPECT_EQ(live.front(), "Player Follow Cam");
  EXPECT_NE(std::find(live.begin(), live.end(), "Underwater Cam"), live.end());
  EXPECT_EQ(live.back(), "Level End Cam");
  EXPECT_EQ(s.Game().LevelCounter(), 2);
}

TEST(GameSceneRun, AGoalNotMetFailsTheLevelAtTheEndZone) {
  game::ScopedTraceCapture trace;
  GameScene s;
  s.h.Step();
  // One fish asked for, none caught.
  s.Ui().levelNeeds->SetLevelNeeds(1, 0);
  ASSERT_TRUE(s.Press("StartButton"));
  ASSERT_TRUE(RunToTheEnd(s));
  const auto failed = game::Trace::Events("level_fail");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0]["targetFish"], 1);
  EXPECT_EQ(failed[0]["fish"], 0);
  EXPECT_EQ(s.Game().LevelCounter(), 1) << "a failed level does not count";
}

}  // namespace
