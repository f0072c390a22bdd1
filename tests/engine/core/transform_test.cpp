/*
 * Builds small object hierarchies in a test harness and checks local and world poses, child order
 * and active state after changes. The pose tests write through one side, such as a parent's
 * position, and read the other, so a stale cached world pose shows up as a wrong value. Expected
 * positions follow from a yaw of 90 degrees turning +Z to +X and +X to -Z.
 */
#include <gtest/gtest.h>

#include "tests/support/expect_vec.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {
void ExpectVec(const Vec3& got, const Vec3& want) { testing_support::ExpectVec(got, want, 1e-4f); }
}  // namespace

TEST(Transform, WorldPoseComposesParents) {
  testing_support::Harness h;
  SceneObject& a = h.Make("A");
  a.GetTransform().SetLocalPosition({10, 0, 0});
  a.GetTransform().SetLocalRotation(Euler(0, 90, 0));
  a.GetTransform().SetLocalScale({2, 2, 2});
  SceneObject& b = h.Make("B", &a, {0, 0, 1});
  // The parent's scale applies first, then its rotation and position: (0, 0, 1) doubles to (0, 0,
  // 2), turns to (2, 0, 0) and lands on (12, 0, 0).
  ExpectVec(b.GetTransform().Position(), {12, 0, 0});
  ExpectVec(b.GetTransform().Forward(), kRight);
  // Moving the parent moves the child's cached world pose too.
  a.GetTransform().SetPosition({0, 5, 0});
  ExpectVec(b.GetTransform().Position(), {2, 5, 0});
  b.GetTransform().SetPosition({0, 5, 4});
  // Backwards through the parent: the offset (0, 0, 4) turns back to (-4, 0, 0) and halves to (-2,
  // 0, 0).
  ExpectVec(b.GetTransform().LocalPosition(), {-2, 0, 0});
  ExpectVec(a.GetTransform().InverseTransformPoint(a.GetTransform().TransformPoint({1, 2, 3})), {1, 2, 3});
  b.GetTransform().SetRotation(Euler(0, 0, 0));
  // A world rotation of zero under a parent at 90 degrees needs a local yaw of -90, the same as
  // 270.
  EXPECT_LT(Angle(b.GetTransform().LocalRotation(), Euler(0, 270, 0)), 1e-2f);
}

TEST(Transform, RotationSettersStoreUnitRotationsAsTheyComeAndNormaliseTheRest) {
  testing_support::Harness h;
  Transform& t = h.Make("T").GetTransform();
  const Quat unit = Euler(12, 34, 56);
  t.SetLocalRotation(unit);
  EXPECT_EQ(t.LocalRotation(), unit) << "a unit rotation is kept bit for bit";
  t.SetLocalEulerAngles({12, 34, 56});
  EXPECT_EQ(t.LocalRotation(), unit);
  struct Case {
    Quat in;
    Quat want;
  };
  // Quat takes w first. (1, 1, 1, 1) has length 2, so each part becomes 0.5; the last case is only
  // 0.1 percent too long and must still be corrected.
  const Case cases[] = {
      {Quat(2, 0, 0, 0), Quat(1, 0, 0, 0)},
      {Quat(0, 0, 0.5f, 0), Quat(0, 0, 1, 0)},
      {Quat(1, 1, 1, 1), Quat(0.5f, 0.5f, 0.5f, 0.5f)},
      {Quat(unit.w * 1.001f, unit.x * 1.001f, unit.y * 1.001f, unit.z * 1.001f), unit},  // drifted
  };
  for (const Case& c : cases) {
    t.SetLocalRotation(c.in);
    const Quat got = t.LocalRotation();
    EXPECT_NEAR(glm::dot(got, got), 1.0f, 1e-6f);
    EXPECT_LT(Angle(got, c.want), 1e-2f);
  }
  // The world rotation follows the setter.
  t.SetLocalEulerAngles({0, 90, 0});
  ExpectVec(t.Forward(), kRight);
}

TEST(Transform, ReparentingKeepsOrDropsTheWorldPose) {
  testing_support::Harness h;
  SceneObject& p = h.Make("P", nullptr, {5, 0, 0});
  p.GetTransform().SetLocalRotation(Euler(0, 90, 0));
  SceneObject& kept = h.Make("Kept", nullptr, {1, 2, 3});
  SceneObject& dropped = h.Make("Dropped", nullptr, {1, 2, 3});
  kept.GetTransform().SetParent(&p.GetTransform(), true);
  dropped.GetTransform().SetParent(&p.GetTransform(), false);
  ExpectVec(kept.GetTransform().Position(), {1, 2, 3});
  ExpectVec(dropped.GetTransform().LocalPosition(), {1, 2, 3});
  // The local (1, 2, 3) turns to (3, 2, -1) under P's yaw and is then moved by P's 5 along x.
  ExpectVec(dropped.GetTransform().Position(), {5 + 3, 2, -1});
  EXPECT_EQ(p.GetTransform().ChildCount(), 2u);
  EXPECT_EQ(&p.GetTransform().GetChild(1), &dropped.GetTransform());
  EXPECT_EQ(h.Scene().Roots().size(), 1u);

  kept.GetTransform().SetParent(nullptr, true);
  ExpectVec(kept.GetTransform().Position(), {1, 2, 3});
  EXPECT_EQ(h.Scene().Roots().size(), 2u);
  // Dropped is already a child of P, so this would close a loop in the hierarchy.
  EXPECT_THROW(p.GetTransform().SetParent(&dropped.GetTransform()), std::invalid_argument);
  EXPECT_THROW(p.GetTransform().GetChild(5), std::out_of_range);
}

TEST(Transform, ChildOrderIsKeptAndCanBeChanged) {
  testing_support::Harness h;
  SceneObject& root = h.Make("Root");
  for (const char* n : {"0", "1", "2"}) h.Make(n, &root);
  root.GetTransform().GetChild(2).SetSiblingIndex(0);
  EXPECT_EQ(root.GetTransform().GetChild(0).Owner().Name(), "2");
  EXPECT_EQ(root.GetTransform().GetChild(1).Owner().Name(), "0");
  // The order is now 2, 0, 1; moving the first to the end brings back 0, 1, 2.
  root.GetTransform().GetChild(0).SetAsLastSibling();
  EXPECT_EQ(root.GetTransform().GetChild(2).Owner().Name(), "2");
  EXPECT_EQ(root.GetTransform().Find("1"), &root.GetTransform().GetChild(1));
}

TEST(Transform, ReparentingUnderAnInactiveParentDeactivates) {
  testing_support::Harness h;
  SceneObject& off = h.Make("Off");
  off.SetActive(false);
  SceneObject& o = h.Make("O");
  o.GetTransform().SetParent(&off.GetTransform());
  EXPECT_FALSE(o.ActiveInHierarchy());
  EXPECT_TRUE(o.ActiveSelf());
}
