// Birds: perched until their zone, a random take-off delay of at most 0.3 s, the flight 40 units
// along -z, and the fish or gem they carry.

#include "game/sea/bird.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>

#include "engine/core/random.h"
#include "game/services/trace.h"
#include "tests/game/sea/sea_fixture.h"
#include "tests/support/expect_vec.h"

using engine::Vec3;

namespace {

class BirdTest : public ::testing::Test, public sea_testing::SeaFixture {
 protected:
  BirdTest() : zone(MakeZone("Sky", Vec3(0, 1, -8))) { engine::Random::InitState(7); }
  engine::SceneObject& Holder(engine::SceneObject& body) { return body.GetTransform().Find("Holder")->Owner(); }
  game::ScopedTraceCapture trace;
  MoveModifier& zone;
};

TEST_F(BirdTest, BirdsOfAZoneTakeOffEachAfterItsOwnDelayOfAtMostAThirdOfASecond) {
  std::vector<Bird*> birds;
  for (int i = 0; i < 5; ++i) birds.push_back(&FinishBird(BirdBody("Bird " + std::to_string(i), Vec3(i * 2.0f, 5, 10)), &zone));
  for (Bird* b : birds) EXPECT_FALSE(b->Anim()->Enabled()) << "perched";
  h.Step(30);
  for (Bird* b : birds) EXPECT_FALSE(b->IsFlying());
  EXPECT_EQ(zone.birds.size(), 5u);
  EnterZone(-8);
  const auto takeoffs = game::Trace::Events("bird_takeoff");
  ASSERT_EQ(takeoffs.size(), 5u);
  std::set<float> delays;
  for (const auto& t : takeoffs) {
    const float d = t["delay"].get<float>();
    EXPECT_GE(d, 0.0f);
    EXPECT_LE(d, Bird::kMaxDelay);
    delays.insert(d);
  }
  EXPECT_GT(delays.size(), 1u) << "not all at the same moment";
  for (Bird* b : birds) {
    EXPECT_TRUE(b->IsFlying());
    EXPECT_TRUE(b->Anim()->Enabled());
  }
  EXPECT_TRUE(MoveModifier::activeOutlineObjects.empty()) << "birds get no highlight";
}

TEST_F(BirdTest, TheFlightEndsFortyUnitsAlongMinusZWhicheverWayTheBirdFaces) {
  engine::SceneObject& body = BirdBody("Bird", Vec3(3, 6, 20));
  body.GetTransform().SetEulerAngles(Vec3(0, 90, 0));
  Bird& bird = FinishBird(body, nullptr, 20.0f);
  testing_support::ExpectVec(bird.EndPos(), Vec3(3, 6, -20));
  EXPECT_TRUE(bird.Anim()->Enabled()) << "without a zone it is off at once";
  h.Step(60);
  const Vec3 p = bird.GetTransform().Position();
  EXPECT_FLOAT_EQ(p.x, 3.0f);
  EXPECT_FLOAT_EQ(p.y, 6.0f);
  EXPECT_LT(p.z, 10.0f);
  h.Step(240);
  testing_support::ExpectVec(bird.GetTransform().Position(), Vec3(3, 6, -20));
  EXPECT_TRUE(bird.IsFlying()) << "it stays at the end, still flapping";
}

TEST_F(BirdTest, ABirdWaitingLowClimbsToItsFlightHeightWithoutSlowingOnItsWay) {
  struct Case {
    const char* what;
    float waits, flightHeight, flies;  // the height it waits at, its flightHeight, the height it ends at
  };
  for (const Case& c : {Case{"off the water", 0.15f, 12.0f, 12.0f}, Case{"down from high", 16.0f, 2.0f, 2.0f}, Case{"level", 1.7f, 0.0f, 1.7f}}) {
    SCOPED_TRACE(c.what);
    engine::SceneObject& body = BirdBody(c.what, Vec3(1, c.waits, 20));
    Bird& bird = body.AddComponent<Bird>();
    bird.moveSpeed = 5.0f;
    bird.flightHeight = c.flightHeight;
    body.SetActive(true);  // no zone: off at once
    testing_support::ExpectVec(bird.EndPos(), Vec3(1, c.flies, -20));
    h.Step(60);  // a second, less the take-off's delay
    const Vec3 p = bird.GetTransform().Position();
    const float along = 20.0f - p.z;
    EXPECT_GT(along, 5.0f * (1.0f - Bird::kMaxDelay) - 0.1f) << "the climb takes nothing off its speed along";
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    // Up (or down) kClimb times as far as along, until the flight height.
    const float climb = Bird::kClimb * along;
    EXPECT_NEAR(p.y, c.waits + std::clamp(c.flies - c.waits, -climb, climb), 1e-3f);
    h.Step(480);
    testing_support::ExpectVec(bird.GetTransform().Position(), Vec3(1, c.flies, -20));
  }
}

TEST_F(BirdTest, AGemShotOffABirdIsCaughtWhileTheBirdFliesOn) {
  engine::SceneObject& body = BirdBody("Bird", Vec3(0, 3, -4));
  Diamond& gem = MakeGem("Gem", Vec3(0, 0, 0), nullptr, &Holder(body));
  Bird& bird = FinishBird(body, &zone, 4.0f);
  ASSERT_EQ(zone.diamonds.size(), 1u);
  EXPECT_EQ(zone.diamonds[0].Get(), &gem);
  EXPECT_TRUE(zone.fishes.empty());
  EnterZone(-8);
  EXPECT_TRUE(gem.GetComponent<engine::Outline>()->Enabled()) << "the zone lights the carried gem";
  h.Step(20);
  ASSERT_TRUE(bird.IsFlying());
  HitAndCollect(gem);
  EXPECT_NE(gem.GetTransform().Parent(), &Holder(body).GetTransform());
  ASSERT_TRUE(UntilInBasket(gem));
  EXPECT_EQ(Holder(body).GetTransform().ChildCount(), 0u);
  const float z = bird.GetTransform().Position().z;
  h.Step(10);
  EXPECT_LT(bird.GetTransform().Position().z, z) << "the bird flies on";
}

TEST_F(BirdTest, ACarriedFishIsListedOnceEvenWhenItsOwnZoneListsItToo) {
  engine::SceneObject& body = BirdBody("Bird", Vec3(0, 3, 6));
  Fish& fish = MakeFish("Fish", Vec3(0, 0, 0), &zone, false, 0.0f, {}, &Holder(body));
  FinishBird(body, &zone);
  fish.Owner().SetActive(false);
  fish.Owner().SetActive(true);  // its own enable lists it again
  ASSERT_EQ(zone.fishes.size(), 1u);
  EXPECT_EQ(zone.fishes[0].Get(), &fish);
}

struct CarryCase {
  const char* name;
  bool withChild;
};
void PrintTo(const CarryCase& c, std::ostream* os) { *os << c.name; }

class BirdCarry : public BirdTest, public ::testing::WithParamInterface<CarryCase> {};

TEST_P(BirdCarry, AHolderWithoutACatchableAddsNothingAndTheReleaseGoesOn) {
  engine::SceneObject& body = BirdBody("Bird", Vec3(0, 3, 6));
  if (GetParam().withChild) h.Make("Pebble", &Holder(body));  // scenery: neither fish nor gem
  Bird& bird = FinishBird(body, &zone);
  EXPECT_TRUE(zone.fishes.empty());
  EXPECT_TRUE(zone.diamonds.empty());
  EnterZone(-8);
  EXPECT_TRUE(bird.IsFlying());
}

INSTANTIATE_TEST_SUITE_P(Cases, BirdCarry, ::testing::Values(CarryCase{"EmptyHolder", false}, CarryCase{"Scenery", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
