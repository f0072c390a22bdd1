/*
 * Casts rays with Physics::Raycast at small scenes and checks which collider is hit, at what
 * distance, point and normal. Each ray test builds its own harness, adds colliders through the
 * fixture's helpers and mostly queries straight away, without stepping a frame. Changes of pose,
 * layer, trigger flag and enabled or active state are expected to show in the very next query.
 * Edits of a collider's size fields are followed by a physics step or Physics::SyncTransforms
 * before the new shape is expected. The last test casts nothing and looks the collider types up in
 * the component registry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/log.h"
#include "engine/data/registry.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "tests/engine/physics/physics_fixture.h"

using engine::Physics;
using engine::RaycastHit;
using engine::TriggerQuery;
using engine::Vec3;
using physics_test::AddBox;
using physics_test::AddCapsule;
using physics_test::AddSphere;

namespace {

// Slack for computed distances. Results that are set rather than computed, such as the distance of
// 0 from inside a collider, are compared exactly.
constexpr float kTolerance = 1e-4f;
const Vec3 kForward(0.0f, 0.0f, 1.0f);

// Gives a miss a name of its own, so a test can compare it like any hit and no empty optional is
// dereferenced.
std::string HitName(const std::optional<RaycastHit>& hit) { return hit ? hit->collider->Owner().Name() : "(none)"; }

}  // namespace

TEST(Raycast, FindsTheNearestOfSeveralCollidersOfEachShape) {
  testing_support::Harness h;
  AddBox(h, "far", Vec3(0, 0, 15));
  AddCapsule(h, "middle", Vec3(0, 0, 10));
  AddSphere(h, "near", Vec3(0, 0, 5));
  // Its centre is the nearest to the origin, about 3.6 away, but it lies three units off the ray's
  // line. Picking by centre distance alone would wrongly choose it.
  AddBox(h, "aside", Vec3(3, 0, 2));

  auto hit = Physics::Raycast(Vec3(0.0f), kForward, 100.0f);
  // ASSERT rather than EXPECT: the lines below dereference the hit, so the test has to end here on
  // a miss.
  ASSERT_TRUE(hit);
  EXPECT_EQ(HitName(hit), "near");
  EXPECT_NEAR(hit->distance, 4.5f, kTolerance);
  EXPECT_NEAR(hit->point.z, 4.5f, kTolerance);
  // The normal faces back towards the ray's origin.
  EXPECT_NEAR(hit->normal.z, -1.0f, kTolerance);

  // Each shape's front face, seen from in front of it.
  struct Case {
    Vec3 origin;
    const char* name;
    float distance;
  };
  // Each origin lies past the nearer shapes. From z 7 the capsule's front at 9.5 is 2.5 away; from
  // z 12 the box's front at 14.5 is 2.5 away as well.
  for (const Case& c : {Case{Vec3(0, 0, 7), "middle", 2.5f}, Case{Vec3(0, 0, 12), "far", 2.5f}}) {
    auto next = Physics::Raycast(c.origin, kForward, 100.0f);
    EXPECT_EQ(HitName(next), c.name);
    // A miss has already failed on its name; the guard lets the remaining case still run.
    if (next) {
      EXPECT_NEAR(next->distance, c.distance, kTolerance) << c.name;
    }
  }

  // The out-parameter form agrees and fills the same hit.
  RaycastHit out;
  ASSERT_TRUE(Physics::Raycast(Vec3(0.0f), kForward, out, 100.0f));
  EXPECT_EQ(out.collider->Owner().Name(), "near");
  EXPECT_NEAR(out.distance, 4.5f, kTolerance);
}

TEST(Raycast, LayerMaskExcludesNearerColliders) {
  testing_support::Harness h;
  AddBox(h, "near", Vec3(0, 0, 3)).Owner().SetLayer(3);
  AddBox(h, "far", Vec3(0, 0, 8)).Owner().SetLayer(31);

  EXPECT_EQ(HitName(Physics::Raycast(Vec3(0.0f), kForward, 50.0f, Physics::LayerBit(31))), "far");
  // With both layers in the mask the nearer box wins again, so the result above came from the mask
  // and not from the order of creation.
  EXPECT_EQ(HitName(Physics::Raycast(Vec3(0.0f), kForward, 50.0f, Physics::LayerBit(3) | Physics::LayerBit(31))),
            "near");
  EXPECT_EQ(HitName(Physics::Raycast(Vec3(0.0f), kForward, 50.0f, Physics::LayerBit(4))), "(none)");
  // An empty mask admits no layer; it does not mean "unfiltered".
  EXPECT_EQ(HitName(Physics::Raycast(Vec3(0.0f), kForward, 50.0f, 0u)), "(none)");
}

TEST(Raycast, RayStartingInsideAColliderHitsItAtItsOrigin) {
  testing_support::Harness h;
  // Spans z 0 to 1, so the origin at z 0.6 lies inside. The wall's front at z 2.5 is out of reach
  // of the first ray, which ends at z 1.7.
  AddBox(h, "fish", Vec3(0, 0, 0.5f), Vec3(1.0f)).Owner().SetLayer(2);
  AddBox(h, "wall", Vec3(0, 0, 3)).Owner().SetLayer(5);

  // The harpoon's probe starts behind its tip; a fish it has already pushed into is struck.
  const Vec3 origin(0.1f, 0.0f, 0.6f);
  auto hit = Physics::Raycast(origin, kForward, 1.1f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(HitName(hit), "fish");
  EXPECT_EQ(hit->distance, 0.0f);
  EXPECT_EQ(hit->point, origin);
  // From inside no face is entered, so the normal is the reversed ray direction, and distance and
  // point are exactly those of the origin.
  EXPECT_EQ(hit->normal, -kForward);

  // A collider the mask leaves out is passed through from inside, as from outside.
  EXPECT_EQ(HitName(Physics::Raycast(origin, kForward, 10.0f, Physics::LayerBit(5))), "wall");

  // Nested colliders: the one whose centre is nearer the origin wins.
  AddSphere(h, "pearl", Vec3(0.1f, 0.0f, 0.7f), 0.2f).Owner().SetLayer(2);
  // Both colliders contain the origin and would report distance 0, so distance can't decide. The
  // pearl's centre is 0.1 away and the fish's about 0.14.
  EXPECT_EQ(HitName(Physics::Raycast(origin, kForward, 1.1f)), "pearl");
}

TEST(Raycast, MaxDistanceEndsTheRay) {
  testing_support::Harness h;
  AddBox(h, "box", Vec3(0, 0, 5));
  struct Case {
    float maxDistance;
    bool hits;
  };
  // The box's front is at z 4.5: a ray of 4.4 falls short and one of 4.6 reaches it. Zero and
  // negative lengths find nothing, while infinity is a valid, unbounded length.
  for (const Case& c : {Case{4.4f, false}, Case{4.6f, true}, Case{0.0f, false}, Case{-1.0f, false},
                        Case{std::numeric_limits<float>::infinity(), true}}) {
    EXPECT_EQ(Physics::Raycast(Vec3(0.0f), kForward, c.maxDistance).has_value(), c.hits) << c.maxDistance;
  }
}

TEST(Raycast, DegenerateRaysFindNothing) {
  testing_support::Harness h;
  AddBox(h, "box", Vec3(0, 0, 5));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A zero direction can't be normalised and NaN makes every ordered comparison false, so these
  // rays must come back empty rather than with an arbitrary hit.
  EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), Vec3(0.0f), 10.0f));
  EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), Vec3(0, 0, nan), 10.0f));
  EXPECT_FALSE(Physics::Raycast(Vec3(nan, 0, 0), kForward, 10.0f));
  // The direction need not be of unit length.
  auto hit = Physics::Raycast(Vec3(0.0f), Vec3(0, 0, 20), 10.0f);
  ASSERT_TRUE(hit);
  // Distance is in world units, not in multiples of the direction given, which would make it 4.5 /
  // 20 = 0.225. The maximum of 10 is measured the same way.
  EXPECT_NEAR(hit->distance, 4.5f, kTolerance);
}

TEST(Raycast, FollowsRotationScaleCentreAndSizeOfTheObject) {
  testing_support::Harness h;
  engine::SceneObject& parent = h.Make("parent", nullptr, Vec3(0, 0, 10));
  parent.GetTransform().SetLocalScale(Vec3(2.0f));
  engine::SceneObject& child = h.Make("child", &parent);
  auto& box = child.AddComponent<engine::BoxCollider>();
  box.size = Vec3(1.0f, 1.0f, 2.0f);
  // Edits of the size fields are read at the next physics step.
  auto hit = Physics::Raycast(Vec3(0.0f), kForward, 100.0f);
  ASSERT_TRUE(hit);
  // Still the default unit cube: half depth 0.5 x 2 = 1 in front of z 10. The new size would
  // already give 8.
  EXPECT_NEAR(hit->distance, 9.0f, kTolerance);
  physics_test::StepPhysics(h);

  // Half depth 1 x scale 2 = 2 in front of z = 10.
  hit = Physics::Raycast(Vec3(0.0f), kForward, 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 8.0f, kTolerance);

  // Turned a quarter about y, the box shows its narrow side: half width 0.5 x 2 = 1.
  child.GetTransform().SetLocalEulerAngles(Vec3(0, 90, 0));
  // No step or sync lies between the turn and this query, because a change of transform needs
  // none, unlike the size fields.
  hit = Physics::Raycast(Vec3(0.0f), kForward, 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 9.0f, kTolerance);

  // The centre is in the object's scaled frame: local (0, 0, -2) is world (-4, 0, 0) after the turn.
  box.center = Vec3(0, 0, -2);
  // Takes in the edited centre without running a physics step.
  Physics::SyncTransforms();
  // The box's length of 2 x 2 now lies along x and spans -6 to -2, so a ray at x 0 passes it by.
  EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), kForward, 100.0f));
  hit = Physics::Raycast(Vec3(-4, 0, 0), kForward, 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 9.0f, kTolerance);

  // A sphere takes the largest scale axis, a capsule's height its own axis.
  engine::SceneObject& ball = h.Make("ball", nullptr, Vec3(0, 5, 10));
  ball.GetTransform().SetLocalScale(Vec3(1.0f, 3.0f, 1.0f));
  ball.AddComponent<engine::SphereCollider>().radius = 1.0f;
  Physics::SyncTransforms();
  hit = Physics::Raycast(Vec3(0, 5, 0), kForward, 100.0f);
  ASSERT_TRUE(hit);
  // The scale of 3 is on y alone, yet the radius grows along z too: 10 - 1 x 3 = 7.
  EXPECT_NEAR(hit->distance, 7.0f, kTolerance);

  engine::SceneObject& pill = h.Make("pill", nullptr, Vec3(0, -5, 10));
  auto& capsule = pill.AddComponent<engine::CapsuleCollider>();
  capsule.radius = 0.5f;
  capsule.height = 4.0f;
  capsule.direction = 2;  // along z: its round end faces the ray
  Physics::SyncTransforms();
  hit = Physics::Raycast(Vec3(0, -5, 0), kForward, 100.0f);
  ASSERT_TRUE(hit);
  // Height runs from tip to tip, so half of 4 puts the round end at z 8. Were the radius added
  // beyond it, the distance would be 7.5.
  EXPECT_NEAR(hit->distance, 8.0f, kTolerance);
}

TEST(Raycast, SeesWhatTheFrameChangedBeforeTheQuery) {
  testing_support::Harness h;
  auto& box = AddBox(h, "box", Vec3(0, 0, 5));
  // Shows that the box is hit to begin with, so the misses below are due to the changes made.
  ASSERT_TRUE(Physics::Raycast(Vec3(0.0f), kForward, 10.0f));

  box.GetTransform().SetPosition(Vec3(0, 0, 20));
  EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), kForward, 10.0f)) << "moved away";
  box.GetTransform().SetPosition(Vec3(0, 0, 5));
  EXPECT_TRUE(Physics::Raycast(Vec3(0.0f), kForward, 10.0f)) << "moved back";

  box.SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), kForward, 10.0f)) << "disabled";
  box.SetEnabled(true);
  EXPECT_TRUE(Physics::Raycast(Vec3(0.0f), kForward, 10.0f)) << "enabled again";

  box.Owner().SetActive(false);
  EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), kForward, 10.0f)) << "object inactive";
  box.Owner().SetActive(true);

  // The layer stays 7 for the rest of the test; the later queries still find the box because the
  // default mask includes that layer.
  box.Owner().SetLayer(7);
  EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), kForward, 10.0f, Physics::LayerBit(0))) << "layer changed";
  box.isTrigger = true;
  EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), kForward, 10.0f, Physics::kAllLayers, TriggerQuery::Ignore))
      << "made a trigger";
  box.isTrigger = false;
  box.GetTransform().SetLocalScale(Vec3(1.0f, 1.0f, 3.0f));
  auto scaled = Physics::Raycast(Vec3(0.0f), kForward, 10.0f);
  ASSERT_TRUE(scaled) << "scaled";
  // Unit depth x 3 gives a half depth of 1.5, so the front is at 5 - 1.5 = 3.5.
  EXPECT_NEAR(scaled->distance, 3.5f, kTolerance) << "scaled";
  box.GetTransform().SetLocalScale(Vec3(1.0f));

  auto& added = AddSphere(h, "added", Vec3(0, 0, 2));
  EXPECT_EQ(HitName(Physics::Raycast(Vec3(0.0f), kForward, 10.0f)), "added") << "added";

  // Destroy only marks the object here; it is freed during the step below. Rays must pass it by
  // from this moment on, and the reference must not be used after that step.
  h.Scene().Destroy(added.Owner());
  EXPECT_EQ(HitName(Physics::Raycast(Vec3(0.0f), kForward, 10.0f)), "box") << "destroyed, not yet freed";
  h.Step();
  EXPECT_EQ(HitName(Physics::Raycast(Vec3(0.0f), kForward, 10.0f)), "box") << "freed";
  // An entry left behind for the freed sphere would not show in the ray results, so the count is
  // checked as well.
  EXPECT_EQ(engine::PhysicsSystem::Get().ColliderCount(), 1u);
}

// Queries skip the pose check while no transform has moved since the last one; each case moves the box
// in a way that check must still notice.
TEST(Raycast, SeesEveryWayAColliderCanMoveBetweenQueries) {
  testing_support::Harness h;
  engine::SceneObject& parent = h.Make("parent", nullptr, Vec3(0.0f));
  engine::SceneObject& other = h.Make("other", nullptr, Vec3(0, 0, 30));
  auto& box = AddBox(h, "box", Vec3(0, 0, 5));
  // The parent sits unturned at the origin, so the box's local and world poses agree and it stays
  // at z 5.
  box.GetTransform().SetParent(&parent.GetTransform());
  struct Case {
    const char* what;
    // The moves run in order on one scene and their effects stay, so a new case has to start from
    // the pose the one before it left.
    std::function<void()> move;
    bool hit;
  };
  // The expected results follow from the world pose. A parent at x 50 takes the box off the ray, a
  // quarter turn swings it out to the side, and a local z of 5 under "other" puts it at z 35, past
  // the ray's length of 10.
  const Case cases[] = {
      {"query twice, nothing moved", [] {}, true},
      {"moved and read back before the query", [&] {
         box.GetTransform().SetPosition(Vec3(0, 0, 20));
         (void)box.GetTransform().Position();  // another reader cleans the cached pose first
       }, false},
      {"moved back", [&] { box.GetTransform().SetPosition(Vec3(0, 0, 5)); }, true},
      {"parent moved", [&] { parent.GetTransform().SetPosition(Vec3(50, 0, 0)); }, false},
      {"parent moved back, read through the child", [&] {
         parent.GetTransform().SetPosition(Vec3(0.0f));
         (void)box.GetTransform().LocalToWorld();
       }, true},
      {"parent turned", [&] { parent.GetTransform().SetLocalEulerAngles(Vec3(0, 90, 0)); }, false},
      {"parent turned back", [&] { parent.GetTransform().SetLocalRotation(engine::Quat(1, 0, 0, 0)); }, true},
      {"reparented, keeping the local pose", [&] { box.GetTransform().SetParent(&other.GetTransform(), false); }, false},
      {"reparented back", [&] { box.GetTransform().SetParent(&parent.GetTransform(), false); }, true},
  };
  for (const Case& c : cases) {
    c.move();
    EXPECT_EQ(Physics::Raycast(Vec3(0.0f), kForward, 10.0f).has_value(), c.hit) << c.what;
  }
}

// The zone's front at z 2.5 comes before the rock's at 5.5, so only a query that ignores triggers
// can get through to the rock.
TEST(Raycast, TriggersAreHitUnlessTheQueryIgnoresThem) {
  testing_support::Harness h;
  AddBox(h, "zone", Vec3(0, 0, 3), Vec3(1.0f), /*trigger=*/true);
  AddBox(h, "rock", Vec3(0, 0, 6));
  EXPECT_EQ(HitName(Physics::Raycast(Vec3(0.0f), kForward, 10.0f)), "zone");
  EXPECT_EQ(HitName(Physics::Raycast(Vec3(0.0f), kForward, 10.0f, Physics::kAllLayers, TriggerQuery::Ignore)), "rock");
  // From inside the zone as well.
  EXPECT_EQ(HitName(Physics::Raycast(Vec3(0, 0, 3), kForward, 10.0f, Physics::kAllLayers, TriggerQuery::Ignore)),
            "rock");
}

TEST(Raycast, HitCarriesTheTagOfTheCollidersObject) {
  testing_support::Harness h;
  AddSphere(h, "fish", Vec3(0, 0, 1)).Owner().SetTag("ShootAble");
  // The sphere's front is at z 0.5, one unit from this origin and just within the reach of 1.1.
  auto hit = Physics::Raycast(Vec3(0, 0, -0.5f), kForward, 1.1f);
  ASSERT_TRUE(hit);
  EXPECT_TRUE(hit->collider->CompareTag("ShootAble"));
  EXPECT_EQ(hit->collider->Tag(), "ShootAble");
}

TEST(Raycast, ColliderWithANonFinitePoseIsLeftOutUntilItHasOne) {
  testing_support::Harness h;
  auto& box = AddBox(h, "box", Vec3(0, 0, 5));
  AddBox(h, "other", Vec3(0, 0, 8));
  box.GetTransform().SetPosition(Vec3(0, 0, std::numeric_limits<float>::quiet_NaN()));
  // One collider with a NaN position must not spoil the search for the others.
  EXPECT_EQ(HitName(Physics::Raycast(Vec3(0.0f), kForward, 10.0f)), "other");
  // Leaving a collider out is reported in the log, so that it does not vanish silently.
  EXPECT_TRUE(engine::LogContains("not finite"));
  box.GetTransform().SetPosition(Vec3(0, 0, 5));
  // A finite position alone brings the box back, without its being added or enabled again.
  EXPECT_EQ(HitName(Physics::Raycast(Vec3(0.0f), kForward, 10.0f)), "box");
}

TEST(Colliders, AreRegisteredWithTheirFields) {
  struct Case {
    const char* type;
    std::vector<const char*> fields;
  };
  for (const Case& c : {Case{"BoxCollider", {"center", "isTrigger", "size"}}, Case{"SphereCollider", {"center", "isTrigger", "radius"}},
                        Case{"CapsuleCollider", {"center", "isTrigger", "radius", "height", "direction"}}}) {
    const engine::ComponentTypeInfo* info = engine::ComponentRegistry::Find(c.type);
    // Ends the whole test, not just this case, because info is dereferenced next.
    ASSERT_NE(info, nullptr) << c.type;
    // Checks that the listed fields are there; further fields on a type would not fail it.
    for (const char* f : c.fields) EXPECT_NE(info->FindField(f), nullptr) << c.type << "." << f;
  }
}
