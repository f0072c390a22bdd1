// Level selection and spawning, and a whole level of the level test scene played headless.

#include "game/flow/level_handler.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/random.h"
#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "game/diver/player_movement.h"
#include "game/flow/game_manager.h"
#include "game/diver/move_modifier.h"
#include "game/diver/path_master.h"
#include "game/flow/level.h"
#include "game/services/trace.h"
#include "tests/support/harness.h"

namespace {

// Repeats what the picker is expected to do, a seed followed by one draw, so the tests can work
// out the index themselves instead of listing fixed numbers. It reseeds the shared generator as a
// side effect.
int Draw(int seed, int count) {
  engine::Random::InitState(seed);
  return engine::Random::Range(0, count);
}

TEST(LevelPick, FollowsTheSeedAndNeverRepeatsTheLastLevel) {
  for (int counter : {1, 2, 3, 17, 99999}) {
    for (int last : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << "counter " << counter << ", last " << last);
      const int draw = Draw(counter, 3);
      // When the draw equals the last level it moves to a neighbour: 0 becomes 1, 1 becomes 2, and
      // 2 becomes 1 because there is no index 3.
      const int expected = draw != last ? draw : (draw < 2 ? draw + 1 : draw - 1);
      EXPECT_EQ(LevelHandler::PickIndex(counter, last, 3), expected);
      EXPECT_NE(LevelHandler::PickIndex(counter, last, 3), last);
    }
  }
  // With a single template there is no neighbour to move to, so the repeat is allowed.
  EXPECT_EQ(LevelHandler::PickIndex(5, 0, 1), 0) << "one template follows itself";
}

// The level test scene: the game manager, the level handler with the three levels, the diver.
class LevelSceneTest : public ::testing::Test {
 protected:
  // The pointers below are valid only after this call. It is separate from construction because
  // the scene reads its assets through the library member, and the manager and the diver exist
  // only once the scene is loaded.
  void Load() {
    engine::LoadScene(library, "scenes/level_test.json");
    h.Step();  // first frames: the diver resets, the first level is spawned
    gm = GameManager::instance.Get();
    handler = gm->levelHandler.Get();
    diver = gm->PlayerScript().Get();
  }
  // Runs until the level ends (complete or fail); false when it does not within the frames.
  bool PlayToTheEnd(int frames = 60 * 60) {
    // End events are counted before the start, so those left in the trace by an earlier run in the
    // same test do not end this one at once.
    const size_t before = game::Trace::Events("level_complete").size() + game::Trace::Events("level_fail").size();
    gm->OnLevelStart.Raise();
    for (int i = 0; i < frames; ++i) {
      h.Step();
      if (game::Trace::Events("level_complete").size() + game::Trace::Events("level_fail").size() > before) return true;
    }
    return false;
  }
  void LeaveEndScreen(bool tryAgain) {
    // The flag has to be set before the raise, because the raise is what spawns the next level.
    if (tryAgain) handler->isReloadLevel = true;
    diver->ResetAnimator();
    gm->OnBetweenLevels.Raise();
    // The old level is destroyed at the end of the frame, so until this step both levels hang
    // under the holder.
    h.Step();
  }

  game::ScopedTraceCapture trace;
  testing_support::Harness h;
  engine::AssetLibrary library{testing_support::SourcePath("assets"), "assets"};
  GameManager* gm = nullptr;
  LevelHandler* handler = nullptr;
  PlayerMovement* diver = nullptr;
};

TEST_F(LevelSceneTest, TheFirstStartPicksTheTemplateOfSeedOne) {
  Load();
  const int draw = Draw(1, 3);
  // A new save has counter 1 and last index 0, so a draw of 0 counts as a repeat and gives 1,
  // while 1 and 2 are taken as drawn.
  EXPECT_EQ(handler->lastLevelIndex, draw == 0 ? 1 : draw);
  ASSERT_NE(handler->CurrentLevel(), nullptr);
  EXPECT_EQ(handler->levelHolder->ChildCount(), 1u);
  const auto spawned = game::Trace::Events("level_spawned");
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0]["template"], handler->lastLevelIndex);
  EXPECT_EQ(*gm->pathPositions, handler->CurrentLevel()->GetComponentInChildren<PathMaster>()->pathPoints);
}

TEST_F(LevelSceneTest, ALevelRunsFromStartToTheEndZoneAndTheNextIsPicked) {
  Load();
  // Nobody shoots in this run: the level asks for nothing, so its end zone completes it.
  Level& goals = *handler->CurrentLevel()->GetComponentInChildren<Level>();
  // The goals are changed on the spawned instance after loading, so they hold for this run only
  // and the next level has its own.
  goals.targetFishCount = 0;
  goals.targetGemCount = 0;
  const int first = handler->lastLevelIndex;
  const std::vector<engine::Vec3> path = *gm->pathPositions;
  // The zones are counted before the run, while the level that holds them is the current one.
  const size_t zones = handler->CurrentLevel()->GetComponentsInChildren<MoveModifier>().size();
  ASSERT_TRUE(PlayToTheEnd());
  // The diver walked the path point by point up to the end zone, and each zone acted once.
  EXPECT_GT(diver->PointIndexer(), 40);
  const auto entered = game::Trace::Events("zone");
  ASSERT_EQ(entered.size(), zones);
  // An index that runs 0, 1, 2 and so on shows both the order of the zones and that none acted
  // twice or was skipped.
  for (size_t i = 0; i < entered.size(); ++i) EXPECT_EQ(entered[i]["index"], static_cast<int>(i));
  EXPECT_EQ(game::Trace::Events("level_complete").size(), 1u) << "goals of 0 are met";
  EXPECT_EQ(gm->LevelCounter(), 2);
  EXPECT_LT(diver->GetTransform().Position().y, 0.0f) << "the level ends under water";

  h.Step(30);
  LeaveEndScreen(false);
  EXPECT_EQ(game::Trace::Events("save").back()["ok"], true);
  EXPECT_NE(handler->lastLevelIndex, first);
  // The counter is 2 by now, so the same pure pick with seed 2 and the previous index must give
  // the index that was spawned.
  EXPECT_EQ(handler->lastLevelIndex, LevelHandler::PickIndex(2, first, 3));
  EXPECT_EQ(handler->levelHolder->ChildCount(), 1u) << "the old level is gone at the end of the frame";
  // The diver is back at the start of the path, not where the last level ended.
  EXPECT_EQ(diver->GetTransform().Position().z, -10.0f);
}

// A retry keeps the index and leaves the random generator alone. Either kind of ending will do for
// the run, so the goals are not changed here.
TEST_F(LevelSceneTest, TryAgainSpawnsTheSameTemplateWithoutSeeding) {
  Load();
  const int first = handler->lastLevelIndex;
  ASSERT_TRUE(PlayToTheEnd());
  engine::Random::InitState(4242);
  // This draw is taken in advance and the seed set again. If leaving the end screen seeded or drew
  // a number, the draw afterwards would differ.
  const int nextDraw = engine::Random::Range(0, 1000000);
  engine::Random::InitState(4242);
  LeaveEndScreen(true);
  EXPECT_EQ(handler->lastLevelIndex, first);
  EXPECT_FALSE(handler->isReloadLevel);
  EXPECT_EQ(engine::Random::Range(0, 1000000), nextDraw) << "a reload does not seed";
  // The retried level is a new instance whose zones act again.
  ASSERT_TRUE(PlayToTheEnd());
}

TEST_F(LevelSceneTest, TheStartHeightIsTheLevelsOwn) {
  Load();
  for (int k : {0, 1, 2}) {
    SCOPED_TRACE(k);
    // A reload spawns lastLevelIndex as it is, which lets the loop visit each template in turn
    // without depending on the pick.
    handler->isReloadLevel = true;
    handler->lastLevelIndex = k;
    gm->OnBetweenLevels.Raise();
    const Level& level = *handler->CurrentLevel()->GetComponent<Level>();
    // The diver stands at 1 plus the level's offset when the level asks for one, and at 1
    // otherwise. It is checked before any step, so movement cannot change it.
    EXPECT_FLOAT_EQ(diver->GetTransform().Position().y, level.changeStartOffset ? level.player_Y_Offset + 1.0f : 1.0f);
    h.Step();
  }
}

TEST_F(LevelSceneTest, TwoExitsInOneFrameLeaveOneLevel) {
  Load();
  gm->OnBetweenLevels.Raise();
  // The second raise comes before the first one's old level is gone, so the handler has to dispose
  // of the level it spawned a moment earlier as well.
  gm->OnBetweenLevels.Raise();
  h.Step();
  EXPECT_EQ(handler->levelHolder->ChildCount(), 1u);
}

TEST_F(LevelSceneTest, OneOrNoTemplate) {
  Load();
  // The first start left the index at 1 or 2, which no longer exists in a list of one, so the pick
  // must bring it back to 0.
  handler->Levels.resize(1);
  gm->OnBetweenLevels.Raise();
  h.Step();
  EXPECT_EQ(handler->lastLevelIndex, 0);
  EXPECT_EQ(handler->levelHolder->ChildCount(), 1u);

  // With an empty list the handler does nothing at all, and the level spawned before stays in
  // place.
  handler->Levels.clear();
  gm->OnBetweenLevels.Raise();
  h.Step();
  EXPECT_EQ(handler->levelHolder->ChildCount(), 1u) << "nothing spawned, nothing destroyed";
}

TEST_F(LevelSceneTest, ASpawnThatThrowsStillClearsTheReload) {
  Load();
  handler->isReloadLevel = true;
  handler->lastLevelIndex = 7;  // no such template
  EXPECT_THROW(handler->GetNewLevelIndex(), std::out_of_range);
  // Were the flag to survive the error, the next exit would be taken for another retry of the same
  // bad index.
  EXPECT_FALSE(handler->isReloadLevel);
}

TEST_F(LevelSceneTest, TheTesterBlocksSpawning) {
  Load();
  // Any level placed under the tester counts as the one being tried out, so the handler still
  // clears its own holder but adds no template.
  engine::Instantiate(handler->Levels[0], handler->levelTester.Get());
  gm->OnBetweenLevels.Raise();
  h.Step();
  EXPECT_EQ(handler->levelHolder->ChildCount(), 0u) << "the old level went and no template came";
}

}  // namespace
