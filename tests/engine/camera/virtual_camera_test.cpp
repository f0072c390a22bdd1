// Virtual cameras: which one is live, and what their pipeline does with the pose.

#include <gtest/gtest.h>

#include <vector>

#include "engine/camera/camera_extension.h"
#include "engine/camera/target_group.h"
#include "engine/core/time.h"
#include "tests/engine/camera/camera_fixture.h"
#include "tests/support/expect_vec.h"

namespace camera_test {
namespace {

using engine::Vec3;
using testing_support::ExpectVec;

// These tests ask two things that change at different moments: LiveCamera answers at once after a
// switch, while the main camera moves when a frame is stepped.
class LiveCamera : public ::testing::Test, public CameraFixture {};

TEST_F(LiveCamera, IsTheMostRecentlyActivatedAndFallsBackWhenSwitchedOff) {
  engine::VirtualCamera& a = Make("A", Vec3(1, 0, 0));
  engine::VirtualCamera& b = Make("B", Vec3(2, 0, 0));
  engine::VirtualCamera& c = Make("C", Vec3(3, 0, 0), /*active=*/false);
  // C is made inactive, so having been created last does not count; B is the latest one activated.
  EXPECT_EQ(Brain().LiveCamera(), &b);
  c.Owner().SetActive(true);
  EXPECT_EQ(Brain().LiveCamera(), &c);
  EXPECT_TRUE(c.IsLive());
  EXPECT_FALSE(b.IsLive());

  c.Owner().SetActive(false);
  EXPECT_EQ(Brain().LiveCamera(), &b) << "the live one off: the one activated before it";
  a.Owner().SetActive(false);
  EXPECT_EQ(Brain().LiveCamera(), &b) << "switching off one that is not live changes nothing";
  // A goes on top of B here, not back to its old place below it. That is why B, still on, is next
  // in line when A's component is disabled.
  a.Owner().SetActive(true);
  EXPECT_EQ(Brain().LiveCamera(), &a) << "switching one on again puts it on top";
  a.SetEnabled(false);
  EXPECT_EQ(Brain().LiveCamera(), &b) << "the component switched off counts as the object";
  b.Owner().SetActive(false);
  EXPECT_EQ(Brain().LiveCamera(), nullptr);

  // With none live, the main camera stays where it was.
  const Vec3 before = MainPosition();
  // A frame without a live camera must leave the pose alone rather than reset it or fail on the
  // null.
  Step();
  ExpectVec(MainPosition(), before);
}

TEST_F(LiveCamera, ADestroyedLiveCameraHandsOverAtTheEndOfTheFrame) {
  Make("A", Vec3(1, 0, 0));
  engine::VirtualCamera& b = Make("B", Vec3(2, 0, 0));
  Step();
  ExpectVec(MainPosition(), Vec3(2, 0, 0));
  // Unlike SetActive(false), Destroy leaves B in place until the frame ends. A can therefore show
  // on the main camera in the second frame, and its blend time of 0 makes that a cut.
  h.Scene().Destroy(b.Owner());
  Step();  // b goes at the end of this frame
  Step();
  ExpectVec(MainPosition(), Vec3(1, 0, 0));
}

TEST_F(LiveCamera, TheBrainWritesPoseAndLensToTheMainCamera) {
  engine::VirtualCamera& a = Make("A", Vec3(4, 5, 6), true, 0.0f, Vec3(20, 30, 0));
  // The order is field of view, near plane, far plane. It is set before the first frame, which
  // copies it to the main camera together with the pose.
  a.lens = {45.0f, 0.5f, 321.0f};
  Step();
  ExpectVec(MainPosition(), Vec3(4, 5, 6));
  EXPECT_LT(engine::Angle(main->GetTransform().Rotation(), engine::Euler(20, 30, 0)), 0.01f);
  EXPECT_FLOAT_EQ(main->fieldOfView, 45.0f);
  EXPECT_FLOAT_EQ(main->nearClipPlane, 0.5f);
  EXPECT_FLOAT_EQ(main->farClipPlane, 321.0f);
}

// Adds a target at the origin for the camera to follow. The CameraFixture base is built before the
// member, so the harness is ready when the target is made.
class FollowBodyTest : public ::testing::Test, public CameraFixture {
 protected:
  FollowBodyTest() : target(h.Make("Target", nullptr, Vec3(0, 0, 0))) {}
  // Builds the camera switched off and activates it last, because the first frame after activation
  // places it with whatever target, offset and damping are set by then. Its own position (50, 50,
  // 50) is far from the results, so a body that did not run would show.
  engine::FollowBody& Follow(Vec3 offset, Vec3 damping) {
    engine::VirtualCamera& camera = Make("Follow", Vec3(50, 50, 50), false);
    camera.follow = &target.GetTransform();
    engine::FollowBody& body = camera.Owner().AddComponent<engine::FollowBody>();
    body.followOffset = offset;
    body.damping = damping;
    camera.Owner().SetActive(true);
    return body;
  }
  engine::SceneObject& target;
};

TEST_F(FollowBodyTest, KeepsTheWorldOffsetRigidlyWithoutDamping) {
  Follow(Vec3(0, 3, -6), Vec3(0));
  // In the target's own space the turn would swing the -6 from the z axis onto the x axis.
  target.GetTransform().SetEulerAngles(Vec3(0, 90, 0));  // a world offset ignores the target's turn
  Step();
  ExpectVec(MainPosition(), Vec3(0, 3, -6));
  target.GetTransform().SetPosition(Vec3(5, -2, 7));
  Step();
  // Target plus offset: (5, -2 + 3, 7 - 6).
  ExpectVec(MainPosition(), Vec3(5, 1, 1));
}

TEST_F(FollowBodyTest, StartsOnTheTargetAndThenDampsEachAxisOnItsOwn) {
  Follow(Vec3(0, 0, -5), Vec3(0, 1, 0));  // only y lags
  Step();
  {
    SCOPED_TRACE("the first frame after activation is placed, not damped");
    ExpectVec(MainPosition(), Vec3(0, 0, -5));
  }
  target.GetTransform().SetPosition(Vec3(4, 4, 4));
  Step();
  // x and z have no damping and arrive in this frame, z at 4 - 5 = -1. Just y is still on its way
  // from 0 to 4.
  const Vec3 p = MainPosition();
  EXPECT_FLOAT_EQ(p.x, 4.0f);
  EXPECT_FLOAT_EQ(p.z, -1.0f);
  EXPECT_GT(p.y, 0.0f);
  EXPECT_LT(p.y, 4.0f * 0.5f) << "one sixteenth of a second covers well under half the way";
  // With the frame above this makes 16 frames, one second. A damping of 1 thus means the time in
  // which 99% of the way is covered: y is at 3.96.
  Step(15);  // one second in all: 99% of the way
  EXPECT_NEAR(MainPosition().y, 4.0f * 0.99f, 1e-3f);
}

TEST_F(FollowBodyTest, DampingRunsOnScaledTime) {
  struct Case {
    float timeScale;
    int frames;
  };
  // Half speed over 8 frames moves as far as full speed over 4; a scale of 0 holds still.
  std::vector<float> moved;
  // In scaled time the cases cover 4 / 16 = 0.25 s, 8 / 32 = 0.25 s and 0 s, so the first two must
  // move equally far and the last not at all.
  for (const Case c : {Case{1.0f, 4}, Case{0.5f, 8}, Case{0.0f, 8}}) {
    SCOPED_TRACE(c.timeScale);
    target.GetTransform().SetPosition(Vec3(0));
    engine::FollowBody& body = Follow(Vec3(0, 0, -5), Vec3(1, 1, 1));
    // This frame runs at full speed and uses up the undamped placement at x 0, so what follows
    // measures damping alone.
    Step();
    target.GetTransform().SetPosition(Vec3(10, 0, 0));
    engine::Time::SetTimeScale(c.timeScale);
    Step(c.frames);
    moved.push_back(MainPosition().x);
    // The scale is static and would otherwise still hold in the next pass. The camera is switched
    // off as well, since every pass makes its own.
    engine::Time::SetTimeScale(1.0f);
    body.Owner().SetActive(false);
  }
  EXPECT_GT(moved[0], 1.0f);
  EXPECT_NEAR(moved[1], moved[0], 1e-4f);
  EXPECT_EQ(moved[2], 0.0f) << "a time scale of 0 freezes the damping";
}

TEST_F(FollowBodyTest, AGroupTargetIsFollowedByItsCentre) {
  engine::SceneObject& other = h.Make("Other", nullptr, Vec3(4, 0, 0));
  auto& group = h.Make("Group", nullptr, Vec3(-100, 0, 0)).AddComponent<engine::TargetGroup>();
  group.AddMember(target.GetTransform(), 1.0f, 0.0f);
  group.AddMember(other.GetTransform(), 3.0f, 0.0f);
  engine::VirtualCamera& camera = Make("Follow", Vec3(0), false);
  // The reference goes to the group's transform, whose object stands at x -100, yet the camera has
  // to use the weighted centre: (0 * 1 + 4 * 3) / 4 = 3, plus the offset of 1 in y.
  camera.follow = &group.GetTransform();
  camera.Owner().AddComponent<engine::FollowBody>().damping = Vec3(0);
  camera.Owner().GetComponent<engine::FollowBody>()->followOffset = Vec3(0, 1, 0);
  camera.Owner().SetActive(true);
  Step();
  ExpectVec(MainPosition(), Vec3(3, 1, 0));
}

class AimTest : public ::testing::Test, public CameraFixture {};

TEST_F(AimTest, LooksAtTheTargetOrKeepsTheObjectsOwnRotation) {
  engine::SceneObject& target = h.Make("Target", nullptr, Vec3(0, 0, 10));
  engine::VirtualCamera& fixed = Make("Fixed", Vec3(0, 5, 0), true, 0.0f, Vec3(0, 45, 0));
  fixed.lookAt = &target.GetTransform();  // a look-at target without an aim stage does nothing
  Step();
  EXPECT_LT(engine::Angle(main->GetTransform().Rotation(), engine::Euler(0, 45, 0)), 0.01f);

  // Activated later than the fixed camera, this one takes over as the live one; without a body it
  // stays at (0, 5, 0).
  engine::VirtualCamera& aimed = Make("Aimed", Vec3(0, 5, 0), false);
  aimed.lookAt = &target.GetTransform();
  auto& aim = aimed.Owner().AddComponent<engine::LookAtAim>();
  aim.targetOffset = Vec3(0, 1, 0);
  aim.damping = 0.5f;
  aimed.Owner().SetActive(true);
  Step();
  // The offset lifts the point looked at to (0, 1, 10), so the direction from the camera is (0,
  // -4, 10) before it is normalized.
  const Vec3 wanted = glm::normalize(Vec3(0, 1, 10) - Vec3(0, 5, 0));
  EXPECT_LT(engine::Angle(main->GetTransform().Forward(), wanted), 0.01f) << "placed at once on activation";

  target.GetTransform().SetPosition(Vec3(10, 0, 10));
  Step();
  const Vec3 now = glm::normalize(Vec3(10, 1, 10) - Vec3(0, 5, 0));
  const float left = engine::Angle(main->GetTransform().Forward(), now);
  EXPECT_GT(left, 1.0f) << "damped: not there after one frame";
  // Another 16 frames are one second, twice the damping time of 0.5 s, after which less than a
  // twentieth of the remaining angle may be left.
  Step(16);
  EXPECT_LT(engine::Angle(main->GetTransform().Forward(), now), left * 0.05f);
}

// Records every post-stage call it gets, and nudges the position so later calls can see it did.
class Recorder : public engine::CameraExtension {
 public:
  struct Call {
    char who;
    engine::CameraStage stage;
    Vec3 position;
  };
  void PostStage(engine::CameraStage stage, engine::CameraState& state, float) override {
    // Stores the position before the nudge, so the first call shows what the body produced. The
    // list belongs to the test and has to be set before the camera runs, as it is used without a
    // check for null.
    calls->push_back({who, stage, state.rawPosition});
    state.rawPosition.x += 1.0f;
  }
  char who = '?';
  std::vector<Call>* calls = nullptr;
};

// Four stages with two extensions make eight calls: a stage goes to A and then B before the next
// stage starts. Aim and Noise are reported too, although the camera has no component besides the
// body and the recorders.
TEST_F(AimTest, ExtensionsGetEveryStageInAttachOrderAfterTheStageRan) {
  engine::SceneObject& target = h.Make("Target", nullptr, Vec3(0, 0, 0));
  engine::VirtualCamera& camera = Make("Camera", Vec3(0), false);
  camera.follow = &target.GetTransform();
  auto& body = camera.Owner().AddComponent<engine::FollowBody>();
  body.followOffset = Vec3(0, 0, -10);
  body.damping = Vec3(0);
  std::vector<Recorder::Call> calls;
  for (char who : {'A', 'B'}) {
    auto& r = camera.Owner().AddComponent<Recorder>();
    r.who = who;
    r.calls = &calls;
  }
  // Activated once both recorders know their letter and list, so no frame can call them half set
  // up.
  camera.Owner().SetActive(true);
  Step();
  using S = engine::CameraStage;
  const std::vector<std::pair<char, S>> order{{'A', S::Body}, {'B', S::Body},  {'A', S::Aim},      {'B', S::Aim},
                                              {'A', S::Noise}, {'B', S::Noise}, {'A', S::Finalize}, {'B', S::Finalize}};
  ASSERT_EQ(calls.size(), order.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i].who, order[i].first);
    EXPECT_EQ(calls[i].stage, order[i].second);
    // The body placed the camera at x 0; each call before this one added 1.
    EXPECT_FLOAT_EQ(calls[i].position.x, static_cast<float>(i));
  }
  EXPECT_FLOAT_EQ(MainPosition().x, 8.0f) << "the extensions' changes reach the main camera";
}

}  // namespace
}  // namespace camera_test
