// Fish: waiting for their zone, swimming their looped paths, and the road of a harpoon catch into
// the basket.

#include "game/sea/fish.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "game/services/trace.h"
#include "tests/game/sea/sea_fixture.h"
#include "tests/support/expect_vec.h"

using engine::Vec3;

namespace {

class FishTest : public ::testing::Test, public sea_testing::SeaFixture {
 protected:
  // gtest builds a new fixture for each test, so the capture is renewed with it and exact event
  // counts can be expected.
  game::ScopedTraceCapture trace;
};

struct SwimCase {
  const char* name;
  bool withZone;
  bool moveable;
  bool swimsBeforeZone;
  bool swimsAfterZone;
};
void PrintTo(const SwimCase& c, std::ostream* os) { *os << c.name; }

class FishSwimStart : public FishTest, public ::testing::WithParamInterface<SwimCase> {};

TEST_P(FishSwimStart, TheZoneDecidesWhenAMoveableFishSwims) {
  const SwimCase& c = GetParam();
  // The zone is made in each case, even when the fish is not tied to it, so the diver's run is the
  // same and the later trigger check holds throughout.
  MoveModifier& zone = MakeZone("School", Vec3(0, 1, -8));
  const Vec3 start(4, 0, 5);
  // The first point is 10 units off. At 2 units per second a free fish covers 1 unit in the first
  // 30 frames and 4 more in EnterZone's 120, so it has not turned back and the distances cannot
  // cancel out.
  Fish& fish = MakeFish("Fish", start, c.withZone ? &zone : nullptr, c.moveable, 2.0f, {Vec3(4, 0, 15), Vec3(4, 0, 5)});
  h.Step(30);
  EXPECT_EQ(glm::distance(fish.GetTransform().Position(), start) > 0.1f, c.swimsBeforeZone);
  const Vec3 beforeZone = fish.GetTransform().Position();
  EnterZone(-8);
  ASSERT_TRUE(zone.IsTriggered());
  EXPECT_EQ(glm::distance(fish.GetTransform().Position(), beforeZone) > 0.1f, c.swimsAfterZone);
}

INSTANTIATE_TEST_SUITE_P(Cases, FishSwimStart,
                         ::testing::Values(SwimCase{"ZoneAndMoveable", true, true, false, true},
                                           SwimCase{"NoZoneMoveable", false, true, true, true},
                                           SwimCase{"ZoneNotMoveable", true, false, false, false},
                                           SwimCase{"NoZoneNotMoveable", false, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FishTest, APathIsSwumInOrderAndLooped) {
  // The legs are 2, 2 and about 2.83 units long, and the last point is the start, so the loop
  // closes without a jump.
  Fish& fish = MakeFish("Fish", Vec3(0, 0, 0), nullptr, true, 4.0f, {Vec3(0, 0, 2), Vec3(2, 0, 2), Vec3(0, 0, 0)});
  EXPECT_EQ(fish.PathIndexer(), 0);
  h.Step(30);  // 2 units at 4 per second
  EXPECT_EQ(fish.PathIndexer(), 1);
  h.Step(30);
  EXPECT_EQ(fish.PathIndexer(), 2);
  // 2.83 units at 4 per second take about 43 frames; 45 leave a little to spare without finishing
  // the next leg.
  h.Step(45);  // the diagonal, 2.83 units
  EXPECT_EQ(fish.PathIndexer(), 0) << "back to the first point: the path is a loop";
  // It turns toward where it swims: heading roughly along -x+-z on the diagonal, now toward +z.
  h.Step(20);
  // The next leg takes 30 frames, and about 22 of them are used by now, so the fish is still on
  // its way to the first point.
  EXPECT_GT(fish.GetTransform().Forward().z, 0.5f);
}

TEST_F(FishTest, TriggeringASwimmingFishDoesNotRestartItsPath) {
  MoveModifier& zone = MakeZone("School", Vec3(0, 1, -8));
  Fish& fish = MakeFish("Fish", Vec3(0, 0, 0), &zone, true, 4.0f, {Vec3(0, 0, 2), Vec3(0, 0, 10)});
  fish.Trigger();
  // Forty frames at 4 units per second are about 2.67 units: past the first point at z 2 and on
  // the way to the second at z 10.
  h.Step(40);
  ASSERT_EQ(fish.PathIndexer(), 1);
  const Vec3 at = fish.GetTransform().Position();
  fish.Trigger();
  h.Step();
  EXPECT_EQ(fish.PathIndexer(), 1);
  // A restart would aim the fish back at z 2, behind it, and z would fall.
  EXPECT_GT(fish.GetTransform().Position().z, at.z) << "still heading to the second point";
}

TEST_F(FishTest, AMoveableFishWithNoPathStaysAsItIs) {
  Fish& fish = MakeFish("Fish", Vec3(1, 2, 3), nullptr, true, 3.0f, {});
  // The turn gives the fish a rotation that differs from the default, so a reset would be noticed
  // as well as a move.
  fish.GetTransform().SetEulerAngles(Vec3(0, 90, 0));
  const engine::Quat turned = fish.GetTransform().Rotation();
  h.Step(20);
  testing_support::ExpectVec(fish.GetTransform().Position(), Vec3(1, 2, 3));
  EXPECT_LT(engine::Angle(fish.GetTransform().Rotation(), turned), 1e-3f);
}

TEST_F(FishTest, AStepThatLandsOnItsPointKeepsTheRotation) {
  // 0.05 units to go at 60 units per second: the first step ends exactly on the point.
  Fish& fish = MakeFish("Fish", Vec3(0, 0, 0), nullptr, true, 60.0f, {Vec3(0, 0, 0.05f), Vec3(0, 0, 0.05f)});
  fish.GetTransform().SetEulerAngles(Vec3(0, 90, 0));
  const engine::Quat turned = fish.GetTransform().Rotation();
  // One frame could cover 60 / 60 = 1 unit, far more than the 0.05 to go, so the step must be cut
  // short at the point. The second point is the same place, so the later steps have no distance to
  // cover.
  h.Step(3);
  const engine::Quat q = fish.GetTransform().Rotation();
  // With no distance left there is no direction to face; normalising a zero vector would put NaN
  // into the rotation.
  EXPECT_FALSE(std::isnan(q.w) || std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z));
  EXPECT_LT(engine::Angle(q, turned), 1e-3f);
  testing_support::ExpectVec(fish.GetTransform().Position(), Vec3(0, 0, 0.05f));
}

TEST_F(FishTest, AHitStopsTheFishAndHangsItOnTheCatchHolder) {
  Fish& fish = MakeFish("Fish", Vec3(1, 0, 4), nullptr, true, 2.0f, {Vec3(1, 0, 20)});
  int caughtCalls = 0;
  fish.OnCatch.Append([&] { ++caughtCalls; });
  h.Step(10);
  const Vec3 at = fish.GetTransform().Position();
  const size_t hitsBefore = Plays("sounds/harpoon_hit.synth.json");
  fish.HarpoonHit();
  EXPECT_TRUE(fish.isCatch);
  EXPECT_EQ(caughtCalls, 1);
  EXPECT_TRUE(fish.OnCatch.Empty());
  EXPECT_TRUE(fish.UpdatePhase.Empty()) << "it stops swimming at once";
  EXPECT_FALSE(fish.GetComponent<engine::Collider>()->Enabled());
  EXPECT_FALSE(fish.GetComponent<engine::Outline>()->Enabled());
  ASSERT_EQ(basket->CollectedItems().size(), 1u);
  EXPECT_EQ(basket->CollectedItems()[0].Get(), &fish);
  EXPECT_EQ(fish.GetTransform().Parent(), diver->fishCatcher.Get());
  testing_support::ExpectVec(fish.GetTransform().Position(), at);
  EXPECT_EQ(Plays("sounds/harpoon_hit.synth.json"), hitsBefore + 1);
  const auto catches = game::Trace::Events("catch");
  ASSERT_EQ(catches.size(), 1u);
  EXPECT_EQ(catches[0]["kind"], "fish");
}

TEST_F(FishTest, CollectHopsUpThenFliesIntoTheBasketAndVanishes) {
  Fish& fish = MakeFish("Fish", Vec3(0, 1, -7));
  fish.HarpoonHit();
  h.Step();
  const Vec3 before = fish.GetTransform().Position();
  const size_t collectsBefore = Plays("sounds/item_collected.synth.json");
  fish.Collect();
  EXPECT_EQ(fish.GetTransform().Parent(), nullptr) << "detached, where it was";
  testing_support::ExpectVec(fish.GetTransform().Position(), before);
  EXPECT_TRUE(fish.IsHopping());
  int frames = 0;
  while (fish.IsHopping() && frames < 90) {
    h.Step();
    ++frames;
  }
  EXPECT_NEAR(frames, 60, 1) << "one second of hop";
  testing_support::ExpectVec(fish.GetTransform().Position(), before + Vec3(0, 3, 0), 1e-3f);
  EXPECT_TRUE(fish.UpdatePhase.Contains(&fish, &Fish::BasketPhase));
  ASSERT_TRUE(UntilInBasket(fish));
  EXPECT_LT(glm::distance(fish.GetTransform().Position(), basket->GetTransform().Position()), Fish::kArrivalDistance);
  EXPECT_LT(fish.GetTransform().LocalScale().x, 0.9f) << "it shrank on the way";
  EXPECT_FALSE(sea_testing::RendererShown(fish.Owner()));
  EXPECT_EQ(Plays("sounds/item_collected.synth.json"), collectsBefore + 1);
  EXPECT_TRUE(basket->Anim()->IsInState("Collected") || basket->Anim()->IsInState("Idle"));
  const auto puts = game::Trace::Events("basket");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0]["items"], 1);
}

TEST_F(FishTest, ABasketMovingAwayFasterThanTheFlightIsChasedUntilItSlows) {
  Fish& fish = MakeFish("Fish", Vec3(0, 1, -7));
  HitAndCollect(fish);
  // The hop takes 60 frames, so after 61 the fish is in its flight to the basket.
  h.Step(61);
  // The diver swims off at 12 units per second for two seconds: the catch cannot close in.
  for (int i = 0; i < 120; ++i) {
    diver->GetTransform().Translate(Vec3(0, 0, 0.2f));
    h.Step();
    ASSERT_EQ(basket->ItemsInBasket(), 0) << "frame " << i;
  }
  EXPECT_TRUE(UntilInBasket(fish)) << "the diver stopped: the catch arrives";
}

// A zone entered after its fish was caught leaves the fish where its catch has put it.
struct LateZoneCase {
  const char* name;
  int framesAfterHit;  // -1: not collected; else collected, then this many frames
};
void PrintTo(const LateZoneCase& c, std::ostream* os) { *os << c.name; }

class FishLateZone : public FishTest, public ::testing::WithParamInterface<LateZoneCase> {};

TEST_P(FishLateZone, ACaughtFishIgnoresItsZone) {
  MoveModifier& zone = MakeZone("School", Vec3(0, 1, -8));
  Fish& fish = MakeFish("Fish", Vec3(0, 1, -6), &zone, true, 3.0f, {Vec3(5, 1, -6), Vec3(0, 1, -6)});
  fish.HarpoonHit();
  h.Step();
  if (GetParam().framesAfterHit >= 0) {
    fish.Collect();
    // With a hop of 60 frames, 10 stop in the middle of it, 70 stop in the flight, and 400 leave
    // time for the arrival.
    h.Step(GetParam().framesAfterHit);
  }
  EnterZone(-8);
  ASSERT_TRUE(zone.IsTriggered());
  // Swimming would pull the fish toward x 5 and compete with the phase that carries the catch.
  EXPECT_FALSE(fish.UpdatePhase.Contains(&fish, &Fish::Move)) << "never swims again";
  EXPECT_FALSE(fish.GetComponent<engine::Outline>()->Enabled());
  EXPECT_TRUE(MoveModifier::activeOutlineObjects.empty());
  if (GetParam().framesAfterHit < 0) {
    EXPECT_EQ(fish.GetTransform().Parent(), diver->fishCatcher.Get()) << "still on the holder";
  } else {
    h.Step(400);
    // For the fish that was already in the basket, a count of still 1 shows that the late zone did
    // not make it arrive twice.
    EXPECT_EQ(basket->ItemsInBasket(), 1) << "the catch still ends in the basket";
    EXPECT_TRUE(fish.UpdatePhase.Empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FishLateZone,
                         ::testing::Values(LateZoneCase{"OnTheHarpoon", -1}, LateZoneCase{"Hopping", 10},
                                           LateZoneCase{"FlyingToTheBasket", 70}, LateZoneCase{"InTheBasket", 400}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
