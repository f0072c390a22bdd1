// TargetGroup: the weighted centre of its members, as they come, go, switch off and lose weight.

#include <gtest/gtest.h>

#include "engine/camera/target_group.h"
#include "tests/support/expect_vec.h"
#include "tests/support/harness.h"

namespace {

using engine::Vec3;
using testing_support::ExpectVec;

// The group's own object stands at (7, 7, 7), away from the centres the tests expect of its
// members, so a fallback to it cannot be mistaken for a computed centre.
class TargetGroupTest : public ::testing::Test {
 protected:
  engine::Transform& Point(Vec3 at) { return h.Make("Point", nullptr, at).GetTransform(); }
  // Has to be declared before the group, whose initializer already makes an object in this
  // harness.
  testing_support::Harness h;
  engine::TargetGroup& group = h.Make("Group", nullptr, Vec3(7, 7, 7)).AddComponent<engine::TargetGroup>();
};

TEST_F(TargetGroupTest, WeightedCentreAsMembersAreAddedAndRemoved) {
  {
    SCOPED_TRACE("with no member yet: the group's own position");
    ExpectVec(group.Position(), Vec3(7, 7, 7));
  }
  engine::Transform& diver = Point(Vec3(0, 0, 0));
  engine::Transform& zone = Point(Vec3(10, 5, 0));
  group.AddMember(diver, 1.0f, 0.5f);
  ExpectVec(group.Position(), Vec3(0, 0, 0));
  group.AddMember(zone, 0.25f, 0.0f);
  ExpectVec(group.Position(), Vec3(2, 1, 0));  // (0 * 1 + 10 * 0.25) / 1.25
  // Had the new weight replaced the old one, x would now be 10 * 5 / 6, about 8.33, instead of 2.
  group.AddMember(zone, 5.0f, 0.0f);
  EXPECT_EQ(group.members.size(), 2u) << "adding a member again changes nothing";
  ExpectVec(group.Position(), Vec3(2, 1, 0));
  EXPECT_EQ(group.FindMember(zone), 1);

  group.RemoveMember(diver);
  // The weights are relative: alone, a member of weight 0.25 pulls the centre all the way to
  // itself, 10 * 0.25 / 0.25.
  ExpectVec(group.Position(), Vec3(10, 5, 0));
  EXPECT_EQ(group.FindMember(diver), -1);
  group.RemoveMember(diver);  // not there: nothing
  EXPECT_EQ(group.members.size(), 1u);

  zone.SetPosition(Vec3(4, 4, 4));
  {
    SCOPED_TRACE("it follows its members");
    ExpectVec(group.Position(), Vec3(4, 4, 4));
  }
}

TEST_F(TargetGroupTest, InactiveDestroyedAndWeightlessMembersDoNotCount) {
  engine::Transform& a = Point(Vec3(0, 0, 0));
  engine::Transform& b = Point(Vec3(6, 0, 0));
  engine::Transform& c = Point(Vec3(0, 9, 0));
  group.AddMember(a, 1.0f, 0.0f);
  group.AddMember(b, 2.0f, 0.0f);
  group.AddMember(c, 0.0f, 0.0f);
  {
    SCOPED_TRACE("a weight of 0 does not count");
    ExpectVec(group.Position(), Vec3(4, 0, 0));
  }
  // The radius reaches from the centre (4, 0, 0) to the farthest member that counts, which is a at
  // distance 4. The weightless c lies about 9.85 away and would set it if it counted.
  EXPECT_FLOAT_EQ(group.Radius(), 4.0f);

  b.Owner().SetActive(false);
  ExpectVec(group.Position(), Vec3(0, 0, 0));
  h.Scene().Destroy(a.Owner());
  h.Step();
  // b still exists but is switched off, and c has no weight, so the group counts as empty although
  // two of its targets are alive.
  EXPECT_TRUE(group.IsEmpty());
  {
    SCOPED_TRACE("no weight left: the last position stays");
    // The fallback is now the last centre, not the (7, 7, 7) of a group that has had no member
    // yet.
    ExpectVec(group.Position(), Vec3(0, 0, 0));
  }
  EXPECT_FLOAT_EQ(group.Radius(), 0.0f);
}

TEST_F(TargetGroupTest, AddingDropsMembersWhoseObjectIsGone) {
  engine::Transform& diver = Point(Vec3(0, 0, 0));
  group.AddMember(diver, 1.0f, 0.5f);
  for (int level = 0; level < 5; ++level) {  // a zone target per level, destroyed with its level
    engine::Transform& target = Point(Vec3(6, 0, 0));
    // From the second pass on, this call finds the target of the pass before already destroyed.
    // Without the dropping, the list would hold seven members after the last one is added.
    group.AddMember(target, 0.2f, 0.0f);
    h.Scene().Destroy(target.Owner());
    h.Step();
  }
  engine::Transform& last = Point(Vec3(12, 0, 0));
  group.AddMember(last, 0.2f, 0.0f);
  ASSERT_EQ(group.members.size(), 2u);
  EXPECT_EQ(group.FindMember(diver), 0) << "the live ones keep their order";
  EXPECT_EQ(group.FindMember(last), 1);
  ExpectVec(group.Position(), Vec3(2, 0, 0));  // (0 * 1 + 12 * 0.2) / 1.2
}

}  // namespace
