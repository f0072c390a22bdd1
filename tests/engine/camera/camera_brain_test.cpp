// The brain's blends between live cameras: eased, on scaled time, from wherever the main camera is.

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "tests/engine/camera/camera_fixture.h"
#include "tests/support/expect_vec.h"

namespace camera_test {
namespace {

using engine::Vec3;
using testing_support::ExpectVec;

// CameraFixture adds the main camera before a test body runs and advances time in frames of 1/16
// s, so a blend of 0.5 s takes 8 frames. A blend lasts as long as the camera it goes to says; the
// 0 that Make gives by default cuts.
class Blend : public ::testing::Test, public CameraFixture {};

TEST_F(Blend, TheFirstLiveCameraCuts) {
  // Five seconds would be 80 frames of blending. With no camera live before A there is nothing to
  // blend from, so a single frame has to show the full pose.
  Make("A", Vec3(3, 2, 1), true, /*blendTime=*/5.0f);
  Step();
  ExpectVec(MainPosition(), Vec3(3, 2, 1));
  EXPECT_FALSE(Brain().IsBlending());
}

TEST_F(Blend, ReachesTheNewPoseAtItsBlendTimeAndNotBefore) {
  Make("A", Vec3(0, 0, 0));
  engine::VirtualCamera& b = Make("B", Vec3(16, 0, 0), false, /*blendTime=*/0.5f, Vec3(0, 90, 0));
  b.lens.fieldOfView = 30.0f;
  // A has to be live for a frame before B is switched on: as the first live camera B would cut,
  // and the loop would find x at 16 already.
  Step();
  b.Owner().SetActive(true);
  float last = 0.0f;
  for (int frame = 1; frame < 8; ++frame) {  // 8 frames of 1/16 s make the half second
    Step();
    SCOPED_TRACE(frame);
    const float x = MainPosition().x;
    EXPECT_GT(x, last) << "moving on every frame";
    EXPECT_LT(x, 16.0f) << "not there before the blend time";
    EXPECT_TRUE(Brain().IsBlending());
    last = x;
  }
  Step();
  // The tolerance of 0 asks for B's pose itself on the eighth frame, with no rounding left over
  // from the easing.
  ExpectVec(MainPosition(), Vec3(16, 0, 0), 0.0f);
  EXPECT_LT(engine::Angle(main->GetTransform().Rotation(), engine::Euler(0, 90, 0)), 0.01f);
  EXPECT_FLOAT_EQ(main->fieldOfView, 30.0f);
  EXPECT_FALSE(Brain().IsBlending());
}

TEST_F(Blend, LeavingACameraMarkedToCutCutsToTheNextWhateverItsBlendTime) {
  engine::VirtualCamera& close = Make("Close", Vec3(0, 0, 0));
  close.cutWhenLeft = true;
  engine::VirtualCamera& far = Make("Far", Vec3(16, 0, 0), false, /*blendTime=*/1.0f);
  Step();
  far.Owner().SetActive(true);
  Step();
  ExpectVec(MainPosition(), Vec3(16, 0, 0), 0.0f);
  EXPECT_FALSE(Brain().IsBlending());
  // The mark is the left camera's: going back to it blends as its own blend time says.
  close.blendTime = 1.0f;
  far.Owner().SetActive(false);
  Step();
  EXPECT_TRUE(Brain().IsBlending());
  EXPECT_GT(MainPosition().x, 0.0f);
}

TEST_F(Blend, EasesInAndOut) {
  Make("A", Vec3(0, 0, 0));
  engine::VirtualCamera& b = Make("B", Vec3(16, 0, 0), false, 1.0f);
  Step();
  b.Owner().SetActive(true);
  Step();
  // The easing 3t^2 - 2t^3 fits the figures in these tests. Over 16 frames its first step is 16 *
  // 0.0112, about 0.18, the ninth goes from 8 to about 9.49, and the last is as small as the
  // first.
  const float first = MainPosition().x;
  Step(7);
  EXPECT_NEAR(MainPosition().x, 8.0f, 1e-4f) << "half way at half time";
  const float beforeMiddle = MainPosition().x;
  Step();
  const float middleStep = MainPosition().x - beforeMiddle;
  EXPECT_GT(middleStep, first * 4.0f) << "slow at the start, fast in the middle";
  Step(6);
  const float beforeLast = MainPosition().x;
  Step();
  EXPECT_LT(MainPosition().x - beforeLast, middleStep / 4.0f) << "slow again at the end";
}

TEST_F(Blend, AZeroBlendTimeCuts) {
  Make("A", Vec3(0, 0, 0));
  engine::VirtualCamera& b = Make("B", Vec3(16, 0, 0), false, 0.0f);
  Step();
  b.Owner().SetActive(true);
  Step();
  ExpectVec(MainPosition(), Vec3(16, 0, 0), 0.0f);
}

TEST_F(Blend, AChangeDuringABlendStartsFromTheBlendedPose) {
  Make("A", Vec3(0, 0, 0));
  engine::VirtualCamera& b = Make("B", Vec3(10, 0, 0), false, 0.5f);
  engine::VirtualCamera& c = Make("C", Vec3(0, 10, 0), false, 0.5f);
  Step();
  b.Owner().SetActive(true);
  Step(4);
  ExpectVec(MainPosition(), Vec3(5, 0, 0), 1e-5f);
  c.Owner().SetActive(true);
  Step();
  // One step of C's blend from (5, 0, 0): t = 1/8, eased 0.04296875.
  ExpectVec(MainPosition(), Vec3(5, 0, 0) + (Vec3(0, 10, 0) - Vec3(5, 0, 0)) * 0.04296875f, 1e-5f);
  // The change to C started a new clock: one of its 8 frames has run, and these seven complete its
  // own half second, whatever was left of B's.
  Step(7);
  ExpectVec(MainPosition(), Vec3(0, 10, 0), 0.0f);
}

TEST_F(Blend, FallingBackBlendsIntoThePreviousCameraOverItsBlendTime) {
  Make("A", Vec3(0, 0, 0), true, 0.5f);
  engine::VirtualCamera& b = Make("B", Vec3(10, 0, 0), false, 0.0f);
  Step();
  b.Owner().SetActive(true);
  Step();
  ExpectVec(MainPosition(), Vec3(10, 0, 0));
  // The way back takes A's 0.5 s, not B's 0, which would cut. After 7 of the 8 frames x is still
  // about 0.43.
  b.Owner().SetActive(false);
  Step(7);
  EXPECT_GT(MainPosition().x, 0.0f);
  Step();
  ExpectVec(MainPosition(), Vec3(0, 0, 0), 0.0f);
}

TEST_F(Blend, RunsOnScaledTimeAndHoldsAtATimeScaleOfZero) {
  Make("A", Vec3(0, 0, 0));
  engine::VirtualCamera& b = Make("B", Vec3(16, 0, 0), false, 0.5f);
  Step();
  b.Owner().SetActive(true);
  engine::Time::SetTimeScale(0.0f);
  Step(20);
  EXPECT_EQ(MainPosition().x, 0.0f);
  EXPECT_EQ(Brain().BlendProgress(), 0.0f);
  engine::Time::SetTimeScale(0.5f);
  // At half speed 8 frames add 8 / 32 = 0.25 s to the blend, half of its 0.5 s; the 4 frames at
  // full speed below add the other 0.25 s.
  Step(8);
  EXPECT_FLOAT_EQ(Brain().BlendProgress(), 0.5f) << "half speed: half way after the blend time of real time";
  engine::Time::SetTimeScale(1.0f);
  Step(4);
  ExpectVec(MainPosition(), Vec3(16, 0, 0), 0.0f);
}

TEST_F(Blend, TellsOfEachChangeOfLiveCameraOncePerFrame) {
  engine::VirtualCamera& a = Make("A", Vec3(0, 0, 0));
  engine::VirtualCamera& b = Make("B", Vec3(1, 0, 0), false);
  std::vector<engine::VirtualCamera*> seen;
  // Asking the brain from inside the callback shows that it already answers with the new camera
  // when the notice goes out.
  Brain().liveCameraChanged.Append([&] { seen.push_back(Brain().LiveCamera()); });
  Step();
  EXPECT_EQ(seen, (std::vector<engine::VirtualCamera*>{&a}));
  b.Owner().SetActive(true);
  b.Owner().SetActive(false);  // on and off within one frame: the live camera has not changed
  Step();
  EXPECT_EQ(seen.size(), 1u);
  b.Owner().SetActive(true);
  Step(3);
  a.Owner().SetActive(false);  // not the live one
  // With A off too there is no camera to fall back to, so the change is told with a null live
  // camera.
  b.Owner().SetActive(false);
  Step();
  EXPECT_EQ(seen, (std::vector<engine::VirtualCamera*>{&a, &b, nullptr}));
}

}  // namespace
}  // namespace camera_test
