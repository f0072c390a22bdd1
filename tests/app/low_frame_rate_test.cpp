// The bot wins every level template of the game scene's list on a slow machine: the real game scene
// with the bot, stepped at a low frame rate, where the diver, the fish and the harpoon move several
// times as far between two frames as at 60 frames a second. One test per template and rate.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "game/services/trace.h"
#include "tests/app/level_list.h"
#include "tests/support/case_name.h"
#include "tests/game/ui/game_scene_fixture.h"

namespace {

using level_list::FindComponent;
using level_list::ReadJson;
using level_list::Template;

struct SlowRun {
  Template level;
  int fps;
};

std::vector<SlowRun> SlowRuns() {
  std::vector<SlowRun> runs;
  for (const int fps : {20, 30}) {
    for (const Template& t : level_list::GameLevels()) runs.push_back({t, fps});
  }
  return runs;
}

void PrintTo(const SlowRun& run, std::ostream* os) {
  PrintTo(run.level, os);
  *os << " at " << run.fps << "fps";
}

class BotWinsAtALowFrameRate : public testing::TestWithParam<SlowRun> {};

TEST_P(BotWinsAtALowFrameRate, TheLevelIsWonWithItsGoalsMet) {
  const SlowRun& run = GetParam();
  const nlohmann::json* goals = nullptr;
  const nlohmann::json level = ReadJson(run.level.file);
  goals = FindComponent(level, "Level");
  ASSERT_NE(goals, nullptr) << run.level.file << " has no Level component";

  game_scene_test::GameScene scene;
  game::ScopedTraceCapture trace;
  app::LevelRunOptions options;
  options.autoplay = true;
  options.level = run.level.index;
  options.levels = 1;
  app::StartLevelRun(scene.h.Engine(), options);
  const float frame = 1.0f / static_cast<float>(run.fps);
  // Two minutes of play at most: every template ends well inside that.
  for (int i = 0; i < 120 * run.fps && !app::LevelRunDone(); ++i) scene.h.Step(1, frame);
  ASSERT_TRUE(app::LevelRunDone()) << run.level.file << ": the level did not end in two minutes";

  EXPECT_TRUE(game::Trace::Events("level_fail").empty()) << run.level.file;
  const auto complete = game::Trace::Events("level_complete");
  ASSERT_EQ(complete.size(), 1u) << run.level.file;
  EXPECT_EQ(complete[0]["targetFish"], goals->value("targetFishCount", 0));
  EXPECT_EQ(complete[0]["targetGems"], goals->value("targetGemCount", 0));
  EXPECT_GE(complete[0]["fish"].get<int>(), complete[0]["targetFish"].get<int>()) << run.level.file;
  EXPECT_GE(complete[0]["gems"].get<int>(), complete[0]["targetGems"].get<int>()) << run.level.file;
}

INSTANTIATE_TEST_SUITE_P(GameLevels, BotWinsAtALowFrameRate, testing::ValuesIn(SlowRuns()), testing_support::NamedByValue());

}  // namespace
