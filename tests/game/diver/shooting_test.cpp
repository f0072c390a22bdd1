// The diver's shooting half on the real diver prefab: the shoot button's shot, the harpoon on the
// rope and back, the aim line, the arm changes and the rig that turns the shoulder and head.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "game/diver/bone_handler.h"
#include "game/diver/grapple_effect.h"
#include "game/diver/harpoon.h"
#include "game/diver/shot_line.h"
#include "game/sea/shootable.h"
#include "game/services/trace.h"
#include "tests/game/diver/diver_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/expect_vec.h"

using engine::Vec3;
using testing_support::ExpectVec;

namespace {

constexpr int kObstacleLayer = 8;  // the diver's nonShootableLayer (256)
constexpr int kCatchLayer = 9;     // its shootAbleLayer (512)

// A catch that does what a fish does with a hit, at once: it hangs itself on the catch holder and
// pulls the rope back; and counts what is asked of it.
class HangingCatch final : public engine::Component, public IShootable {
 public:
  int hits = 0;
  int collects = 0;
  void HarpoonHit() override {
    ++hits;
    PlayerMovement& diver = PlayerMovement::Require("HangingCatch");
    GetTransform().SetParent(diver.fishCatcher.Get(), true);
    diver.PullBack();
  }
  void Collect() override {
    ++collects;
    GetTransform().SetParent(nullptr, true);
  }
};

class ShootingTest : public ::testing::Test, public level_testing::DiverFixture {
 protected:
  // The level runs, the diver stands, shooting is allowed, in a hunt's slow motion (the harpoon
  // moves about 1.2 units a frame at this scale, so its 1.1-unit ray sweeps a 0.8-unit ball).
  ShootingTest() {
    SetPath({Position()});
    gm->OnLevelStart.Raise();
    diver->SetCanAttack(true);
    engine::Time::SetTimeScale(0.25f);
    h.Step();
  }
  ~ShootingTest() override { engine::Time::SetTimeScale(1.0f); }
  engine::Transform& Muzzle() { return *diver->shootPos; }
  GrappleEffect& Rope() { return *diver->grappleEffect; }
  engine::Transform& HarpoonT() { return *diver->harpoonTransform; }
  engine::LineRenderer& AimLine() { return *diver->targetIndicator; }
  engine::Animator& Anim() { return *diver->PlayerAnimator(); }
  size_t Count(const char* event) const { return game::Trace::Events(event).size(); }
  // Steps until the rope is back (or the frames run out); the frames taken.
  int UntilBack(int most = 600) {
    const size_t before = Count("rope_back");
    int frames = 0;
    while (Count("rope_back") == before && frames < most) {
      h.Step();
      ++frames;
    }
    return frames;
  }
  // A ball `ahead` units in front of the muzzle.
  engine::SceneObject& Ball(const std::string& name, float ahead, const std::string& tag, int layer) {
    engine::SceneObject& o = h.Make(name, nullptr, Muzzle().Position() + Muzzle().Forward() * ahead);
    o.SetTag(tag);
    o.SetLayer(layer);
    o.AddComponent<engine::SphereCollider>().radius = 0.4f;
    engine::Physics::SyncTransforms();
    return o;
  }
  HangingCatch& Fish(const std::string& name, float ahead) {
    return Ball(name, ahead, "ShootAble", kCatchLayer).AddComponent<HangingCatch>();
  }

  game::ScopedTraceCapture trace;
};

TEST_F(ShootingTest, TwoQuickPressesFireOnce) {
  diver->Shoot();
  diver->Shoot();
  h.Step();
  diver->Shoot();
  EXPECT_EQ(Count("shot"), 1u);
  EXPECT_TRUE(diver->IsHarpoonOnAir());
  UntilBack();
  diver->Shoot();
  EXPECT_EQ(Count("shot"), 2u) << "the next press after the rope is back fires";
}

TEST_F(ShootingTest, PressesOutsideAHuntOrARunDoNothing) {
  diver->SetCanAttack(false);
  diver->Shoot();
  EXPECT_EQ(Count("shot"), 0u);
  diver->SetCanAttack(true);
  Anim().SetBool("GameStarted", false);
  diver->Shoot();
  EXPECT_EQ(Count("shot"), 0u);
  EXPECT_FALSE(diver->IsHarpoonOnAir());
}

TEST_F(ShootingTest, AShotLeavesFiftyAheadWithPuffAndSound) {
  const Vec3 from = Muzzle().Position();
  const Vec3 ahead = Muzzle().Forward();
  diver->Shoot();
  ExpectVec(Rope().GrapplePoint(), from + ahead * 50.0f, 1e-4f);
  EXPECT_EQ(HarpoonT().Parent(), nullptr) << "the harpoon leaves the gun";
  ASSERT_FALSE(diver->WeaponPuffEffect().empty());
  EXPECT_TRUE(diver->WeaponPuffEffect()[0]->IsPlaying());
  h.Step(3);
  ExpectVec(HarpoonT().Position(), Rope().lineRenderer->GetPosition(Rope().lineRenderer->PositionCount() - 1));
  const auto shots = game::Trace::Events("shot");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NEAR(shots[0]["to"][2].get<float>(), (from + ahead * 50.0f).z, 1e-3f);
}

TEST_F(ShootingTest, AShotThatHitsNothingReturnsAndRearms) {
  diver->Shoot();
  const int frames = UntilBack();
  EXPECT_LT(frames, 400);
  EXPECT_FALSE(diver->IsHarpoonOnAir());
  EXPECT_FALSE(Rope().lineRenderer->Enabled());
  EXPECT_EQ(HarpoonT().Parent(), diver->gunTransform.Get()) << "back on the gun";
  ExpectVec(HarpoonT().Position(), Muzzle().Position(), 1e-4f);
  EXPECT_EQ(diver->fishCatcher->ChildCount(), 0u);
  EXPECT_EQ(game::Trace::Events("rope_back")[0]["caught"], "") << "nothing collected";
  EXPECT_EQ(Count("hit"), 0u);
}

TEST_F(ShootingTest, ACatchRidesBackAndIsCollected) {
  HangingCatch& fish = Fish("Fish", 8.0f);
  diver->Shoot();
  UntilBack();
  EXPECT_EQ(fish.hits, 1);
  EXPECT_EQ(fish.collects, 1);
  const auto hits = game::Trace::Events("hit");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]["object"], "Fish");
  EXPECT_EQ(hits[0]["kind"], "fish");
  EXPECT_EQ(game::Trace::Events("rope_back")[0]["caught"], "Fish");
  EXPECT_LT(glm::distance(fish.GetTransform().Position(), Muzzle().Position()), 1.5f) << "it rode back on the harpoon";
}

// A slow machine's frames: at full speed and a tenth of a second a frame the harpoon moves several
// units between two hit tests; a fish on the aim line anywhere along the rope is still caught.
struct SlowShot {
  float seconds;  // real time of one frame
  float ahead;    // the fish's distance in front of the muzzle
};
void PrintTo(const SlowShot& c, std::ostream* os) { *os << std::lround(1.0f / c.seconds) << "fps, fish " << c.ahead << " ahead"; }
class SlowFrameShot : public ShootingTest, public ::testing::WithParamInterface<SlowShot> {};

TEST_P(SlowFrameShot, CatchesAFishTheHarpoonPassesBetweenFrames) {
  engine::Time::SetTimeScale(1.0f);
  HangingCatch& fish = Fish("Fish", GetParam().ahead);
  diver->Shoot();
  float farthestStep = 0.0f;
  Vec3 last = Muzzle().Position();
  for (int frame = 0; frame < 200 && Count("rope_back") == 0; ++frame) {
    h.Step(1, GetParam().seconds);
    if (diver->IsHarpoonOutward()) farthestStep = std::max(farthestStep, glm::distance(HarpoonT().Position(), last));
    last = HarpoonT().Position();
  }
  EXPECT_EQ(fish.hits, 1) << "fish " << GetParam().ahead << " ahead, frames of " << GetParam().seconds
                          << " s, the harpoon moved up to " << farthestStep << " units a frame";
  EXPECT_EQ(game::Trace::Events("rope_back")[0]["caught"], "Fish");
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, SlowFrameShot,
                         ::testing::Values(SlowShot{1.0f / 60.0f, 12.0f}, SlowShot{1.0f / 20.0f, 12.0f},
                                           SlowShot{1.0f / 10.0f, 7.0f}, SlowShot{1.0f / 10.0f, 12.0f},
                                           SlowShot{1.0f / 10.0f, 21.0f}, SlowShot{1.0f / 10.0f, 33.0f},
                                           SlowShot{1.0f / 5.0f, 17.0f}, SlowShot{1.0f / 5.0f, 29.0f}),
                         testing_support::NamedByValue());

// The trace's shot says how far along the aim line the catchable in line was as it left (what the
// player saw the line meet), and nothing when nothing catchable was in line: an obstacle in front
// hides the fish behind it.
struct TracedShot {
  float fishAhead;      // 0: no fish
  float obstacleAhead;  // 0: no obstacle
};
void PrintTo(const TracedShot& c, std::ostream* os) { *os << "fish " << c.fishAhead << " obstacle " << c.obstacleAhead; }
class ShotTarget : public ShootingTest, public ::testing::WithParamInterface<TracedShot> {};

TEST_P(ShotTarget, TheShotTracesTheDistanceToTheCatchableInLine) {
  const TracedShot& c = GetParam();
  if (c.fishAhead > 0) Fish("Fish", c.fishAhead);
  if (c.obstacleAhead > 0) Ball("Rock", c.obstacleAhead, "NonShootAble", kObstacleLayer);
  diver->Shoot();
  const auto shots = game::Trace::Events("shot");
  ASSERT_EQ(shots.size(), 1u);
  if (c.fishAhead > 0 && (c.obstacleAhead == 0 || c.obstacleAhead > c.fishAhead)) {
    ASSERT_TRUE(shots[0]["target"].is_number()) << shots[0];
    // The ray meets the ball's near side, its radius short of its centre.
    EXPECT_NEAR(shots[0]["target"].get<double>(), c.fishAhead - 0.4, 1e-3);
  } else {
    EXPECT_TRUE(shots[0]["target"].is_null()) << shots[0];
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, ShotTarget,
                         ::testing::Values(TracedShot{2.5f, 0.0f}, TracedShot{7.0f, 0.0f}, TracedShot{7.0f, 12.0f},
                                           TracedShot{0.0f, 0.0f}, TracedShot{7.0f, 3.0f}),
                         testing_support::NamedByValue());

TEST_F(ShootingTest, AnObstacleInFrontOfACatchableTurnsTheRopeBack) {
  Ball("Rock", 6.0f, "NonShootAble", kObstacleLayer);
  HangingCatch& fish = Fish("Fish", 9.0f);
  diver->Shoot();
  UntilBack();
  EXPECT_EQ(fish.hits, 0);
  const auto hits = game::Trace::Events("hit");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]["kind"], "obstacle");
  EXPECT_FALSE(diver->IsHarpoonOnAir());
}

// Mend: the rope's arrival and a catch's delayed pull in one slow step would restart the return.
TEST_F(ShootingTest, ASecondPullBackForOneShotDoesNothing) {
  diver->Shoot();
  h.Step(3);
  diver->PullBack();
  h.Step(2);
  const float clock = Rope().ScaledTimeOffset();
  ASSERT_GT(clock, 0.0f);
  diver->PullBack();
  EXPECT_FLOAT_EQ(Rope().ScaledTimeOffset(), clock) << "the return goes on from where it was";
  h.Step();
  EXPECT_TRUE(diver->UpdatePhase.Contains(diver, &PlayerMovement::PullHarpoonWithLine));
  diver->UpdatePhase.Remove(diver, &PlayerMovement::PullHarpoonWithLine);
  EXPECT_FALSE(diver->UpdatePhase.Contains(diver, &PlayerMovement::PullHarpoonWithLine)) << "only one entry was added";
}

// Mend: the reset ends a shot in flight, so the next level starts with the harpoon on the gun.
TEST_F(ShootingTest, TheLevelResetEndsAShotInFlight) {
  diver->Shoot();
  h.Step(4);
  diver->harpoonScript->isHit = true;
  diver->PlayerResetFunction();
  EXPECT_FALSE(diver->IsHarpoonOnAir());
  EXPECT_FALSE(Rope().lineRenderer->Enabled());
  EXPECT_TRUE(Rope().UpdatePhase.Empty()) << "the rope is idle";
  EXPECT_EQ(HarpoonT().Parent(), diver->gunTransform.Get());
  ExpectVec(HarpoonT().Position(), Muzzle().Position(), 1e-4f);
  EXPECT_FALSE(diver->harpoonScript->isHit);
  h.Step(60);
  EXPECT_EQ(Count("rope_back"), 0u) << "nothing of the old shot comes back later";
  ExpectVec(HarpoonT().Position(), Muzzle().Position(), 1e-4f);
}

TEST_F(ShootingTest, TheLevelEndLetsTheRopeFinishOnItsOwn) {
  diver->Shoot();
  h.Step(2);
  diver->LevelCompletePhase();
  UntilBack();
  EXPECT_FALSE(diver->IsHarpoonOnAir());
  EXPECT_EQ(HarpoonT().Parent(), diver->gunTransform.Get());
}

// Mend: the end phase ends the hit tests. The rope still runs out and turns at its target, but the
// stretch the harpoon flew past since the end is no longer swept at the turn: a fish there stays
// in the water, uncounted, and the rope comes home empty.
class EndPhaseShot : public ShootingTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EndPhaseShot, NothingIsCaughtOnceTheLevelHasEnded) {
  HangingCatch& fish = Fish("Fish", 30.0f);
  diver->Shoot();
  h.Step(2);
  ASSERT_TRUE(diver->IsHarpoonOutward());
  ASSERT_LT(glm::distance(HarpoonT().Position(), Muzzle().Position()), 25.0f) << "the fish is still ahead of the harpoon";
  if (GetParam()) {
    diver->LevelCompletePhase();
  } else {
    diver->LevelFailPhase();
  }
  UntilBack();
  EXPECT_EQ(Count("rope_back"), 1u) << "the rope came home";
  EXPECT_EQ(fish.hits, 0);
  EXPECT_EQ(Count("hit"), 0u);
  EXPECT_EQ(game::Trace::Events("rope_back")[0]["caught"], "");
  EXPECT_FALSE(diver->IsHarpoonOnAir());
  EXPECT_EQ(HarpoonT().Parent(), diver->gunTransform.Get());
}

INSTANTIATE_TEST_SUITE_P(WonAndLost, EndPhaseShot, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Complete" : "Fail"); });

TEST_F(ShootingTest, AShootAbleColliderWithoutACatchIsAnObstacle) {
  Ball("Decoy", 7.0f, "ShootAble", kCatchLayer);
  diver->Shoot();
  const int frames = UntilBack();
  EXPECT_LT(frames, 60) << "turned back at the decoy, not at full length";
  EXPECT_EQ(game::Trace::Events("hit")[0]["kind"], "obstacle");
  EXPECT_FALSE(diver->harpoonScript->isHit);
  HangingCatch& fish = Fish("Fish", 5.0f);
  diver->Shoot();
  UntilBack();
  EXPECT_EQ(fish.collects, 1) << "the next shot still catches";
}

// Mend: a catch holder whose first child is no catchable is an error, after the shot has ended.
TEST_F(ShootingTest, AHolderChildThatIsNoCatchEndsTheShotFirst) {
  h.Make("Seaweed", &diver->fishCatcher->Owner());
  diver->Shoot();
  UntilBack();
  EXPECT_FALSE(diver->IsHarpoonOnAir());
  EXPECT_FALSE(diver->harpoonScript->isHit);
  diver->Shoot();
  EXPECT_EQ(Count("shot"), 2u);
}

TEST_F(ShootingTest, TheAimLineEndsAtAnObstacleOrRunsTheShotsWholeReach) {
  h.Step();
  EXPECT_TRUE(AimLine().Enabled());
  ASSERT_EQ(AimLine().PositionCount(), 2);
  ExpectVec(AimLine().GetPosition(0), Muzzle().Position(), 0.05f);  // the arm moved a little since
  // Nothing ahead, as for a shot into the sky: out along the muzzle as far as a shot reaches.
  EXPECT_NEAR(glm::distance(AimLine().GetPosition(1), AimLine().GetPosition(0)), kShotReach, 1e-3f);
  EXPECT_GT(glm::dot(glm::normalize(AimLine().GetPosition(1) - AimLine().GetPosition(0)), Muzzle().Forward()), 0.999f);
  engine::SceneObject& wall = h.Make("Wall", nullptr, Muzzle().Position() + Muzzle().Forward() * 12.0f);
  wall.SetLayer(kObstacleLayer);
  wall.AddComponent<engine::BoxCollider>().size = Vec3(20, 20, 1);
  h.Step();
  EXPECT_NEAR(glm::distance(AimLine().GetPosition(1), AimLine().GetPosition(0)), 11.5f, 0.2f);
  Fish("Fish", 6.0f);
  h.Step();
  EXPECT_NEAR(glm::distance(AimLine().GetPosition(1), AimLine().GetPosition(0)), 11.5f, 0.2f) << "catchables do not stop it";
}

// Mend: two zones allowing shots in a row, then one forbidding them.
TEST_F(ShootingTest, StartingTheAimLineTwiceDrawsItOnce) {
  diver->SetCanAttack(true);
  diver->SetCanAttack(false);
  EXPECT_FALSE(diver->UpdatePhase.Contains(diver, &PlayerMovement::ShowTargetIndicator));
  EXPECT_EQ(AimLine().PositionCount(), 0);
  EXPECT_FALSE(AimLine().Enabled());
  EXPECT_NO_THROW(diver->ShowTargetIndicator()) << "a line without points is not drawn";
  EXPECT_EQ(AimLine().PositionCount(), 0);
}

TEST_F(ShootingTest, PuffsUseTheFirstFreeEmitterAndSkipOnesThatAreGone) {
  ASSERT_EQ(diver->WeaponPuffEffect().size(), 1u);
  engine::ParticleSystem& puff = *diver->WeaponPuffEffect()[0];
  diver->PlayWeaponPuffEffect();
  EXPECT_TRUE(puff.IsPlaying());
  h.Scene().Destroy(puff.Owner());
  h.Step();
  EXPECT_NO_THROW(diver->PlayWeaponPuffEffect());
  EXPECT_NO_THROW(diver->Shoot());
  EXPECT_EQ(Count("shot"), 1u);
}

// Arm changes and the rig.

class ArmChangeTest : public ShootingTest {
 protected:
  ArmChangeTest() { engine::Time::SetTimeScale(1.0f); }  // at normal time: the figures below are at 60 fps
  static AnimData Pose(int index, Vec3 arm = Vec3(0), Vec3 head = Vec3(0)) { return AnimData{index, arm, head}; }
  BoneHandler& Rig() { return *diver->PlayerBoneHandler(); }
  // A zone far ahead made the current one, its aim target 6 ahead of the diver's muzzle, sweeping
  // sideways at 2 units a second.
  MoveModifier& CurrentZone() {
    MoveModifier& zone = MakeZone("Hunt", Position() + Vec3(0, 0, 60));
    h.Step();
    engine::Transform& target = *zone.TargetTransform();
    target.SetPosition(Muzzle().Position() + Vec3(0, 0.5f, 6));
    zone.targetEndPos = target.Position() + Vec3(8, 0, 0);
    zone.targetTransformMoveSpeed = 2.0f;
    diver->moveModifier = &zone;
    return zone;
  }
  float Weight() { return Anim().GetLayerWeight(1); }
};

TEST_F(ArmChangeTest, WeightUpWithAPoseAndATargetThenTheRigFollowsAndTheSweepStarts) {
  MoveModifier& zone = CurrentZone();
  engine::Transform& target = *zone.TargetTransform();
  const Vec3 start = target.Position();
  ASSERT_EQ(Weight(), 0.0f);
  diver->SetArmRotater(1.0f, 0.5f, &target, Pose(2));
  EXPECT_EQ(Anim().GetInteger("ShootingIndex"), 2) << "at the zone entry";
  EXPECT_EQ(diver->oldTarget.Get(), &target);
  h.Step(15);  // a quarter second of 0.5
  EXPECT_GT(Weight(), 0.3f);
  EXPECT_LT(Weight(), 0.7f);
  EXPECT_FALSE(Rig().IsFollowing()) << "the rig waits for the weight";
  ExpectVec(target.Position(), start, 0.0f);
  h.Step(20);
  EXPECT_EQ(Weight(), 1.0f);
  EXPECT_TRUE(Rig().IsFollowing());
  EXPECT_TRUE(Rig().isTarget);
  EXPECT_TRUE(diver->UpdatePhase.Contains(diver, &PlayerMovement::CalculateHeadAndArmRotations));
  EXPECT_GT(target.Position().x, start.x) << "the target sweeps";
  h.Step(60);
  // The gun points along the shoulder's fix, toward the target.
  const Vec3 toTarget = glm::normalize(target.Position() - Rig().Shoulder().Position());
  EXPECT_GT(glm::dot(Rig().Shoulder().Forward(), toTarget), 0.99f);
  EXPECT_GT(glm::dot(Muzzle().Forward(), toTarget), 0.99f) << "the gun hangs under the arm and aims with it";
}

TEST_F(ArmChangeTest, WeightDownWithPoseZeroDropsTheRigThenFiresLandingDone) {
  MoveModifier& zone = CurrentZone();
  diver->SetArmRotater(1.0f, 0.1f, zone.TargetTransform(), Pose(2));
  h.Step(10);
  ASSERT_TRUE(Rig().IsFollowing());
  diver->ClearModifiersEffects();  // a clearing zone, as levels have it
  diver->SetArmRotater(0.0f, 0.2f, nullptr, Pose(0));
  EXPECT_FALSE(Rig().IsFollowing()) << "the override stops at the zone entry";
  EXPECT_EQ(Anim().GetInteger("ShootingIndex"), 2) << "0 reaches the controller at the end";
  h.Step(6);
  EXPECT_GT(Weight(), 0.2f);
  EXPECT_LT(Weight(), 1.0f);
  h.Step(8);
  EXPECT_EQ(Weight(), 0.0f);
  EXPECT_EQ(Anim().GetInteger("ShootingIndex"), 0);
  EXPECT_TRUE(Anim().IsTriggerSet("LandingDone"));
  EXPECT_FALSE(Rig().IsFollowing());
}

TEST_F(ArmChangeTest, EqualWeightsWithPoseZeroOnlySetTheJumpParameters) {
  diver->jumpIndex = 1;
  diver->SetArmRotater(0.0f, 0.3f, nullptr, Pose(0));
  EXPECT_TRUE(Anim().IsTriggerSet("Jumping"));
  EXPECT_EQ(Anim().GetInteger("JumpIndex"), 1);
  EXPECT_TRUE(Anim().GetBool("OnAir"));
  EXPECT_FALSE(diver->UpdatePhase.Contains(diver, &PlayerMovement::LayerWeightLerper));
  EXPECT_FALSE(Rig().IsFollowing());
  Anim().ResetTrigger("Jumping");
  diver->SetArmRotater(0.0f, 0.3f, nullptr, Pose(0));
  EXPECT_TRUE(Anim().IsTriggerSet("Jumping")) << "at every arm change while jumpIndex is 1";
  diver->jumpIndex = -1;
  diver->SetArmRotater(0.0f, 0.3f, nullptr, Pose(0));
  EXPECT_FALSE(Anim().GetBool("OnAir"));
  EXPECT_EQ(Anim().GetInteger("JumpIndex"), -1);
}

TEST_F(ArmChangeTest, APoseWithoutATargetHoldsItsLocalRotations) {
  const Vec3 arm(0, 0, -90);
  const Vec3 head(10, 0, 0);
  diver->SetArmRotater(0.0f, 0.0f, nullptr, Pose(1, arm, head));
  EXPECT_TRUE(Rig().IsFollowing());
  EXPECT_FALSE(Rig().isTarget);
  EXPECT_TRUE(diver->UpdatePhase.Contains(diver, &PlayerMovement::CalculateDefaultHeadAndArmRotations));
  h.Step(90);
  EXPECT_LT(engine::Angle(Rig().Shoulder().LocalRotation(), engine::Euler(arm)), 0.5f);
  EXPECT_LT(engine::Angle(Rig().Head().LocalRotation(), engine::Euler(head)), 0.5f);
}

// Mend: an arm change with a target given outside a clearing zone has no sweep to start.
TEST_F(ArmChangeTest, ATargetWithoutACurrentZoneStillTurnsTheArm) {
  engine::SceneObject& target = h.Make("LooseTarget", nullptr, Muzzle().Position() + Vec3(2, 0, 8));
  diver->moveModifier = nullptr;
  EXPECT_NO_THROW(diver->SetArmRotater(0.0f, 0.0f, &target.GetTransform(), Pose(1)));
  EXPECT_TRUE(Rig().IsFollowing());
  EXPECT_NO_THROW(h.Step(5));
}

TEST_F(ArmChangeTest, ATargetOnTheShoulderLeavesTheBonesFinite) {
  engine::SceneObject& target = h.Make("OnTheShoulder", nullptr, Rig().Shoulder().Position());
  diver->SetArmRotater(0.0f, 0.0f, &target.GetTransform(), Pose(1));
  h.Step(3);
  const engine::Quat q = Rig().Shoulder().Rotation();
  EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
}

// A target standing still: the shoulder keeps 1 - 10/60 of its remaining angle a frame, the head
// 1 - 5/60, so after a quarter second about 6.5 and 27 percent are left.
TEST_F(ArmChangeTest, TheRigClosesInAtTenAndFiveTimesFrameTime) {
  engine::SceneObject& target = h.Make("Still", nullptr, Rig().Shoulder().Position() + Vec3(-3, 4, 6));
  diver->SetArmRotater(0.0f, 0.0f, &target.GetTransform(), Pose(2));
  const float shoulder0 = engine::Angle(Rig().Shoulder().Rotation(), Rig().shoulderRotFix);
  const float head0 = engine::Angle(Rig().Head().Rotation(), Rig().headRotFix);
  ASSERT_GT(shoulder0, 20.0f);
  ASSERT_GT(head0, 20.0f);
  h.Step(15);
  const float shoulderLeft = engine::Angle(Rig().Shoulder().Rotation(), Rig().shoulderRotFix) / shoulder0;
  const float headLeft = engine::Angle(Rig().Head().Rotation(), Rig().headRotFix) / head0;
  EXPECT_NEAR(shoulderLeft, std::pow(1.0f - 10.0f / 60.0f, 15.0f), 0.015f);
  EXPECT_NEAR(shoulderLeft, 0.065f, 0.015f);
  EXPECT_NEAR(headLeft, std::pow(1.0f - 5.0f / 60.0f, 15.0f), 0.03f);
}

TEST_F(ArmChangeTest, TheRigSlowsWithTheTimeScale) {
  engine::SceneObject& target = h.Make("Still", nullptr, Rig().Shoulder().Position() + Vec3(-3, 4, 6));
  diver->SetArmRotater(0.0f, 0.0f, &target.GetTransform(), Pose(2));
  const float shoulder0 = engine::Angle(Rig().Shoulder().Rotation(), Rig().shoulderRotFix);
  engine::Time::SetTimeScale(0.25f);
  h.Step(15);
  const float left = engine::Angle(Rig().Shoulder().Rotation(), Rig().shoulderRotFix) / shoulder0;
  engine::Time::SetTimeScale(1.0f);
  EXPECT_NEAR(left, std::pow(1.0f - 10.0f / 240.0f, 15.0f), 0.02f);
}

// The arm change of a zone reaches the rig: a hunt zone with a target turns the diver's arm to it.
TEST_F(ArmChangeTest, AZoneArmChangeWithATargetReachesTheRig) {
  MoveModifier& zone = MakeZone("HuntZone", Position() + Vec3(0, 0, 2));
  zone.clearOtherModifiersEffects = true;
  zone.armRotation = true;
  zone.layerFinalWeight = 1.0f;
  zone.layerWeightLerpTime = 0.2f;
  zone.animationData = engine::Asset<AnimData>::Make("test.animdata.json", std::make_shared<const AnimData>(Pose(1)));
  zone.hasTargetTransform = true;
  zone.targetStartPos = Position() + Vec3(-4, 1, 12);
  zone.targetEndPos = Position() + Vec3(4, 1, 12);
  zone.targetTransformMoveSpeed = 3.0f;
  SetPath({Position(), Position() + Vec3(0, 0, 4)});
  h.Step(120);
  ASSERT_TRUE(zone.IsTriggered());
  EXPECT_EQ(diver->moveModifier.Get(), &zone);
  EXPECT_EQ(diver->TargetTransform(), zone.TargetTransform());
  EXPECT_TRUE(Rig().IsFollowing());
  EXPECT_GT(zone.TargetTransform()->Position().x, zone.targetStartPos.x + 1.0f) << "the sweep runs";
}

}  // namespace
