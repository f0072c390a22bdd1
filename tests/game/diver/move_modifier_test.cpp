// Trigger zones: once per entry of the diver, in their order of effects, and the end zone.

#include "game/diver/move_modifier.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/time.h"
#include "engine/physics/capsule_collider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/flow/level.h"
#include "game/flow/level_handler.h"
#include "game/services/trace.h"
#include "game/ui/progress_tracker.h"
#include "game/ui/ui_manager.h"
#include "tests/game/diver/diver_fixture.h"
#include "tests/support/expect_vec.h"

using engine::Vec3;

namespace {

class MoveModifierTest : public ::testing::Test, public level_testing::DiverFixture {
 protected:
  // The path must be set before the start is raised. A frame is 1/60 s and the diver starts at
  // speed 3 from z -10, so the default 400 frames are enough for 20 units, and 60 frames bring it
  // to about -7 unless a zone changes its speed or the time scale.
  void Run(float toZ, int frames = 400) {
    SetPath({Vec3(0, 1, toZ)});
    gm->OnLevelStart.Raise();
    h.Step(frames);
  }
  game::ScopedTraceCapture trace;
};

TEST_F(MoveModifierTest, AZoneEnteredTwiceActsOnce) {
  MoveModifier& zone = MakeZone("Faster", Vec3(0, 1, -7));
  zone.changeSpeed = true;
  zone.playerMoveSpeed = 6;
  zone.speedLerpTime = 0.5f;
  // From z -10 this crosses the zone at -7 three times: out to -5, back to -9 and out again. The
  // 13 units take 4.3 s even at the start speed of 3, so 300 frames (5 s) cover them all.
  SetPath({Vec3(0, 1, -5), Vec3(0, 1, -9), Vec3(0, 1, -5)});
  gm->OnLevelStart.Raise();
  h.Step(300);
  EXPECT_TRUE(zone.IsTriggered());
  EXPECT_EQ(game::Trace::Events("zone").size(), 1u) << "the way back through the zone does nothing";
  EXPECT_FLOAT_EQ(diver->MoveSpeed, 6.0f);
}

TEST_F(MoveModifierTest, OnlyTheDiverTriggersAZone) {
  MoveModifier& zone = MakeZone("Zone", Vec3(0, 1, 20));
  // The fish's collider sits on the zone's own centre, while the level is not started and the
  // diver stays far off at z -10. A trigger here could only come from the fish.
  engine::SceneObject& fish = h.Make("Fish", nullptr, Vec3(0, 1, 20));
  fish.AddComponent<engine::CapsuleCollider>();
  h.Step(5);
  EXPECT_FALSE(zone.IsTriggered());
}

TEST_F(MoveModifierTest, EffectsApplyInOrderAndClearingSetsTheCurrentZone) {
  MoveModifier& zone = MakeZone("Hunt", Vec3(0, 1, -8));
  zone.clearOtherModifiersEffects = true;
  zone.jumpIndex = 1;
  zone.targetStartPos = Vec3(3, 2, 1);
  zone.changeAttackPhase = true;
  zone.canAttack = true;
  zone.isTimeScaleChanger = true;
  zone.timeScale = 0.5f;
  zone.lerpTime = 0.2f;
  zone.changeCamera = true;
  zone.addOffset = true;
  zone.offsetValue = Vec3(0, 2, 0);
  zone.moveCamToPlayer = true;
  // The loop turn has to be running before the diver reaches the zone, or its absence from
  // UpdatePhase later would prove nothing about the clearing.
  diver->SetRotVector(true, Vec3(0, 1, 0), 10, Vec3(0), Vec3(0), 0, 0);
  Run(-6, 60);
  ASSERT_TRUE(zone.IsTriggered());
  EXPECT_EQ(diver->moveModifier.Get(), &zone);
  EXPECT_EQ(diver->jumpIndex, 1);
  EXPECT_TRUE(diver->CanAttack());
  EXPECT_FALSE(diver->UpdatePhase.Contains(diver, &PlayerMovement::PlayerLoopRotater)) << "cleared";
  testing_support::ExpectVec(zone.TargetTransform()->Position(), Vec3(3, 2, 1));
  EXPECT_EQ(gm->camOffsetValue, Vec3(0, 2, 0));
  EXPECT_NEAR(engine::Time::TimeScale(), 0.5f, 1e-4f);
  // The scale eases over lerpTime, yet the trace holds one event with the target value, not one
  // for each frame of the change.
  const auto scales = game::Trace::Events("time_scale");
  ASSERT_EQ(scales.size(), 1u);
  EXPECT_EQ(scales[0]["to"], 0.5);
}

TEST_F(MoveModifierTest, AZoneWithoutATargetChildStillWorks) {
  // The last argument leaves out the target child, so TargetTransform() is null. Clearing is
  // switched on as well, to show that this path also copes without a target.
  MoveModifier& zone = MakeZone("Bare", Vec3(0, 1, -8), nullptr, false);
  zone.clearOtherModifiersEffects = true;
  zone.changeSpeed = true;
  zone.playerMoveSpeed = 4;
  zone.speedLerpTime = 0.1f;
  EXPECT_EQ(zone.TargetTransform(), nullptr);
  Run(-6, 60);
  EXPECT_TRUE(zone.IsTriggered());
  EXPECT_FLOAT_EQ(diver->MoveSpeed, 4.0f);
}

TEST_F(MoveModifierTest, TheTargetSweepStopsWithinHalfAUnit) {
  MoveModifier& zone = MakeZone("Sweep", Vec3(0, 50, 0));
  zone.TargetTransform()->SetPosition(Vec3(0, 0, 0));
  zone.targetEndPos = Vec3(10, 0, 0);
  zone.targetTransformMoveSpeed = 2;
  zone.StartTargetTransformMovement();
  // At 2 units a second 280 frames cover 9.33 of the 10 units, which leaves 0.67. The 0.5 limit is
  // crossed at 9.5 units, about frame 285, so the next 10 frames must end the sweep.
  h.Step(280);  // 4.67 s
  EXPECT_GT(glm::distance(zone.TargetTransform()->Position(), zone.targetEndPos), 0.5f);
  h.Step(10);
  const Vec3 stopped = zone.TargetTransform()->Position();
  EXPECT_LT(glm::distance(stopped, zone.targetEndPos), 0.5f);
  // A sweep still running would use these 30 frames to close the remaining gap, so an unchanged
  // position shows that it ended short of the target and does not snap onto it.
  h.Step(30);
  EXPECT_EQ(zone.TargetTransform()->Position(), stopped);
}

// Mend: only the zone that gives time back its normal pace ends a hunt and fills the bar's next
// cell; a zone that slows time opens the hunt and counts nothing, however near its scale is to 1.
struct HuntCase {
  const char* name;
  float timeScale;
  bool endsAHunt;
  friend void PrintTo(const HuntCase& c, std::ostream* os) { *os << c.name; }
};

class HuntCounting : public MoveModifierTest, public ::testing::WithParamInterface<HuntCase> {
 protected:
  // The screens a zone reaches for its hunt count: the screen manager (its settings toggles and
  // money label, which its first frame reads) and a bar of a few cells.
  HuntCounting() {
    engine::SceneObject& barObject = h.Make("Bar");
    barObject.SetActive(false);
    engine::SceneObject& cells = h.Make("Cells", &barObject);
    for (int i = 0; i < 4; ++i) h.Make("Fill", &h.Make("Cell " + std::to_string(i), &cells));
    h.Make("Level", &barObject).AddComponent<engine::Text>();
    bar = &barObject.AddComponent<ProgressTracker>();
    barObject.SetActive(true);
    UIManager& ui = h.Make("Screens").AddComponent<UIManager>();
    ui.muteToggle = &h.Make("Mute").AddComponent<engine::Toggle>();
    ui.hapticToggle = &h.Make("Haptic").AddComponent<engine::Toggle>();
    ui.moneyText = &h.Make("Money").AddComponent<engine::Text>();
    ui.progressBar = bar;
    h.Step();  // their first frames: the bar and the screens join the level events
  }
  bool Filled(size_t cell) const { return bar->Cell(cell)->GetTransform().GetChild(0).Owner().ActiveSelf(); }
  ProgressTracker* bar = nullptr;
};

TEST_P(HuntCounting, OnlyATimeScaleOfExactlyOneEndsAHunt) {
  MoveModifier& zone = MakeZone("Time", Vec3(0, 1, -8));
  zone.isTimeScaleChanger = true;
  zone.timeScale = GetParam().timeScale;
  zone.lerpTime = 0.2f;
  Run(-6, 60);
  ASSERT_TRUE(zone.IsTriggered());
  ASSERT_EQ(game::Trace::Events("time_scale").size(), 1u) << "the zone changed the time scale either way";
  EXPECT_EQ(bar->HuntCounter(), GetParam().endsAHunt ? 1 : 0);
  EXPECT_EQ(Filled(0), GetParam().endsAHunt) << "the cell of the hunt that ended";
  EXPECT_FALSE(Filled(1));
}

INSTANTIATE_TEST_SUITE_P(Scales, HuntCounting,
                         ::testing::Values(HuntCase{"SlowMotion", 0.3f, false}, HuntCase{"JustBelowOne", 0.999f, false},
                                           HuntCase{"NormalTime", 1.0f, true}, HuntCase{"JustAboveOne", 1.001f, false},
                                           HuntCase{"FastForward", 1.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The end zone decides by the goals of the level in place.
class EndZoneTest : public MoveModifierTest, public ::testing::WithParamInterface<int> {};

// The parameter is the fish goal of the level: 0 or 2. The diver catches nothing in either run, so
// a goal of 0 is met and a goal of 2 is missed.
TEST_P(EndZoneTest, CompletesWhenTheGoalsAreMetAndFailsOtherwise) {
  engine::AssetLibrary fixtures(testing_support::SourcePath("tests/data"), "data");
  LevelHandler& handler = gm->Owner().AddComponent<LevelHandler>();
  gm->levelHandler = &handler;
  handler.levelHolder = &h.Make("Holder").GetTransform();
  h.Step();  // its first frame: no templates yet, so nothing is spawned
  handler.Levels = {fixtures.Load<engine::Prefab>("levels/end_zero.json"), fixtures.Load<engine::Prefab>("levels/end_two_fish.json")};
  const bool goalsOfZero = GetParam() == 0;
  handler.SetNewLevel(goalsOfZero ? 0 : 1);
  EXPECT_EQ(handler.CurrentLevel()->GetComponent<Level>()->HuntCount(), 2) << "zones of 0.3, 0.5 and 1";
  int complete = 0, fail = 0;
  // Both callbacks are tied to the level in place, so SetNewLevel must come first. Counting both
  // events shows that the end zone raises exactly one of them, once.
  gm->OnLevelComplete.Append(handler.CurrentLevel(), [&] { ++complete; });
  gm->OnLevelFail.Append(handler.CurrentLevel(), [&] { ++fail; });
  gm->OnLevelStart.Raise();
  h.Step(600);
  EXPECT_EQ(complete, goalsOfZero ? 1 : 0);
  EXPECT_EQ(fail, goalsOfZero ? 0 : 1);
  EXPECT_EQ(diver->MoveSpeed, 3.0f) << "an end zone applies none of its other flags";
  EXPECT_EQ(gm->LevelCounter(), goalsOfZero ? 2 : 1);
  const auto ends = game::Trace::Events(goalsOfZero ? "level_complete" : "level_fail");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0]["targetFish"], goalsOfZero ? 0 : 2);
  EXPECT_EQ(ends[0]["fish"], 0);
}

INSTANTIATE_TEST_SUITE_P(Goals, EndZoneTest, ::testing::Values(0, 2),
                         [](const auto& info) { return std::to_string(info.param) + "_fish_to_catch"; });

}  // namespace
