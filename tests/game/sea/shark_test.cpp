// Sharks: ranking their zone's fish, the chase and the bite, re-ranking after the pause, dropping
// fish that others catch, and the dive when no prey is left.

#include "game/sea/shark.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "game/services/trace.h"
#include "tests/game/sea/sea_fixture.h"
#include "tests/support/expect_vec.h"

using engine::Vec3;

namespace {

// Holds one zone that exists before the test body runs, so the fish and sharks a test makes can
// join it. The order of making matters: a shark ranks the fish its zone has when it is enabled, so
// a test makes the prey first and the shark after it.
class SharkTest : public ::testing::Test, public sea_testing::SeaFixture {
 protected:
  // The log is emptied because LogContains searches text that an earlier test could have left
  // behind.
  SharkTest() : zone(MakeZone("Hunt", Vec3(0, 1, -8))) { engine::ClearLog(); }
  // Steps until the shark has bitten `fish` (at most `limit` frames).
  bool UntilBitten(const Fish& fish, int limit = 600) {
    // The bite is looked for before a frame is run, so a fish already bitten costs no step. The
    // default limit of 600 frames is 10 s.
    for (int i = 0; i < limit && !fish.BittenBy(); ++i) h.Step();
    return fish.BittenBy() != nullptr;
  }
  game::ScopedTraceCapture trace;
  MoveModifier& zone;
};

// The shark at (0,0,20) is 10 from Far and 5 from both ties. Far is made first and still ranks
// last, so list order settles equal distances and nothing more.
TEST_F(SharkTest, ItTargetsTheNearestFishAndTiesGoByListOrder) {
  Fish& far = MakeFish("Far", Vec3(0, 0, 30), &zone);
  Fish& tieFirst = MakeFish("TieFirst", Vec3(5, 0, 20), &zone);
  Fish& tieSecond = MakeFish("TieSecond", Vec3(-5, 0, 20), &zone);
  Shark& shark = MakeShark("Shark", Vec3(0, 0, 20), &zone);
  EXPECT_EQ(shark.Target(), &tieFirst.GetTransform());
  ASSERT_EQ(shark.SortedDistances().size(), 3u);
  EXPECT_EQ(shark.SortedDistances()[1].first.Get(), &tieSecond.GetTransform());
  EXPECT_EQ(shark.SortedDistances()[2].first.Get(), &far.GetTransform());
  EXPECT_FLOAT_EQ(shark.SortedDistances()[2].second, 10.0f);
  // The shark listens to the whole list and not just to its target, so a catch further down the
  // ranking also reaches it.
  for (Fish* f : {&far, &tieFirst, &tieSecond}) EXPECT_TRUE(f->OnCatch.Contains(&shark, &Shark::RemoveFromTargets));
}

// One second of frames before the zone is entered shows that having a target is not enough to
// move: the entry releases the shark and turns its animation on. A bite sets isCatch as a harpoon
// hit does, so the empty basket is what tells the two apart.
TEST_F(SharkTest, ItHoldsStillUntilItsZoneIsEnteredThenChasesAndBites) {
  Fish& fish = MakeFish("Fish", Vec3(0, 0, 10), &zone);
  Shark& shark = MakeShark("Shark", Vec3(6, 0, 10), &zone);
  EXPECT_FALSE(shark.Anim()->Enabled());
  h.Step(60);
  testing_support::ExpectVec(shark.GetTransform().Position(), Vec3(6, 0, 10));
  EnterZone(-8);
  EXPECT_TRUE(shark.Anim()->Enabled());
  ASSERT_TRUE(UntilBitten(fish));
  EXPECT_TRUE(fish.isCatch);
  EXPECT_FALSE(fish.GetComponent<engine::Collider>()->Enabled()) << "the harpoon's ray passes through it";
  EXPECT_TRUE(engine::LogContains("SHARK BITED"));
  EXPECT_TRUE(basket->CollectedItems().empty()) << "a bitten fish counts for nobody";
  EXPECT_EQ(game::Trace::Events("shark_bite").size(), 1u);
  // Drawn into the mouth at three times its speed (here the least pull), then gone.
  for (int i = 0; i < 240 && fish.Owner().ActiveSelf(); ++i) h.Step();
  EXPECT_FALSE(fish.Owner().ActiveSelf());
}

// Left and Right are equally far from a shark on the z axis at z = 6, since 6*6 = (12-6)*(12-6).
// Right becomes the nearer one past that point, so the old ranking would wrongly give Left here.
TEST_F(SharkTest, AfterABiteItRanksTheRestAgainFromWhereItIs) {
  // From the start (0,0,0) "Near" is nearest and "Left" nearer than "Right"; after biting Near and
  // swimming on, Right is the nearer one.
  Fish& nearFish = MakeFish("Near", Vec3(0, 0, 4), &zone);
  Fish& left = MakeFish("Left", Vec3(-6, 0, 0), &zone);
  Fish& right = MakeFish("Right", Vec3(6, 0, 12), &zone);
  Shark& shark = MakeShark("Shark", Vec3(0, 0, 0), &zone, 6.0f);
  ASSERT_EQ(shark.SortedDistances()[1].first.Get(), &left.GetTransform());
  shark.StartHunting();
  ASSERT_TRUE(UntilBitten(nearFish));
  EXPECT_TRUE(shark.AteFish());
  EXPECT_EQ(shark.Target(), nullptr) << "no target during the pause";
  // 30 frames are 0.5 s, still within the pause. The 20 after them make 50 frames, or 0.83 s, just
  // past its 0.8 s.
  h.Step(30);
  EXPECT_EQ(shark.Target(), nullptr);
  h.Step(20);  // 0.8 s after the bite
  EXPECT_EQ(shark.Target(), &right.GetTransform());
  EXPECT_FALSE(shark.AteFish());
}

TEST_F(SharkTest, AHarpoonedTargetIsDroppedAtOnceForTheNearestLeft) {
  Fish& first = MakeFish("First", Vec3(0, 0, 5), &zone);
  Fish& second = MakeFish("Second", Vec3(0, 0, 9), &zone);
  Shark& shark = MakeShark("Shark", Vec3(0, 0, 0), &zone, 1.0f);
  shark.StartHunting();
  ASSERT_EQ(shark.Target(), &first.GetTransform());
  // No frame is run between the hit and the checks, so the new target must come from the OnCatch
  // callback itself and not from a later update.
  first.HarpoonHit();
  EXPECT_EQ(shark.Target(), &second.GetTransform()) << "in the same frame";
  EXPECT_EQ(shark.SortedDistances().size(), 1u);
  EXPECT_FALSE(first.BittenBy());
  EXPECT_EQ(basket->CollectedItems().size(), 1u) << "the fish counts for the diver";
  second.HarpoonHit();
  EXPECT_EQ(shark.Target(), nullptr);
  EXPECT_TRUE(shark.IsDiving()) << "nothing left and no bite to digest: it dives at once";
  EXPECT_TRUE(engine::LogContains("False"));
  // No frame has run since the shark was made, so its start position is still the point the dive
  // is measured from.
  const Vec3 p(0, 0, 0);
  EXPECT_FLOAT_EQ(shark.TargetPos().x, p.x);
  EXPECT_FLOAT_EQ(shark.TargetPos().y, p.y - 15.0f);
  // Recovers the random offset from the dive point, which lies 15 below the shark and r behind it
  // on z. The offset must be a whole number from -5 to 4.
  const float r = p.z - shark.TargetPos().z;
  EXPECT_EQ(r, std::floor(r));
  EXPECT_GE(r, -5.0f);
  EXPECT_LE(r, 4.0f);
  EXPECT_EQ(game::Trace::Events("shark_dive").size(), 1u);
  // The dive is at most about 15.8 units long (15 down, 5 along z), and 1200 frames give it 20 s.
  h.Step(1200);
  EXPECT_TRUE(shark.IsResting());
  EXPECT_LT(glm::distance(shark.GetTransform().Position(), shark.TargetPos()), Shark::kRestDistance);
}

// Both sharks rank Prey first: 3 against 12 for the biter, 17 against 32 for the rival. The rival
// ate nothing, so the catch callback retargets it at once, while the biter has a pause to sit out.
// 49 frames are 0.82 s, just past that pause.
TEST_F(SharkTest, TwoSharksOnOneFishTheOtherDropsItAtOnceTheBiterAfterThePause) {
  Fish& prey = MakeFish("Prey", Vec3(0, 0, 3), &zone);
  Fish& other = MakeFish("Other", Vec3(0, 0, -12), &zone);
  Shark& biter = MakeShark("Biter", Vec3(0, 0, 0), &zone, 5.0f);
  Shark& rival = MakeShark("Rival", Vec3(0, 0, 20), &zone, 0.5f);
  ASSERT_EQ(biter.Target(), &prey.GetTransform());
  ASSERT_EQ(rival.Target(), &prey.GetTransform());
  biter.StartHunting();
  rival.StartHunting();
  ASSERT_TRUE(UntilBitten(prey));
  EXPECT_EQ(prey.BittenBy(), &biter.GetTransform());
  EXPECT_EQ(rival.Target(), &other.GetTransform()) << "the rival retargets in the bite's frame";
  EXPECT_EQ(biter.Target(), nullptr);
  h.Step(49);
  EXPECT_EQ(biter.Target(), &other.GetTransform());
}

// Losing the last fish starts the dive whether or not the shark was released. The release is what
// turns the animation on, so it stays off here, and a shark already diving must not be sent back
// to the chase.
TEST_F(SharkTest, ANeverReleasedSharkWhoseLastFishIsHarpoonedDivesWithItsAnimationOff) {
  Fish& fish = MakeFish("Fish", Vec3(0, 0, 5), &zone);
  Shark& shark = MakeShark("Shark", Vec3(0, 0, 0), &zone);
  fish.HarpoonHit();
  EXPECT_TRUE(shark.IsDiving());
  EXPECT_FALSE(shark.Anim()->Enabled());
  EnterZone(-8);
  EXPECT_TRUE(zone.IsTriggered());
  EXPECT_FALSE(shark.Anim()->Enabled()) << "entering the zone later does nothing to it";
  EXPECT_FALSE(shark.IsChasing());
}

TEST_F(SharkTest, ASharkWhoseZoneHasNoFishYetNeverMoves) {
  Shark& shark = MakeShark("Shark", Vec3(0, 0, 0), &zone);
  MakeFish("Late", Vec3(0, 0, 3), &zone);  // enabled after the shark: not its prey
  EnterZone(-8);
  h.Step(120);
  EXPECT_EQ(shark.Target(), nullptr);
  EXPECT_TRUE(shark.IsResting());
  testing_support::ExpectVec(shark.GetTransform().Position(), Vec3(0, 0, 0));
}

TEST_F(SharkTest, CaughtFishLeaveTogetherAndTheSharkRetargetsOnce) {
  // Three fish caught at once (as by an earlier raise): removing them one by one while walking the
  // list would skip the one after each removal; all go, and the target is the nearest left.
  Fish& a = MakeFish("A", Vec3(0, 0, 1), &zone);
  Fish& b = MakeFish("B", Vec3(0, 0, 2), &zone);
  Fish& c = MakeFish("C", Vec3(0, 0, 3), &zone);
  Fish& d = MakeFish("D", Vec3(0, 0, 4), &zone);
  Shark& shark = MakeShark("Shark", Vec3(0, 0, 0), &zone);
  // Setting the flags directly raises no OnCatch, so one call has to deal with three caught fish.
  // A loop that erased while stepping forward would remove A, skip B, remove C and leave B in the
  // list with D.
  a.isCatch = b.isCatch = c.isCatch = true;
  shark.RemoveFromTargets();
  ASSERT_EQ(shark.SortedDistances().size(), 1u);
  EXPECT_EQ(shark.SortedDistances()[0].first.Get(), &d.GetTransform());
  EXPECT_EQ(shark.Target(), &d.GetTransform());
}

// Three times a speed of 0 would leave the fish hanging in place, so this rests on the least pull
// speed. The bite is called directly to leave the chase out of it, and the fish shrinks as it is
// drawn in.
TEST_F(SharkTest, AFishThatNeverSwimsIsStillDrawnIntoTheMouth) {
  Fish& fish = MakeFish("Still", Vec3(0, 0, 3), &zone);  // moveSpeed 0
  Shark& shark = MakeShark("Shark", Vec3(0, 0, 0), &zone, 0.0f);
  fish.SharkBite(shark.GetTransform());
  for (int i = 0; i < 120 && fish.Owner().ActiveSelf(); ++i) h.Step();
  EXPECT_FALSE(fish.Owner().ActiveSelf()) << "the pull has a least speed";
  EXPECT_LT(fish.GetTransform().LocalScale().x, 0.9f);
}

TEST_F(SharkTest, ASharkEnabledTwiceIsListedOnce) {
  Fish& fish = MakeFish("Fish", Vec3(0, 0, 3), &zone);
  Shark& shark = MakeShark("Shark", Vec3(0, 0, 0), &zone);
  shark.Owner().SetActive(false);
  shark.Owner().SetActive(true);
  EXPECT_EQ(zone.sharks.size(), 1u);
  // Removing the callback once must leave none behind; a second subscription from the second
  // enabling would still be found.
  fish.OnCatch.Remove(&shark, &Shark::RemoveFromTargets);
  EXPECT_FALSE(fish.OnCatch.Contains(&shark, &Shark::RemoveFromTargets)) << "its callback was there once";
}

// Mend: a shark within reach bites only once it faces its prey. Turned away from a fish it is already
// close to, it turns first; at the bite its heading points at the fish.
struct FacingCase {
  const char* name;
  float headingOff;  // degrees the shark starts turned away from the fish, about the world's up
  friend void PrintTo(const FacingCase& c, std::ostream* os) { *os << c.name; }
};
class SharkFacing : public SharkTest, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(SharkFacing, ItBitesOnlyOnceItFacesItsPrey) {
  Fish& fish = MakeFish("Fish", Vec3(0, 0, 1.2f), &zone);
  Shark& shark = MakeShark("Shark", Vec3(0, 0, 0), &zone);
  shark.GetTransform().SetEulerAngles(Vec3(0, GetParam().headingOff, 0));
  shark.StartHunting();
  h.Step();
  EXPECT_EQ(fish.BittenBy(), nullptr) << "no bite while turned " << GetParam().headingOff << " degrees away";
  float offAtBite = 180.0f;
  for (int i = 0; i < 600 && !fish.BittenBy(); ++i) {
    h.Step();
    const Vec3 toFish = fish.GetTransform().Position() - shark.GetTransform().Position();
    offAtBite = engine::Angle(shark.GetTransform().Forward(), toFish);
  }
  ASSERT_NE(fish.BittenBy(), nullptr);
  EXPECT_LT(offAtBite, 10.0f) << "it faced the fish when it bit";
}

INSTANTIATE_TEST_SUITE_P(Headings, SharkFacing,
                         ::testing::Values(FacingCase{"Sideways", 90.0f}, FacingCase{"Behind", 150.0f},
                                           FacingCase{"OtherSide", -120.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no distance between them there is no direction to turn to, and normalizing a zero vector
// gives NaN. The rotation must therefore stay as it was, and the bite must still land in the first
// frame.
TEST_F(SharkTest, ASharkOnTopOfItsPreyKeepsItsRotationAndBites) {
  Fish& fish = MakeFish("Fish", Vec3(2, 0, 2), &zone);
  Shark& shark = MakeShark("Shark", Vec3(2, 0, 2), &zone);
  shark.GetTransform().SetEulerAngles(Vec3(0, 45, 0));
  const engine::Quat before = shark.GetTransform().Rotation();
  shark.StartHunting();
  h.Step();
  const engine::Quat q = shark.GetTransform().Rotation();
  EXPECT_FALSE(std::isnan(q.w) || std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z));
  EXPECT_LT(engine::Angle(q, before), 1e-3f);
  EXPECT_EQ(fish.BittenBy(), &shark.GetTransform());
}

// The first pause ends with nothing to rank, which logs the flag and starts another pause of
// swimming on. The dive follows that one, unlike after a harpooned last fish, where there is no
// pause at all.
TEST_F(SharkTest, ItDivesAfterASecondPauseWhenItAteTheLastFish) {
  Fish& fish = MakeFish("Fish", Vec3(0, 0, 3), &zone);
  Shark& shark = MakeShark("Shark", Vec3(0, 0, 0), &zone, 4.0f);
  shark.StartHunting();
  ASSERT_TRUE(UntilBitten(fish));
  h.Step(49);
  EXPECT_TRUE(engine::LogContains("True")) << "its just-ate flag, logged";
  EXPECT_TRUE(shark.IsChasing()) << "straight ahead for another pause";
  h.Step(49);
  EXPECT_TRUE(shark.IsDiving());
}

}  // namespace
