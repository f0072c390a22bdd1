// The harpoon's hit test: what its short ray catches, what turns the rope back, and the haptic pulse.

#include "game/diver/harpoon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/physics/sphere_collider.h"
#include "engine/platform/haptics.h"
#include "game/sea/shootable.h"
#include "tests/game/diver/shot_fixture.h"
#include "tests/support/case_name.h"

using engine::Vec3;
using shot_testing::kCatchLayer;
using shot_testing::kObstacleLayer;

namespace {

using shot_testing::CountingCatch;

// The harpoon out on a shot, held still at (0, 0, 10): the rope and the diver's entries are stopped
// so that only the tests move things.
class HarpoonTest : public shot_testing::ShotTest {
 protected:
  HarpoonTest() {
    Fire();
    rope->UpdatePhase.Clear();
    diver->UpdatePhase.Clear();
    harpoon->GetTransform().SetPosition(Vec3(0, 0, 10));
    engine::Haptics::Get().ClearRecord();
  }
  // A small ball on the harpoon's line, `along` units ahead of its position (negative: behind).
  engine::SceneObject& Ball(const std::string& name, float along, const std::string& tag, int layer, bool catchable) {
    engine::SceneObject& o = h.Make(name, nullptr, Vec3(0, 0, 10 + along));
    o.SetTag(tag);
    o.SetLayer(layer);
    o.AddComponent<engine::SphereCollider>().radius = 0.1f;
    if (catchable) o.AddComponent<CountingCatch>();
    engine::Physics::SyncTransforms();
    return o;
  }
  CountingCatch& Fish(const std::string& name, float along) {
    return *Ball(name, along, "ShootAble", kCatchLayer, true).GetComponent<CountingCatch>();
  }
  size_t Pulses() const { return engine::Haptics::Get().Pulses().size(); }
};

// Where a catchable lies along the ray from 0.8 behind the harpoon to 0.3 ahead of it.
struct Reach {
  float along;
  bool caught;
};
void PrintTo(const Reach& c, std::ostream* os) {
  *os << "fish " << std::abs(c.along) << (c.along < 0.0f ? " behind: " : " along: ") << (c.caught ? "caught" : "missed");
}
class HarpoonReach : public HarpoonTest, public ::testing::WithParamInterface<Reach> {};

TEST_P(HarpoonReach, CatchesWhatTheRaySpans) {
  CountingCatch& fish = Fish("Fish", GetParam().along);
  harpoon->CheckHarpoonHit();
  EXPECT_EQ(fish.hits, GetParam().caught ? 1 : 0) << "fish " << GetParam().along << " along";
  EXPECT_EQ(harpoon->isHit, GetParam().caught);
  EXPECT_TRUE(diver->IsHarpoonOutward()) << "a catch pulls back by itself, later";
}

INSTANTIATE_TEST_SUITE_P(AlongTheHarpoon, HarpoonReach,
                         ::testing::Values(Reach{-0.75f, true},   // already passed, still caught
                                           Reach{-0.95f, false},  // beyond the ray's start
                                           Reach{0.0f, true}, Reach{0.35f, true},
                                           Reach{0.45f, false}),  // beyond its end
                         testing_support::NamedByValue());

// Two checks of one shot, the harpoon at 10 and then 4 units on at 14 (a slow frame), with a
// catchable placed after the first: the second check sweeps from 0.8 behind the first position to
// 0.3 ahead of the second, whatever lies between.
class HarpoonSweep : public HarpoonTest, public ::testing::WithParamInterface<Reach> {};

TEST_P(HarpoonSweep, CatchesWhatTheHarpoonPassedBetweenTwoChecks) {
  harpoon->CheckHarpoonHit();
  CountingCatch& fish = Fish("Fish", GetParam().along);
  harpoon->GetTransform().SetPosition(Vec3(0, 0, 14));
  harpoon->CheckHarpoonHit();
  EXPECT_EQ(fish.hits, GetParam().caught ? 1 : 0) << "fish " << GetParam().along << " along from the first position";
  EXPECT_EQ(harpoon->isHit, GetParam().caught);
}

INSTANTIATE_TEST_SUITE_P(BetweenTwoChecks, HarpoonSweep,
                         ::testing::Values(Reach{-0.95f, false},  // behind where the first ray started
                                           Reach{-0.75f, true},   // where the first ray started
                                           Reach{1.0f, true}, Reach{2.0f, true}, Reach{3.0f, true},
                                           Reach{4.35f, true},    // the second ray's end
                                           Reach{4.45f, false}),  // beyond it
                         testing_support::NamedByValue());

// A rock and a fish both between two checks: whichever the harpoon passed first is what it struck.
TEST_F(HarpoonTest, TheFirstThingAlongTheSweepIsStruck) {
  for (const bool fishFirst : {true, false}) {
    SCOPED_TRACE(fishFirst ? "fish first" : "rock first");
    harpoon->isHit = false;
    harpoon->BeginShot();
    harpoon->GetTransform().SetPosition(Vec3(0, 0, 10));
    harpoon->CheckHarpoonHit();
    engine::SceneObject& rock = Ball("Rock", fishFirst ? 3.0f : 1.5f, "NonShootAble", kObstacleLayer, false);
    CountingCatch& fish = Fish("Fish", fishFirst ? 1.5f : 3.0f);
    harpoon->GetTransform().SetPosition(Vec3(0, 0, 14));
    harpoon->CheckHarpoonHit();
    EXPECT_TRUE(harpoon->isHit);
    EXPECT_EQ(fish.hits, fishFirst ? 1 : 0);
    EXPECT_EQ(diver->IsHarpoonOutward(), fishFirst) << "only the rock turns the rope back";
    const auto hits = game::Trace::Events("hit");
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.back()["object"], fishFirst ? "Fish" : "Rock");
    h.Scene().Destroy(rock);
    h.Scene().Destroy(fish.Owner());
    h.Step();
  }
}

TEST_F(HarpoonTest, ANewShotDoesNotSweepFromTheLastOne) {
  harpoon->CheckHarpoonHit();
  CountingCatch& fish = Fish("Fish", 2.0f);
  harpoon->BeginShot();
  harpoon->GetTransform().SetPosition(Vec3(0, 0, 14));
  harpoon->CheckHarpoonHit();
  EXPECT_EQ(fish.hits, 0) << "the fish lay between the last shot's end and this shot";
  EXPECT_FALSE(harpoon->isHit);
}

TEST_F(HarpoonTest, ACatchIsTracedWithItsKind) {
  CountingCatch& gem = Fish("Gem", 0.1f);
  gem.kind = "gem";
  harpoon->CheckHarpoonHit();
  const auto hits = game::Trace::Events("hit");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]["object"], "Gem");
  EXPECT_EQ(hits[0]["kind"], "gem");
}

TEST_F(HarpoonTest, OnlyTheNearerOfTwoAlongTheRayIsCaught) {
  CountingCatch& behind = Fish("Behind", -0.5f);
  CountingCatch& ahead = Fish("Ahead", 0.2f);
  harpoon->CheckHarpoonHit();
  harpoon->CheckHarpoonHit();  // the next frame of the same shot
  EXPECT_EQ(behind.hits, 1);
  EXPECT_EQ(ahead.hits, 0) << "ignored for the rest of the shot";
}

TEST_F(HarpoonTest, AnObstacleInFrontOfAFishTurnsTheRopeBack) {
  Ball("Rock", -0.4f, "NonShootAble", kObstacleLayer, false);
  CountingCatch& fish = Fish("Fish", 0.2f);
  harpoon->CheckHarpoonHit();
  EXPECT_EQ(fish.hits, 0);
  EXPECT_TRUE(harpoon->isHit);
  EXPECT_FALSE(diver->IsHarpoonOutward());
  EXPECT_TRUE(rope->IsReturning()) << "the rope turned back";
  EXPECT_EQ(Pulses(), 0u) << "an obstacle never pulses";
  harpoon->CheckHarpoonHit();
  EXPECT_EQ(fish.hits, 0);
  const auto hits = game::Trace::Events("hit");
  ASSERT_EQ(hits.size(), 1u) << "once per shot";
  EXPECT_EQ(hits[0]["object"], "Rock");
  EXPECT_EQ(hits[0]["kind"], "obstacle");
}

TEST_F(HarpoonTest, ACatchPulsesOnceUnderTheHapticsSetting) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "haptics on" : "haptics off");
    ui->hapticToggle->SetIsOn(on);
    engine::Haptics::Get().ClearRecord();
    harpoon->isHit = false;
    engine::SceneObject& fish = Ball(on ? "On" : "Off", 0.1f, "ShootAble", kCatchLayer, true);
    harpoon->CheckHarpoonHit();
    EXPECT_EQ(fish.GetComponent<CountingCatch>()->hits, 1);
    ASSERT_EQ(Pulses(), on ? 1u : 0u);
    if (on) {
      EXPECT_EQ(engine::Haptics::Get().Pulses()[0].pulse, engine::HapticPulse::Medium);
    }
    h.Scene().Destroy(fish);
    h.Step();
  }
}

TEST_F(HarpoonTest, ACatchableColliderWithNothingToCatchIsAnObstacle) {
  Ball("Decoy", 0.1f, "ShootAble", kCatchLayer, false);
  EXPECT_NO_THROW(harpoon->CheckHarpoonHit());
  EXPECT_TRUE(harpoon->isHit);
  EXPECT_TRUE(rope->IsReturning()) << "the rope turns round at once";
  EXPECT_EQ(Pulses(), 0u);
  const auto hits = game::Trace::Events("hit");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]["kind"], "obstacle");
}

TEST_F(HarpoonTest, OtherTagsLayersAndASetFlagAreIgnored) {
  Ball("Weed", 0.0f, "Untagged", kCatchLayer, true);
  CountingCatch& hidden = *Ball("OffMask", -0.3f, "ShootAble", 3, true).GetComponent<CountingCatch>();
  harpoon->CheckHarpoonHit();
  EXPECT_FALSE(harpoon->isHit);
  EXPECT_EQ(hidden.hits, 0) << "a layer outside the gun's mask is not seen";
  EXPECT_TRUE(diver->IsHarpoonOutward());
  harpoon->isHit = true;
  CountingCatch& fish = Fish("Fish", 0.2f);
  harpoon->CheckHarpoonHit();
  EXPECT_EQ(fish.hits, 0);
}

TEST_F(HarpoonTest, ALevelChangeClearsTheFlag) {
  h.Step();  // first frame: the harpoon listens to the level change
  harpoon->isHit = true;
  gm->OnBetweenLevels.Raise();
  EXPECT_FALSE(harpoon->isHit);
}

TEST_F(HarpoonTest, AHarpoonWithoutAHitCheckPointIsAnErrorNamingIt) {
  engine::SceneObject& bare = h.Make("BareHarpoon");
  Harpoon& other = bare.AddComponent<Harpoon>();
  try {
    other.CheckHarpoonHit();
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("BareHarpoon"), std::string::npos) << e.what();
  }
}

}  // namespace
