// What a level leaves for the next: each template of the game scene's list, played twice in a row
// in the real game scene, reaches its end zone with the sea surface shown as the scene starts it
// and the diver camera's follow offset where it was, and the next menu shows them so. The surface's
// opacity and that offset carry over from level to level, so one template that left either changed
// would spoil every level after it.

#include <gtest/gtest.h>

#include <string>

#include "engine/camera/follow_body.h"
#include "engine/data/instantiate.h"
#include "engine/render/sprite_renderer.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_handler.h"
#include "game/sea/ocean_disabler.h"
#include "tests/app/level_list.h"
#include "tests/game/save/temp_data_dir.h"
#include "tests/game/ui/game_scene_fixture.h"
#include "tests/support/expect_vec.h"

namespace {

using engine::Vec3;

class WhatALevelLeaves : public testing::TestWithParam<level_list::Template> {};

TEST_P(WhatALevelLeaves, TwoPlaysEndWithTheSurfaceShownAndTheFollowOffsetAsTheyFoundThem) {
  const level_list::Template& t = GetParam();
  save_testing::TempDataDir dir;
  game_scene_test::GameScene game;
  GameManager& gm = game.Game();
  LevelHandler& handler = *gm.levelHandler;
  // Under the tester, as --level K plays it, from before the first frame on, so that the handler
  // spawns nothing beside it; a fresh instance for each play, as zones act once per instance.
  auto place = [&] {
    for (engine::Transform* child : handler.levelTester->Children()) game.h.Scene().Destroy(child->Owner());
    engine::Instantiate(handler.Levels[static_cast<size_t>(t.index)], handler.levelTester.Get(), Vec3(0.0f),
                        engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  };
  place();
  game.h.Step();
  const engine::FollowBody& follow = *gm.playerFollowCam->GetComponent<engine::FollowBody>();
  const engine::SpriteRenderer& surface = *gm.oceanDisabler->oceanSprite;
  const Vec3 offset = follow.followOffset;
  const float shown = surface.color.a;
  EXPECT_EQ(shown, 1.0f) << "the surface starts where a fade-in leaves it";

  bool ended = false;
  gm.OnLevelComplete.Append(&gm, [&ended] { ended = true; });
  gm.OnLevelFail.Append(&gm, [&ended] { ended = true; });
  for (int play = 1; play <= 2; ++play) {
    SCOPED_TRACE(t.file + ", play " + std::to_string(play));
    if (play > 1) place();
    // The start button, once the menu has come back.
    bool started = false;
    for (int frame = 0; frame < 60 * 3 && !started; ++frame) started = game.Press("StartButton");
    ASSERT_TRUE(started);
    ended = false;
    for (int frame = 0; frame < 60 * 120 && !ended; ++frame) game.h.Step();
    ASSERT_TRUE(ended) << "the level did not reach its end zone";
    EXPECT_EQ(surface.color.a, shown) << "the level ended with the surface faded";
    testing_support::ExpectVec(follow.followOffset, offset);

    gm.OnBetweenLevels.Raise();
    game.Seconds(0.5f);
    EXPECT_EQ(surface.color.a, shown) << "at the next menu";
    testing_support::ExpectVec(follow.followOffset, offset);
  }
}

std::string TestName(const testing::TestParamInfo<level_list::Template>& info) {
  std::string name = std::to_string(info.param.index) + "_" + info.param.file;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryTemplate, WhatALevelLeaves, testing::ValuesIn(level_list::GameLevels()), TestName);

}  // namespace
