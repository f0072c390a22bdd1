#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "tests/engine/physics/physics_fixture.h"

using engine::Vec3;
using physics_test::AddBox;
using physics_test::AddCapsule;
using physics_test::AddSphere;
using physics_test::EntryLog;
using physics_test::EntryRecorder;
using physics_test::StepPhysics;

namespace {

using Entries = std::vector<std::string>;

// A trigger zone and a diver-like capsule that starts well away from it, each recording its entries.
struct ZoneAndDiver {
  explicit ZoneAndDiver(testing_support::Harness& h)
      : zone(AddBox(h, "zone", Vec3(0, 0, 10), Vec3(2.0f), /*trigger=*/true)),
        diver(AddCapsule(h, "diver", Vec3(0, 0, 0))) {
    zone.Owner().AddComponent<EntryRecorder>(log);
    diver.Owner().AddComponent<EntryRecorder>(log);
  }
  // Only sets the pose; callers run a step before they read the log.
  void MoveDiverTo(float z) { diver.GetTransform().SetPosition(Vec3(0, 0, z)); }

  EntryLog log;
  // Both references point at components living in the harness's scene, so the harness has to exist
  // for as long as they are used.
  engine::BoxCollider& zone;
  engine::CapsuleCollider& diver;
};

}  // namespace

TEST(Triggers, EntryIsReportedOncePerOverlapStartToBothObjects) {
  testing_support::Harness h;
  ZoneAndDiver s(h);
  h.Step(3);
  EXPECT_TRUE(s.log.entries.empty());

  s.MoveDiverTo(9.0f);
  StepPhysics(h);
  // Each object hears of the other once. The order of the two lines is part of this check, unlike
  // in the tests that sort the log first.
  EXPECT_EQ(s.log.entries, (Entries{"zone<-diver", "diver<-zone"}));
  // Staying inside, or moving about inside, is no new entry.
  s.MoveDiverTo(10.0f);
  h.Step(10);
  // The overlap lasted through all these frames, so reporting it per step would have made the log
  // grow.
  EXPECT_EQ(s.log.entries.size(), 2u);

  // Out and back in again is.
  s.MoveDiverTo(20.0f);
  // Lets a step see the diver outside, so the first overlap has ended before the diver comes back.
  StepPhysics(h);
  s.MoveDiverTo(10.5f);
  StepPhysics(h);
  EXPECT_EQ(s.log.entries, (Entries{"zone<-diver", "diver<-zone", "zone<-diver", "diver<-zone"}));
}

TEST(Triggers, DisabledCollidersAreIgnoredAndCountAsNewWhenEnabledAgain) {
  struct Case {
    const char* name;
    bool disableZone;
  };
  for (const Case& c : {Case{"diver disabled", false}, Case{"zone disabled", true}}) {
    SCOPED_TRACE(c.name);
    testing_support::Harness h;
    ZoneAndDiver s(h);
    // The two collider types are siblings, so one side is cast to the base to give the conditional
    // a common type.
    engine::Collider& off = c.disableZone ? static_cast<engine::Collider&>(s.zone) : s.diver;
    off.SetEnabled(false);
    s.MoveDiverTo(10.0f);
    h.Step(5);
    EXPECT_TRUE(s.log.entries.empty());

    off.SetEnabled(true);
    StepPhysics(h);
    // Each start of an overlap adds two lines, one per recorder, hence the totals of 2, 4 and 6.
    EXPECT_EQ(s.log.entries.size(), 2u);

    // Off and on again while still overlapping: a new entry.
    off.SetEnabled(false);
    StepPhysics(h);
    off.SetEnabled(true);
    StepPhysics(h);
    EXPECT_EQ(s.log.entries.size(), 4u);

    // Off and on within one frame, between two physics steps, counts too.
    off.SetEnabled(false);
    off.SetEnabled(true);
    // No step ever saw the collider off, so comparing overlaps from one step to the next would
    // miss this. Switching it on has to count as new by itself.
    StepPhysics(h);
    EXPECT_EQ(s.log.entries.size(), 6u);
  }
}

TEST(Triggers, DestroyedOrInactiveCollidersEnterNothing) {
  testing_support::Harness h;
  ZoneAndDiver s(h);
  h.Scene().Destroy(s.diver.Owner());
  // The diver is marked for destruction but not freed before the next step, so its transform can
  // still be moved here.
  s.MoveDiverTo(10.0f);
  h.Step(3);
  EXPECT_TRUE(s.log.entries.empty());

  auto& other = AddSphere(h, "fish", Vec3(0, 0, 10));
  other.Owner().AddComponent<EntryRecorder>(s.log);
  // Made inactive before any step has seen it, although it already sits in the middle of the zone.
  other.Owner().SetActive(false);
  h.Step(2);
  EXPECT_TRUE(s.log.entries.empty());
  other.Owner().SetActive(true);
  StepPhysics(h);
  EXPECT_EQ(s.log.entries, (Entries{"zone<-fish", "fish<-zone"}));
}

TEST(Triggers, OnlyPairsWithATriggerInThemReport) {
  testing_support::Harness h;
  EntryLog log;
  // The helpers return different collider types; casting to the base pointer lets one list hold
  // both.
  for (auto* c : {static_cast<engine::Collider*>(&AddBox(h, "solidA", Vec3(0.0f))),
                  static_cast<engine::Collider*>(&AddSphere(h, "solidB", Vec3(0.2f, 0, 0)))}) {
    c->Owner().AddComponent<EntryRecorder>(log);
  }
  h.Step(2);
  EXPECT_TRUE(log.entries.empty()) << "solids overlapping";

  auto& t1 = AddSphere(h, "zoneA", Vec3(10, 0, 0), 1.0f, true);
  // The centres are 1 apart and the radii add up to 2, so the zones overlap.
  auto& t2 = AddSphere(h, "zoneB", Vec3(11, 0, 0), 1.0f, true);
  t1.Owner().AddComponent<EntryRecorder>(log);
  t2.Owner().AddComponent<EntryRecorder>(log);
  StepPhysics(h);
  // Which of two triggers hears first is left open, so the lines are sorted before the comparison.
  std::sort(log.entries.begin(), log.entries.end());
  EXPECT_EQ(log.entries, (Entries{"zoneA<-zoneB", "zoneB<-zoneA"})) << "two triggers";

  // Two colliders of one object never enter each other.
  log.entries.clear();
  engine::SceneObject& both = h.Make("both", nullptr, Vec3(20, 0, 0));
  // One of the pair is a trigger, so only their common owner keeps them from reporting each other.
  both.AddComponent<engine::BoxCollider>().isTrigger = true;
  both.AddComponent<engine::SphereCollider>();
  both.AddComponent<EntryRecorder>(log);
  h.Step(2);
  EXPECT_TRUE(log.entries.empty());
}

TEST(Triggers, TouchingBoundsWithoutOverlapIsNoEntry) {
  testing_support::Harness h;
  ZoneAndDiver s(h);
  // The zone spans z 9..11; a capsule of radius 0.5 at z 8.4 stays clear by 0.1.
  s.MoveDiverTo(8.4f);
  h.Step(2);
  EXPECT_TRUE(s.log.entries.empty());
  s.MoveDiverTo(8.6f);
  StepPhysics(h);
  // From z 8.6 the radius of 0.5 reaches z 9.1, which is 0.1 past the zone's near side.
  EXPECT_EQ(s.log.entries.size(), 2u);
}

// A pair already met whose colliders both stand still is not worked out again, so every move must
// count: one the physics read between steps (a ray cast syncs what moved) as much as one it reads at
// the step. The ball sits by the zone's corner, its bounds over the zone's but clear of it.
TEST(Triggers, AMoveSeenByARayBeforeTheStepIsStillAMoveForTheStep) {
  testing_support::Harness h;
  engine::BoxCollider& zone = AddBox(h, "zone", Vec3(0, 0, 10), Vec3(2.0f), /*trigger=*/true);
  engine::SphereCollider& ball = AddSphere(h, "ball", Vec3(1.4f, 1.4f, 10.0f), 0.5f);
  EntryLog log;
  zone.Owner().AddComponent<EntryRecorder>(log);
  h.Step(3);
  EXPECT_TRUE(log.entries.empty());

  ball.GetTransform().SetPosition(Vec3(1.2f, 1.2f, 10.0f));  // 0.28 from the corner: inside its reach
  engine::Physics::Raycast(Vec3(0, 5, 0), Vec3(0, 0, 1), 100.0f);
  StepPhysics(h);
  EXPECT_EQ(log.entries, (Entries{"zone<-ball"}));
}

TEST(Triggers, ScaleAndSizeChangesAreSeenAtTheNextStep) {
  testing_support::Harness h;
  ZoneAndDiver s(h);
  // Reaches z 7.5, still clear of the zone at 9, so only the scaling below can bring the two
  // together.
  s.MoveDiverTo(7.0f);
  StepPhysics(h);
  s.zone.GetTransform().SetLocalScale(Vec3(3.0f));  // now spans z 7..13
  StepPhysics(h);
  EXPECT_EQ(s.log.entries.size(), 2u);

  s.MoveDiverTo(0.0f);
  // This step sees the diver outside, so the longer capsule makes a fresh entry.
  StepPhysics(h);
  s.diver.height = 20.0f;
  s.diver.direction = 2;  // reaches z 10 now
  StepPhysics(h);
  EXPECT_EQ(s.log.entries.size(), 4u);
}

TEST(Triggers, HooksMaySwitchOffCollidersWhileEntriesAreSent) {
  // A zone that turns the entering collider off at once, as a catch does with its own collider.
  class SwitchOff final : public engine::Component {
   public:
    void OnTriggerEnter(engine::Collider& other) override {
      // Runs while the entries of this step are still being sent. Both spheres entered in the same
      // step, so switching one off must not cost the other its entry.
      other.SetEnabled(false);
      ++count;
    }
    int count = 0;
  };
  testing_support::Harness h;
  auto& zone = AddBox(h, "zone", Vec3(0.0f), Vec3(4.0f), true);
  auto& hook = zone.Owner().AddComponent<SwitchOff>();
  EntryLog log;
  auto& a = AddSphere(h, "a", Vec3(0.5f, 0, 0));
  auto& b = AddSphere(h, "b", Vec3(-0.5f, 0, 0));
  a.Owner().AddComponent<EntryRecorder>(log);
  b.Owner().AddComponent<EntryRecorder>(log);
  StepPhysics(h);
  EXPECT_EQ(hook.count, 2);
  EXPECT_FALSE(a.Enabled());
  EXPECT_FALSE(b.Enabled());
  // Each entry had begun, so the entering objects hear of it too, although their colliders are off.
  std::sort(log.entries.begin(), log.entries.end());
  // The zone carries no recorder, so only the lines of the two spheres appear.
  EXPECT_EQ(log.entries, (Entries{"a<-zone", "b<-zone"}));
  StepPhysics(h);
  StepPhysics(h);
  EXPECT_EQ(hook.count, 2);
}

TEST(Triggers, EntriesArriveInThePhysicsStepBeforeTheFrameHooks) {
  class Order final : public engine::Component {
   public:
    void OnTriggerEnter(engine::Collider&) override { seen.push_back("enter"); }
    void OnFrame() override {
      // Folds a run of frames into one word, so the list shows the order of events and not how
      // many frames went by.
      if (seen.empty() || seen.back() != "frame") seen.push_back("frame");
    }
    std::vector<std::string> seen;
  };
  testing_support::Harness h;
  auto& zone = AddBox(h, "zone", Vec3(0, 0, 10), Vec3(2.0f), true);
  auto& order = zone.Owner().AddComponent<Order>();
  auto& mover = AddSphere(h, "mover", Vec3(0.0f));
  StepPhysics(h);
  mover.GetTransform().SetPosition(Vec3(0, 0, 10));
  StepPhysics(h);
  // The closing "frame" shows that a frame hook ran after the entry had arrived.
  EXPECT_EQ(order.seen, (std::vector<std::string>{"frame", "enter", "frame"}));
  // The pair counts once, although two objects are told of it.
  EXPECT_EQ(engine::PhysicsSystem::Get().TriggerOverlapCount(), 1u);
}
