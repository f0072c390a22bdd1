// The diver: reset, the path mover, speed and heading changes, the win and fail phases.

#include "game/diver/player_movement.h"

#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "tests/game/diver/diver_fixture.h"
#include "tests/support/expect_vec.h"

using engine::Vec3;

namespace {

class PlayerMovementTest : public ::testing::Test, public level_testing::DiverFixture {
 protected:
  void Start() {
    gm->OnLevelStart.Raise();
  }
  engine::Animator& Anim() { return *diver->PlayerAnimator(); }
};

TEST_F(PlayerMovementTest, TheResetRegistersAndPlacesTheDiver) {
  EXPECT_EQ(gm->PlayerScript().Get(), diver);
  EXPECT_EQ(gm->Player().Get(), diverObject);
  testing_support::ExpectVec(Position(), Vec3(0, 1, -10));
  EXPECT_TRUE(diver->UpdatePhase.Empty());
  EXPECT_FALSE(diver->CanAttack());
  ASSERT_NE(diver->PlayerAnimator(), nullptr);
  EXPECT_EQ(diver->WeaponPuffEffect().size(), 1u) << "the muzzle's one puff emitter";
}

TEST_F(PlayerMovementTest, TheMoverWalksThePathPointByPoint) {
  SetPath({Vec3(0, 1, -9), Vec3(0, 1, -9.0005f), Vec3(0, 1, -8)});
  Start();
  EXPECT_EQ(diver->MoveSpeed, 3.0f);
  // 1 unit at 3 units a second: the first point is reached within 20 frames.
  h.Step(20);
  EXPECT_EQ(diver->PointIndexer(), 1);
  // The next point is closer than the reach distance: counted only in the following frame.
  h.Step();
  EXPECT_EQ(diver->PointIndexer(), 2);
  h.Step(30);
  EXPECT_EQ(diver->PointIndexer(), 3);
  // Within the reach distance counts as reached, even a step short of the point.
  testing_support::ExpectVec(Position(), Vec3(0, 1, -8), 1e-3f);
  const Vec3 rest = Position();
  h.Step(10);
  EXPECT_EQ(Position(), rest) << "the diver rests after the last point";
  EXPECT_TRUE(diver->UpdatePhase.Contains(diver, &PlayerMovement::PlayerMover)) << "the mover stays after the last point";
}

TEST_F(PlayerMovementTest, TheSpeedChangeIsLinearInScaledTime) {
  SetPath({Vec3(0, 1, 100)});
  Start();
  diver->SetSpeedChange(6, 2);
  h.Step();
  EXPECT_FLOAT_EQ(diver->MoveSpeed, 3.0f) << "the first update gives the start speed";
  h.Step(60);
  EXPECT_NEAR(diver->MoveSpeed, 4.5f, 1e-3f);
  h.Step(60);
  EXPECT_NEAR(diver->MoveSpeed, 6.0f, 1e-3f);
  h.Step(2);
  EXPECT_FLOAT_EQ(diver->MoveSpeed, 6.0f);
  EXPECT_FALSE(diver->UpdatePhase.Contains(diver, &PlayerMovement::SpeedChanger)) << "the callback took it out";

  // A change during a change restarts from the speed reached.
  diver->SetSpeedChange(2, 1);
  h.Step(31);
  const float reached = diver->MoveSpeed;
  EXPECT_NEAR(reached, 4.0f, 0.1f);
  diver->SetSpeedChange(10, 1);
  h.Step();
  EXPECT_FLOAT_EQ(diver->MoveSpeed, reached);
}

TEST_F(PlayerMovementTest, TheHeadingFixFoldsAPitchPast180) {
  // x reads 350: the fix starts from 360 - 350 = 10, not from -10.
  diver->GetTransform().SetEulerAngles(Vec3(350, 0, 0));
  diver->SetRotVector(false, Vec3(0, 90, 0), 0, Vec3(0, 90, 0), Vec3(0, 120, 0), 1, 1);
  EXPECT_TRUE(diver->UpdatePhase.Contains(diver, &PlayerMovement::PlayerRotateFixer));
  h.Step();
  testing_support::ExpectVec(diver->GetTransform().EulerAnglesWorld(), Vec3(10, 0, 0), 1e-3f);
  // The fix reaches the start heading, then the turn proper follows on the same slot.
  h.Step(62);
  EXPECT_FALSE(diver->UpdatePhase.Contains(diver, &PlayerMovement::PlayerRotateFixer));
  EXPECT_TRUE(diver->UpdatePhase.Contains(diver, &PlayerMovement::PlayerRotater));
  h.Step(64);
  testing_support::ExpectVec(diver->GetTransform().EulerAnglesWorld(), Vec3(0, 120, 0), 1e-2f);
  EXPECT_TRUE(diver->UpdatePhase.Empty());
}

TEST_F(PlayerMovementTest, TurnsWithinTwoDegreesStartAtOnceAndLoopsSpin) {
  diver->SetRotVector(false, Vec3(0, 1, 0), 0, Vec3(0, 40, 0), Vec3(0, 80, 0), 1, 1);
  EXPECT_TRUE(diver->UpdatePhase.Contains(diver, &PlayerMovement::PlayerRotater));
  h.Step();
  testing_support::ExpectVec(diver->GetTransform().EulerAnglesWorld(), Vec3(0, 40, 0), 1e-3f);
  diver->ClearModifiersEffects();
  EXPECT_TRUE(diver->UpdatePhase.Empty());

  // A start equal to the end: the fix runs and nothing follows it.
  diver->SetRotVector(false, Vec3(0, 90, 0), 0, Vec3(0, 90, 0), Vec3(0, 90, 0), 1, 0.5f);
  h.Step(40);
  EXPECT_TRUE(diver->UpdatePhase.Empty());

  diver->GetTransform().SetEulerAngles(Vec3(0));
  diver->SetRotVector(true, Vec3(0, 1, 0), 90, Vec3(0), Vec3(0), 0, 0);
  diver->SetRotVector(true, Vec3(0, 1, 0), 90, Vec3(0), Vec3(0), 0, 0);
  EXPECT_EQ(diver->UpdatePhase.Size(), 1u) << "a loop turn replaces the running one";
  h.Step(30);
  EXPECT_NEAR(diver->GetTransform().EulerAnglesWorld().y, 45.0f, 0.5f);
}

TEST_F(PlayerMovementTest, TheLevelEndTurnSnapsToFaceAlongX) {
  struct Case {
    float startY;
    int framesToSnap;  // at most
  };
  for (const Case c : {Case{0, 60}, Case{180, 1}, Case{270, 1}}) {
    SCOPED_TRACE(c.startY);
    gm->OnBetweenLevels.Raise();
    diver->GetTransform().SetEulerAngles(Vec3(0, c.startY, 0));
    diver->LevelCompletePhase();
    EXPECT_FALSE(Anim().GetBool("GameStarted"));
    EXPECT_TRUE(Anim().IsTriggerSet("Dance"));
    EXPECT_FALSE(diver->gunTransform->Owner().ActiveSelf()) << "the gun is hidden";
    if (c.startY == 0) {
      h.Step();
      const float y = diver->GetTransform().EulerAnglesWorld().y;
      EXPECT_GT(y, 0.0f);
      EXPECT_LT(y, 89.0f) << "gradual, not a snap";
    }
    h.Step(c.framesToSnap);
    EXPECT_EQ(diver->GetTransform().Rotation(), engine::Euler(0, 90, 0));
    EXPECT_TRUE(diver->UpdatePhase.Empty());
  }
}

TEST_F(PlayerMovementTest, FailAndResetTouchOnlyTheirParameters) {
  SetPath({Vec3(0, 1, 100)});
  Start();
  Anim().SetBool("OnAir", true);
  Anim().SetInteger("JumpIndex", 1);
  diver->LevelFailPhase();
  EXPECT_TRUE(Anim().IsTriggerSet("Fail"));
  gm->OnBetweenLevels.Raise();
  EXPECT_FALSE(Anim().IsTriggerSet("Fail"));
  EXPECT_TRUE(Anim().GetBool("OnAir")) << "the reset leaves OnAir and JumpIndex as the zones set them";
  EXPECT_EQ(Anim().GetInteger("JumpIndex"), 1);
  EXPECT_TRUE(diver->gunTransform->Owner().ActiveSelf());
  testing_support::ExpectVec(Position(), Vec3(0, 1, -10));
  diver->SetPlayerStart_Y_Offset(0.5f);
  testing_support::ExpectVec(Position(), Vec3(0, 1.5f, -10));
}

TEST_F(PlayerMovementTest, AMuzzleChildWithoutAnEmitterNeverBreaksTheReset) {
  // A second diver whose muzzle has a bare child: the reset skips it, now and at every later reset.
  engine::SceneObject& other = engine::Instantiate(library.Load<engine::Prefab>("prefabs/diver.json"), nullptr);
  PlayerMovement& second = *other.GetComponent<PlayerMovement>();
  h.Make("Bare", &second.shootPos->Owner());
  h.Step();
  EXPECT_EQ(second.WeaponPuffEffect().size(), 1u);
  second.PlayerResetFunction();
  EXPECT_EQ(second.WeaponPuffEffect().size(), 1u);
  EXPECT_EQ(gm->PlayerScript().Get(), diver) << "the first diver stays registered";
}

}  // namespace
