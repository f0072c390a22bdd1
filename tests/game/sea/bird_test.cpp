// Birds: resting, wings folded, until their zone, a random take-off delay of at most 0.3 s, the flight 40 units
// along -z, and the fish or gem they carry.

#include "game/sea/bird.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>

#include "engine/core/random.h"
#include "engine/data/instantiate.h"
#include "engine/data/prefab.h"
#include "game/services/trace.h"
#include "tests/game/sea/sea_fixture.h"
#include "tests/support/expect_vec.h"

using engine::Vec3;

namespace {

class BirdTest : public ::testing::Test, public sea_testing::SeaFixture {
 protected:
  // The fixed seed makes the take-off delays repeat from run to run. Members are built in
  // declaration order, so the trace capture already exists when MakeZone runs.
  BirdTest() : zone(MakeZone("Sky", Vec3(0, 1, -8))) { engine::Random::InitState(7); }
  engine::SceneObject& Holder(engine::SceneObject& body) { return body.GetTransform().Find("Holder")->Owner(); }
  game::ScopedTraceCapture trace;
  MoveModifier& zone;
};

TEST_F(BirdTest, BirdsOfAZoneTakeOffEachAfterItsOwnDelayOfAtMostAThirdOfASecond) {
  std::vector<Bird*> birds;
  for (int i = 0; i < 5; ++i) birds.push_back(&FinishBird(BirdBody("Bird " + std::to_string(i), Vec3(i * 2.0f, 5, 10)), &zone));
  for (Bird* b : birds) EXPECT_FALSE(b->Anim()->IsInState("Fly")) << "resting";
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
    EXPECT_TRUE(b->Anim()->IsInState("Fly") || b->Anim()->NextStateName() == "Fly");
  }
  EXPECT_TRUE(MoveModifier::activeOutlineObjects.empty()) << "birds get no highlight";
}

TEST_F(BirdTest, TheFlightEndsFortyUnitsAlongMinusZWhicheverWayTheBirdFaces) {
  engine::SceneObject& body = BirdBody("Bird", Vec3(3, 6, 20));
  body.GetTransform().SetEulerAngles(Vec3(0, 90, 0));
  Bird& bird = FinishBird(body, nullptr, 20.0f);
  testing_support::ExpectVec(bird.EndPos(), Vec3(3, 6, -20));
  EXPECT_TRUE(bird.Anim()->IsInState("Fly")) << "without a zone it is off at once";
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
  // The gem has no zone of its own and hangs in the holder before the bird is enabled, so its
  // entry in the zone's list must come through the bird.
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
  // The fish names the zone itself and also rides in the holder, which gives it two ways into the
  // same list.
  Fish& fish = MakeFish("Fish", Vec3(0, 0, 0), &zone, false, 0.0f, {}, &Holder(body));
  FinishBird(body, &zone);
  fish.Owner().SetActive(false);
  fish.Owner().SetActive(true);  // its own enable lists it again
  ASSERT_EQ(zone.fishes.size(), 1u);
  EXPECT_EQ(zone.fishes[0].Get(), &fish);
}

// The gull as the levels place it: a waiting one holds its wings folded along its body, level, afloat
// or perched by its height over the sea; the zone's release opens them into the flap.
struct RestCase {
  const char* name;
  float height;
  const char* state;
  bool bobs;
};
void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class GullRest : public BirdTest, public ::testing::WithParamInterface<RestCase> {
 protected:
  Bird& Gull(float height) {
    engine::SceneObject& nest = h.Make("Nest");
    nest.SetActive(false);  // the zone is set before the gull wakes, as a level's override is
    engine::SceneObject& o = engine::Instantiate(library.Load<engine::Prefab>("prefabs/sea/bird.json"), &nest.GetTransform(),
                                                 Vec3(0, height, 4), engine::Euler(0, 180, 0));
    Bird& bird = *o.GetComponent<Bird>();
    bird.trigerModifier = &zone;
    nest.SetActive(true);
    return bird;
  }
  // Where a wing's tip is, in the gull's own frame (+z ahead, +x its right).
  static Vec3 Tip(const Bird& bird, const char* wing) {
    const engine::Transform* tip = bird.GetTransform().Find(std::string("Figure/") + wing + "/Tip");
    EXPECT_NE(tip, nullptr) << wing;
    return tip ? bird.GetTransform().InverseTransformPoint(tip->Position()) : Vec3(0.0f);
  }
  static const engine::Transform& Body(const Bird& bird) { return *bird.GetTransform().Find("Figure/Body"); }
};

TEST_P(GullRest, AWaitingGullFoldsItsWingsAlongItsLevelBodyAndOpensThemWhenReleased) {
  const RestCase& c = GetParam();
  Bird& bird = Gull(c.height);
  float low = 1e9f, high = -1e9f;
  for (int i = 0; i < 120; ++i) {
    h.Step();
    ASSERT_TRUE(bird.Anim()->IsInState(c.state)) << "frame " << i;
    for (const char* wing : {"LeftWing", "RightWing"}) {
      const Vec3 tip = Tip(bird, wing);
      EXPECT_LT(std::abs(tip.x), 0.35f) << wing << " folded against the body, frame " << i;
      EXPECT_LT(tip.z, -0.3f) << wing << " laid back towards the tail, frame " << i;
    }
    // The capsule's axis runs along the gull: level, whatever the swell does.
    const Vec3 axis = Body(bird).TransformDirection(Vec3(0, 1, 0));
    EXPECT_LT(std::abs(axis.y), 0.05f) << "frame " << i;
    const float y = Body(bird).Position().y;
    low = std::min(low, y);
    high = std::max(high, y);
  }
  if (c.bobs) {
    EXPECT_GT(high - low, 0.01f) << "it rides the swell";
    EXPECT_LT(high - low, 0.1f) << "a little";
  } else {
    EXPECT_LT(high - low, 1e-4f) << "a perched gull sits still";
  }
  EXPECT_NEAR(bird.GetTransform().Position().y, c.height, 1e-5f) << "the pose moves none of the bird itself";

  EnterZone(-8);
  h.Step(30);  // past the take-off's delay and the wings' opening
  ASSERT_TRUE(bird.IsFlying());
  EXPECT_TRUE(bird.Anim()->IsInState("Fly"));
  float widest = 0.0f;
  for (int i = 0; i < 30; ++i) {  // a whole beat and more
    h.Step();
    for (const char* wing : {"LeftWing", "RightWing"}) widest = std::max(widest, std::abs(Tip(bird, wing).x));
  }
  EXPECT_GT(widest, 0.8f) << "the wings spread wide in flight";
  testing_support::ExpectVec(bird.GetTransform().Find("Figure")->LocalPosition(), Vec3(0.0f));  // no bob in the air
}

INSTANTIATE_TEST_SUITE_P(Cases, GullRest,
                         ::testing::Values(RestCase{"Afloat", 0.15f, "Float", true}, RestCase{"OnAPost", 1.75f, "Perch", false}),
                         [](const auto& info) { return std::string(info.param.name); });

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

// The case name becomes part of the test name, so it has to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, BirdCarry, ::testing::Values(CarryCase{"EmptyHolder", false}, CarryCase{"Scenery", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
