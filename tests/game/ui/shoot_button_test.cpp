// The shoot button of the real game scene in a hunt: a press through the pointer path fires the
// harpoon with its sound and puff, the harpoon stops at the sea floor behind the aim line and the
// rope brings it back; outside the hunt the button is hidden or the press does nothing.

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "game/diver/bone_handler.h"
#include "game/diver/player_movement.h"
#include "game/flow/level_handler.h"
#include "game/services/audio_manager.h"
#include "game/services/trace.h"
#include "tests/game/ui/game_scene_fixture.h"

namespace {

using game_scene_test::GameScene;

class ShootButtonTest : public ::testing::Test {
 protected:
  ShootButtonTest() {
    s.h.Step();
    diver = s.Game().PlayerScript().Get();
    // The level's own fish and gems would stop the harpoon first: this shot is for the sea floor.
    if (const engine::SceneObject* level = s.Game().levelHandler->CurrentLevel()) {
      if (engine::Transform* life = level->GetTransform().Find("SeaLife")) s.h.Scene().Destroy(life->Owner());
    }
  }
  // Steps until shooting is allowed and the arm follows the hunt's target, then a second of the
  // slow motion for the arm to come onto it.
  bool IntoTheHunt() {
    for (int i = 0; i < 60 * 60 && !(diver->CanAttack() && diver->PlayerBoneHandler()->IsFollowing()); ++i) s.h.Step();
    s.h.Step(60);
    return diver->CanAttack();
  }

  game::ScopedTraceCapture trace;
  GameScene s;
  PlayerMovement* diver = nullptr;
};

TEST_F(ShootButtonTest, APressInAHuntFiresAndTheRopeComesBackFromTheSeaFloor) {
  ASSERT_TRUE(s.Press("StartButton"));
  ASSERT_TRUE(s.Press("ShootButton")) << "the button shows from the level start";
  EXPECT_FALSE(diver->IsHarpoonOnAir()) << "before the hunt the press does nothing";
  EXPECT_TRUE(game::Trace::Events("shot").empty());
  ASSERT_TRUE(IntoTheHunt()) << "the first level has a hunt";
  EXPECT_LT(engine::Time::TimeScale(), 1.0f) << "in slow motion";
  // The aim line runs from the muzzle to the sea floor.
  const engine::LineRenderer& aim = *diver->targetIndicator;
  ASSERT_EQ(aim.PositionCount(), 2);
  EXPECT_GT(glm::distance(aim.GetPosition(0), aim.GetPosition(1)), 3.0f);

  ASSERT_TRUE(s.Press("ShootButton"));
  ASSERT_EQ(game::Trace::Events("shot").size(), 1u);
  EXPECT_TRUE(diver->IsHarpoonOnAir());
  EXPECT_GE(AudioManager::instance->Source()->PlayingCount(), 1) << "the shot sound";
  EXPECT_TRUE(diver->WeaponPuffEffect()[0]->IsPlaying());
  EXPECT_TRUE(s.Press("ShootButton"));
  EXPECT_EQ(game::Trace::Events("shot").size(), 1u) << "one harpoon at a time";

  for (int i = 0; i < 600 && game::Trace::Events("rope_back").empty(); ++i) s.h.Step();
  const auto hits = game::Trace::Events("hit");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]["object"], "SeaFloor");
  EXPECT_EQ(hits[0]["kind"], "obstacle");
  ASSERT_EQ(game::Trace::Events("rope_back").size(), 1u);
  EXPECT_FALSE(diver->IsHarpoonOnAir());
  ASSERT_TRUE(s.Press("ShootButton"));
  EXPECT_EQ(game::Trace::Events("shot").size(), 2u) << "armed again";
}

}  // namespace
