// The rope: its outward and return phases against points worked out by hand for fixed curves, when
// it turns round and when it hands the harpoon back.

#include "game/diver/grapple_effect.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "engine/core/noise.h"
#include "engine/core/time.h"
#include "engine/data/asset_library.h"
#include "tests/game/diver/shot_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/expect_vec.h"

using engine::AnimationCurve;
using engine::Vec3;
using testing_support::ExpectVec;

namespace {

engine::Asset<AnimationCurve> Curve(AnimationCurve curve) {
  return engine::Asset<AnimationCurve>::Make("test.curve.json", std::make_shared<const AnimationCurve>(std::move(curve)));
}

class GrappleEffectTest : public shot_testing::ShotTest {
 protected:
  // A straight rope with a constant sag of `sag` units.
  void Straight(float sag = 0.0f) {
    rope->Gravity = sag;
    rope->GravityOverDistance = Curve(AnimationCurve::Constant(1.0f));
    rope->GravityOverTime = Curve(AnimationCurve::Constant(1.0f));
  }
};

TEST_F(GrappleEffectTest, ConstructedWithItsDefaults) {
  EXPECT_EQ(rope->Speed, 3.0f);
  EXPECT_EQ(rope->SpiralSpeed, 4.0f);
  EXPECT_EQ(rope->DistanceSpeed, 2.0f);
  EXPECT_EQ(rope->Gravity, 0.5f);
  EXPECT_EQ(rope->Segments, 100);
  EXPECT_EQ(rope->Magnitude, engine::Vec2(1.0f, 1.0f));
  EXPECT_EQ(rope->Frequency, 0.5f);
  EXPECT_EQ(rope->HorizontalOffset, 0.25f);
  EXPECT_EQ(rope->Strength, 0.5f);
  EXPECT_EQ(rope->Scale, 0.25f);
  EXPECT_FALSE(rope->Curve);
  EXPECT_EQ(rope->lineRenderer.Get(), line) << "the line on the same object, taken at creation";
  EXPECT_TRUE(rope->UpdatePhase.Empty());
}

TEST_F(GrappleEffectTest, OutwardStraightRopeWithSag) {
  Straight(0.5f);
  rope->Segments = 10;
  Fire();
  EXPECT_TRUE(line->Enabled());
  ExpectVec(rope->GrapplePoint(), Vec3(0, 0, 50));
  ASSERT_EQ(line->PositionCount(), 10);
  ExpectVec(Tip(), Vec3(0, 0, 0));  // seeded at the muzzle
  h.Step();  // k = 0: every point sags at the anchor
  for (int i = 0; i < 10; ++i) ExpectVec(line->GetPosition(i), Vec3(0, 0.5f, 0));
  h.Step();  // k = 0.05 x 2 = 0.1: reach 5, point i at 5 i / 10
  for (int i = 0; i < 10; ++i) ExpectVec(line->GetPosition(i), Vec3(0, 0.5f, 0.5f * i), 1e-4f);
  EXPECT_NEAR(rope->ScaledTimeOffset(), 0.1f, 1e-6f);
  EXPECT_NEAR(rope->SpiralTimeOffset(), 0.4f, 1e-6f);
}

TEST_F(GrappleEffectTest, OutwardWavesFollowTheCurve) {
  rope->Gravity = 0.0f;
  rope->Strength = 0.0f;  // no noise
  rope->Curve = Curve(AnimationCurve::Linear(-10, -10, 10, 10));  // identity here
  rope->MagnitudeOverTime = Curve(AnimationCurve::Constant(1.0f));
  rope->MagnitudeOverDistance = Curve(AnimationCurve::Constant(1.0f));
  rope->Segments = 10;
  Fire();
  h.Step(2);
  // Second frame: spiral 0.4, reach 5; s = 0.5 i, w = 0.25 i - 0.4; up wave w, sideways w + 0.25.
  for (int i = 0; i < 10; ++i) {
    const float w = 0.25f * i - 0.4f;
    ExpectVec(line->GetPosition(i), Vec3(w + 0.25f, w, 0.5f * i), 1e-4f);
  }
}

TEST_F(GrappleEffectTest, OutwardNoiseOnBothAxes) {
  rope->Gravity = 0.0f;
  rope->MagnitudeOverTime = Curve(AnimationCurve::Constant(1.0f));
  rope->MagnitudeOverDistance = Curve(AnimationCurve::Linear(0, 0, 1, 2));  // 2 u
  rope->Segments = 4;
  h.Step();
  const float seed = static_cast<float>(engine::Time::Now() * 10.0);
  Fire();
  h.Step();
  // k = 0, so every base is the anchor; Curve has no keys, only the noise is left.
  const float clock = 0.05f;
  for (int i = 0; i < 4; ++i) {
    const float u = i / 4.0f;
    const float hval = clock - u * 0.25f + seed;
    const float m = 2.0f * u;
    const Vec3 want(0.5f * 2.0f * (engine::PerlinNoise(hval, 0.0f) - 0.5f) * m,
                    0.5f * 2.0f * (engine::PerlinNoise(0.0f, hval) - 0.5f) * m, 0.0f);
    ExpectVec(line->GetPosition(i), want, 1e-5f);
  }
}

TEST_F(GrappleEffectTest, FullLengthAfterASixthOfASecondAndTurnsRoundAtTheTarget) {
  Straight();
  Fire();
  h.Step(10);
  EXPECT_TRUE(rope->IsOutward());
  EXPECT_NEAR(rope->ScaledTimeOffset(), 0.5f, 1e-4f) << "full reach from the next frame, at 10/60 s";
  EXPECT_NEAR(Tip().z, 49.5f * 0.9f, 1e-3f) << "reach 0.9 of 50 after ten frames";
  h.Step();  // k = 1 at a sixth of a second: the tip's base lies 99/100 of the way, 0.5 short
  EXPECT_NEAR(Tip().z, 49.5f, 1e-3f);
  EXPECT_FALSE(diver->IsHarpoonOutward()) << "the diver turned the rope round";
  EXPECT_TRUE(rope->IsReturning());
}

// The rope turns round at full reach even when its tip ends farther than 0.75 from the target.
struct ShortRope {
  const char* why;
  int segments;
  Vec3 ropeLocal;  // the rope object against the muzzle
  float wave;      // constant wave size
};
void PrintTo(const ShortRope& c, std::ostream* os) { *os << c.why; }
class RopeFallingShort : public GrappleEffectTest, public ::testing::WithParamInterface<ShortRope> {};

TEST_P(RopeFallingShort, TurnsRoundWhenItsReachIsFull) {
  const ShortRope& c = GetParam();
  Straight();
  rope->Segments = c.segments;
  rope->GetTransform().SetLocalPosition(c.ropeLocal);
  rope->Curve = Curve(AnimationCurve::Constant(c.wave));
  rope->MagnitudeOverTime = Curve(AnimationCurve::Constant(1.0f));
  rope->MagnitudeOverDistance = Curve(AnimationCurve::Constant(1.0f));
  rope->Strength = 0.0f;
  Fire();
  h.Step(10);
  EXPECT_TRUE(rope->IsOutward()) << c.why;
  h.Step();
  EXPECT_GT(glm::distance(Tip(), Vec3(0, 0, 50)), GrappleEffect::kArrivalDistance) << c.why;
  EXPECT_TRUE(rope->IsReturning()) << c.why;
  h.Step(600);
  EXPECT_EQ(RopesBack(), 1u) << c.why << ": the shot ends";
  EXPECT_FALSE(diver->IsHarpoonOnAir()) << c.why << ": the gun is armed again";
  EXPECT_FALSE(line->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Mends, RopeFallingShort,
                         ::testing::Values(ShortRope{"two segments", 2, Vec3(0), 0.0f},
                                           ShortRope{"anchor far behind the muzzle", 100, Vec3(0, 0, -30), 0.0f},
                                           ShortRope{"a wave wider than the arrival distance", 100, Vec3(0), 2.0f}),
                         testing_support::NamedByValue());

// The game's own rope curves leave the tip within the arrival distance at full length, so a miss turns
// round on arrival; and the rope waves on the way out.
TEST_F(GrappleEffectTest, TheGameCurvesArriveAtTheTarget) {
  engine::AssetLibrary assets(testing_support::SourcePath("assets"), "assets");
  rope->Curve = assets.Load<AnimationCurve>("curves/rope_wave.curve.json");
  rope->MagnitudeOverTime = assets.Load<AnimationCurve>("curves/rope_magnitude_over_time.curve.json");
  rope->MagnitudeOverDistance = assets.Load<AnimationCurve>("curves/rope_magnitude_over_distance.curve.json");
  rope->GravityOverDistance = assets.Load<AnimationCurve>("curves/rope_gravity_over_distance.curve.json");
  rope->GravityOverTime = assets.Load<AnimationCurve>("curves/rope_gravity_over_time.curve.json");
  size_t back = 0;
  for (const Vec3 target : {Vec3(0, 0, 50), Vec3(30, -10, 38), Vec3(0, 0, 12)}) {
    Fire(target);
    float widest = 0.0f;
    for (int frame = 0; frame < 10; ++frame) {
      h.Step();
      const Vec3 dir = glm::normalize(target);
      for (int i = 0; i < line->PositionCount(); ++i) {
        const Vec3 p = line->GetPosition(i);
        widest = std::max(widest, glm::length(p - dir * glm::dot(p, dir)));
      }
    }
    EXPECT_GT(widest, 0.2f) << "the rope waves on its way out";
    EXPECT_TRUE(rope->IsOutward());
    h.Step();
    EXPECT_LE(glm::distance(Tip(), target), GrappleEffect::kArrivalDistance);
    EXPECT_TRUE(rope->IsReturning());
    for (int frame = 0; frame < 120 && RopesBack() == back; ++frame) h.Step();
    EXPECT_EQ(RopesBack(), ++back);
  }
}

TEST_F(GrappleEffectTest, ReturnMovesTheExistingPoints) {
  Straight();
  rope->Segments = 4;
  Fire();
  const std::vector<Vec3> shape{Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, 2), Vec3(0, 0, 3)};
  line->SetPositions(shape);
  diver->PullBack();
  h.Step();  // k = 0: every point but the first creeps 0.1 inward; the first is at the anchor
  ExpectVec(line->GetPosition(0), Vec3(0));
  ExpectVec(line->GetPosition(1), Vec3(0, 0, 0.9f), 1e-5f);
  ExpectVec(line->GetPosition(2), Vec3(0, 0, 1.9f), 1e-5f);
  ExpectVec(line->GetPosition(3), Vec3(0, 0, 2.9f), 1e-5f);
  h.Step();  // k = 0.1, tip 2.9 away: point i also moves 0.29 u inward
  ExpectVec(line->GetPosition(1), Vec3(0, 0, 0.9f - 0.0725f - 0.1f), 1e-5f);
  ExpectVec(line->GetPosition(2), Vec3(0, 0, 1.9f - 0.145f - 0.1f), 1e-5f);
  ExpectVec(line->GetPosition(3), Vec3(0, 0, 2.9f - 0.2175f - 0.1f), 1e-5f);
  EXPECT_EQ(RopesBack(), 0u);
}

TEST_F(GrappleEffectTest, ReturnSagsByTheMirroredDistanceCurve) {
  rope->Gravity = 0.5f;
  rope->GravityOverDistance = Curve(AnimationCurve::Linear(0, 0, 1, 1));  // 1 - u near the tip
  rope->GravityOverTime = Curve(AnimationCurve::Constant(2.0f));
  rope->Segments = 2;
  Fire();
  line->SetPositions(std::vector<Vec3>{Vec3(0, 0, 5), Vec3(0, 0, 10)});
  diver->PullBack();
  h.Step();
  // u = 0: sag 1 x 2 x 0.5 = 1, no creep; u = 0.5: sag 0.5, creep 0.1.
  ExpectVec(line->GetPosition(0), Vec3(0, 1.0f, 5.0f), 1e-5f);
  ExpectVec(line->GetPosition(1), Vec3(0, 0.5f, 9.9f), 1e-5f);
}

TEST_F(GrappleEffectTest, AShotThatHitsNothingComesBackAndHandsOver) {
  Straight();
  Fire();
  harpoon->isHit = true;  // as after a hit; the rope's end clears it
  int frames = 0;
  while (RopesBack() == 0 && frames < 600) {
    h.Step();
    ++frames;
  }
  EXPECT_EQ(RopesBack(), 1u);
  EXPECT_LT(frames, 60) << "the return is quick once the reach grows";
  EXPECT_FALSE(line->Enabled());
  EXPECT_TRUE(rope->UpdatePhase.Empty());
  EXPECT_FALSE(harpoon->isHit);
  EXPECT_FALSE(diver->IsHarpoonOnAir());
  ExpectVec(Tip(), Vec3(0));
  h.Step(5);
  EXPECT_EQ(RopesBack(), 1u) << "idle afterwards";
}

TEST_F(GrappleEffectTest, AFailingHandOverLeavesTheHarpoonFreeToCatch) {
  Straight();
  h.Make("NotACatch", fishCatcher);  // the hand-over will find no catchable on it
  Fire();
  harpoon->isHit = true;
  diver->PullBack();
  h.Step();  // the tip is at the anchor: the shot ends, and the hand-over fails (the frame logs it)
  EXPECT_EQ(RopesBack(), 1u);
  EXPECT_FALSE(harpoon->isHit) << "cleared before the hand-over";
  EXPECT_FALSE(diver->IsHarpoonOnAir()) << "the gun is armed again";
  EXPECT_FALSE(line->Enabled());
  EXPECT_TRUE(rope->UpdatePhase.Empty());
}

TEST_F(GrappleEffectTest, ATipHeldOffByTheSagStillEndsTheReturn) {
  Straight(0.5f);  // with two points the tip would hover about 0.8 from the anchor for good
  rope->Segments = 2;
  Fire();
  line->SetPositions(std::vector<Vec3>{Vec3(0), Vec3(0, 0, 20)});
  diver->PullBack();
  h.Step(300);
  EXPECT_EQ(RopesBack(), 1u);
  EXPECT_FALSE(line->Enabled());
}

TEST_F(GrappleEffectTest, ADisabledLineFreezesTheRope) {
  Straight();
  Fire();
  h.Step(3);
  const Vec3 tip = Tip();
  line->SetEnabled(false);
  h.Step(5);
  ExpectVec(Tip(), tip, 0.0f);
  EXPECT_TRUE(rope->IsOutward());
}

TEST_F(GrappleEffectTest, ChangedSegmentsTakeEffectAtTheNextShot) {
  rope->Segments = 5;
  rope->DoGrapple(Vec3(0, 0, 50));
  rope->Segments = 7;
  h.Step();
  EXPECT_EQ(line->PositionCount(), 5);
  rope->DoGrapple(Vec3(0, 0, 50));
  EXPECT_EQ(line->PositionCount(), 7);
}

TEST_F(GrappleEffectTest, TooFewSegmentsIsAnErrorNamingTheRope) {
  rope->Segments = 1;
  try {
    rope->DoGrapple(Vec3(0, 0, 50));
    FAIL() << "expected an error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("Rope"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Segments"), std::string::npos) << e.what();
  }
}

TEST_F(GrappleEffectTest, StopRopeEndsTheShotAtOnce) {
  rope->DoGrapple(Vec3(0, 0, 50));
  h.Step(2);
  rope->StopRope();
  EXPECT_FALSE(line->Enabled());
  EXPECT_TRUE(rope->UpdatePhase.Empty());
}

}  // namespace
