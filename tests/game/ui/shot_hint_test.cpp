// The "TAP TO SHOOT" hint: when it shows by its rule, and in the real game scene that it comes with
// the first catchable in line of the first level, goes with the first hit and stays away after it,
// and never comes in a later level.

#include <gtest/gtest.h>

#include <string>

#include "engine/data/instantiate.h"
#include "game/diver/player_movement.h"
#include "game/diver/shot_line.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_handler.h"
#include "game/ui/shot_hint.h"
#include "tests/app/level_list.h"
#include "tests/game/save/temp_data_dir.h"
#include "tests/game/ui/game_scene_fixture.h"

namespace {

struct RuleCase {
  const char* what;
  int counter;
  bool hitBefore;
  bool canShoot;
  bool inLine;
  bool shows;
};

TEST(ShotHintRule, ShowsOnlyInTheTeachingLevelsBeforeTheFirstHitWithACatchableInLine) {
  const RuleCase cases[] = {
      {"first level, in line", 1, false, true, true, true},
      {"second level, in line", 2, false, true, true, true},
      {"third level", 3, false, true, true, false},
      {"a late level", 40, false, true, true, false},
      {"counter below the first level", 0, false, true, true, false},
      {"after the first hit", 1, true, true, true, false},
      {"nothing in line", 1, false, true, false, false},
      {"the gun cannot shoot (no hunt, or the rope is out)", 1, false, false, true, false},
  };
  for (const RuleCase& c : cases) {
    EXPECT_EQ(ShotHint::Shows(c.counter, 2, c.hitBefore, c.canShoot, c.inLine), c.shows) << c.what;
  }
  // The last teaching level is the designer's.
  EXPECT_TRUE(ShotHint::Shows(3, 3, false, true, true));
  EXPECT_FALSE(ShotHint::Shows(2, 1, false, true, true));
}

class ShotHintInTheGame : public testing::Test {
 protected:
  // The first template of the list that the first start plays, placed under the level tester as
  // --level K places it.
  void Place(const std::string& file) {
    LevelHandler& handler = *game.Game().levelHandler;
    for (engine::Transform* child : handler.levelTester->Children()) game.h.Scene().Destroy(child->Owner());
    for (const level_list::Template& t : level_list::GameLevels()) {
      if (t.file == file) {
        engine::Instantiate(handler.Levels[static_cast<size_t>(t.index)], handler.levelTester.Get(), engine::Vec3(0.0f),
                            engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        return;
      }
    }
    FAIL() << file << " is not in the game scene's list";
  }
  ShotHint& Hint() { return *game.Object("/Canvas/ShotHint").GetComponent<ShotHint>(); }
  bool HintOnScreen() { return game.Object("/Canvas/ShotHint/Hint").ActiveInHierarchy(); }
  bool InLine() {
    const PlayerMovement* diver = game.Game().PlayerScript().Get();
    return diver && ShotPossible(*diver) && CatchableInLine(*diver).has_value();
  }
  void Start() {
    bool started = false;
    for (int frame = 0; frame < 60 * 3 && !started; ++frame) started = game.Press("StartButton");
    ASSERT_TRUE(started);
  }
  // Plays the level to its end: the hint is never on screen, and a catchable does come in line (else
  // the run would show nothing).
  void NoHintToTheLevelsEnd(const std::string& when) {
    bool ended = false;
    int inLine = 0;
    game.Game().OnLevelComplete.Append(&game.Game(), [&ended] { ended = true; });
    game.Game().OnLevelFail.Append(&game.Game(), [&ended] { ended = true; });
    for (int f = 0; f < 60 * 60 && !ended; ++f) {
      game.h.Step();
      inLine += InLine() ? 1 : 0;
      ASSERT_FALSE(HintOnScreen()) << when << "frame " << f;
    }
    EXPECT_TRUE(ended);
    EXPECT_GT(inLine, 0) << "no catchable came in line " << when << "so the test shows nothing";
  }

  save_testing::TempDataDir dir;
  game_scene_test::GameScene game;
};

TEST_F(ShotHintInTheGame, ComesWithTheFirstCatchableInLineGoesWithTheFirstHitAndStaysAway) {
  Place("levels/first_catch.json");
  game.h.Step();
  ASSERT_EQ(game.Game().LevelCounter(), 1);
  Start();
  EXPECT_FALSE(HintOnScreen()) << "before the hunt";
  int frame = 0;
  bool shown = false;
  // The hint looks in the frame hooks, where the diver stands as the last frame left him: it is up
  // on exactly the frames after one that ended with a catchable in line.
  bool wasInLine = InLine();
  for (; frame < 60 * 30 && !shown; ++frame) {
    game.h.Step();
    shown = HintOnScreen();
    ASSERT_EQ(shown, wasInLine) << "frame " << frame;
    wasInLine = InLine();
  }
  ASSERT_TRUE(shown) << "the hint never showed in the first level";
  EXPECT_TRUE(game.Object("/Canvas/ShootButton").ActiveInHierarchy());
  ASSERT_TRUE(game.Press("ShootButton"));
  bool hit = false;
  for (int wait = 0; wait < 60 && !hit; ++wait) {
    game.h.Step();
    hit = Hint().HitBefore();
  }
  ASSERT_TRUE(hit) << "the shot with the hint up did not hit";
  // The rest of the level, catchables in line or not: the hint stays away.
  NoHintToTheLevelsEnd("after the first hit, ");
}

// The hint asks the shot test the shoot button's look and the bot use: once that says no shot is
// possible (here the diver's run is over for the animator), the hint goes, though the gun may still
// attack and a catchable is in line.
TEST_F(ShotHintInTheGame, GoesWhenTheSharedShotTestSaysNoShotIsPossible) {
  Place("levels/first_catch.json");
  game.h.Step();
  Start();
  bool shown = false;
  for (int frame = 0; frame < 60 * 30 && !shown; ++frame) {
    game.h.Step();
    shown = HintOnScreen();
  }
  ASSERT_TRUE(shown) << "the hint never showed in the first level";
  PlayerMovement& diver = *game.Game().PlayerScript().Get();
  ASSERT_TRUE(diver.CanAttack());
  ASSERT_TRUE(CatchableInLine(diver).has_value());
  diver.PlayerAnimator()->SetBool("GameStarted", false);
  ASSERT_FALSE(ShotPossible(diver));
  game.h.Step();
  EXPECT_FALSE(HintOnScreen());
}

TEST_F(ShotHintInTheGame, NeverComesInTheThirdLevel) {
  game.Game().SetLevelCounter(3);
  Place("levels/first_catch.json");
  game.h.Step();
  Start();
  NoHintToTheLevelsEnd("");
}

}  // namespace
