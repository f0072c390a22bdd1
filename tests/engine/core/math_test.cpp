#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/math.h"
#include "tests/support/expect_vec.h"

using namespace engine;
using testing_support::ExpectVec;


TEST(Math, EulerTurnsAboutZThenXThenYInWorldAxes) {
  // Expected images worked out by hand with the left-handed axes (+z forward, +y up, +x right).
  struct Case {
    Vec3 euler;
    Vec3 input;
    Vec3 image;
  };
  const Case cases[] = {
      {{0, 90, 0}, kForward, kRight},              // yaw right
      {{0, 90, 0}, kRight, {0, 0, -1}},
      {{90, 0, 0}, kForward, {0, -1, 0}},          // pitch down
      {{0, 0, 90}, kRight, kUp},                   // roll
      {{90, 90, 0}, kForward, {0, -1, 0}},         // x first, then y
      {{90, 90, 0}, kRight, {0, 0, -1}},
      {{0, 90, 90}, kRight, kUp},                  // z first, then y
      {{0, 90, 90}, kUp, kForward},
      {{0, 90, 90}, kForward, kRight},
      {{45, 0, 0}, kForward, {0, -0.70710678f, 0.70710678f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    ExpectVec(Euler(c.euler) * c.input, c.image);
  }
}

// The three turns composed one at a time, as Euler used to be built: the reference for the closed form.
// In float it is what the game had; in double it is the exact rotation the float one approximates,
// which for large angles loses a little in the conversion of degrees to radians.
template <typename T>
glm::qua<T> EulerByComposition(const Vec3& degrees) {
  using V = glm::vec<3, T>;
  const T toRad = glm::pi<T>() / T(180);
  const glm::qua<T> qx = glm::angleAxis(T(degrees.x) * toRad, V(1, 0, 0));
  const glm::qua<T> qy = glm::angleAxis(T(degrees.y) * toRad, V(0, 1, 0));
  const glm::qua<T> qz = glm::angleAxis(T(degrees.z) * toRad, V(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

template <typename T>
void ExpectSameQuat(const Quat& got, const glm::qua<T>& want, float tolerance) {
  // Same sign convention, component by component: nothing was renormalised or flipped.
  EXPECT_NEAR(got.w, want.w, tolerance) << "w";
  EXPECT_NEAR(got.x, want.x, tolerance) << "x";
  EXPECT_NEAR(got.y, want.y, tolerance) << "y";
  EXPECT_NEAR(got.z, want.z, tolerance) << "z";
}

TEST(Math, EulerClosedFormEqualsTheComposedTurns) {
  // Quarter turns and their neighbours (where the reduction changes quadrant), half angles on both
  // sides of zero, whole turns added and taken away.
  const Vec3 cases[] = {
      {0, 0, 0},         {90, 0, 0},        {0, 90, 0},            {0, 0, 90},
      {180, 0, 0},       {0, 180, 0},       {0, 0, 180},           {270, 270, 270},
      {360, -360, 720},  {-90, -180, -270}, {89.999f, 90.001f, 0}, {179.99f, 180.01f, -179.99f},
      {30, 45, 60},      {-30, -45, -60},   {12.5f, -77.25f, 301}, {0.001f, -0.001f, 1e-6f},
      {359.9f, 0.1f, 45}, {45, 135, 225},   {315, -45, -135},      {1000, -2000, 3000},
      {123, 456, 789},   {-1079.5f, 1439.25f, 3599.75f},
  };
  for (const Vec3& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << "," << c.z);
    const Quat got = Euler(c);
    ExpectSameQuat(got, EulerByComposition<float>(c), 2e-6f);
    ExpectSameQuat(got, EulerByComposition<double>(c), 1e-6f);
    EXPECT_NEAR(glm::dot(got, got), 1.0f, 1e-6f) << "unit without normalising";
  }
}

TEST(Math, EulerOfManyTurnsKeepsItsPrecision) {
  // Reduced in degrees, a large angle keeps the precision its float has; the float composition drifted
  // by up to 3e-4 here, so the exact rotation is the reference.
  for (const Vec3& c : {Vec3(12345.6f, -9876.5f, 54321), Vec3(1e6f + 17, -1e6f - 33, 2e6f), Vec3(-1.5e7f, 0, 7.5e6f)}) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << "," << c.z);
    ExpectSameQuat(Euler(c), EulerByComposition<double>(c), 1e-6f);
  }
}

TEST(Math, EulerOfAnglesPastTheExactReductionStillTurns) {
  // Beyond 2e7 degrees a float holds no fraction of a turn; the rotation is still a unit quaternion
  // and matches the composed turns, and not-a-number comes out as not-a-number.
  for (const Vec3& c : {Vec3(3e7f, 0, 0), Vec3(0, -5e8f, 90), Vec3(1e30f, 1e30f, -1e30f)}) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << "," << c.z);
    const Quat got = Euler(c);
    EXPECT_LT(Angle(got, EulerByComposition<float>(c)), 1e-3f);
    EXPECT_NEAR(glm::dot(got, got), 1.0f, 1e-6f);
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(std::isnan(Euler(0, nan, 0).w));
}

TEST(Math, EulerAnglesReadBackInZeroTo360) {
  struct Case {
    Vec3 in;
    Vec3 out;
  };
  const Case cases[] = {
      {{30, 45, 60}, {30, 45, 60}},
      {{-30, -45, -60}, {330, 315, 300}},
      {{0, 370, 0}, {0, 10, 0}},
      {{0, -90, 0}, {0, 270, 0}},
      {{10, 200, 350}, {10, 200, 350}},
      {{0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Vec3 got = EulerAngles(Euler(c.in));
    SCOPED_TRACE(::testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    ExpectVec(got, c.out, 2e-3f);
    for (float a : {got.x, got.y, got.z}) {
      EXPECT_GE(a, 0.0f);
      EXPECT_LT(a, 360.0f);
    }
  }
  // Straight up or down: angles may be traded between y and z, but the rotation is the same.
  const Quat locked = Euler(90, 30, 0);
  EXPECT_LT(Angle(Euler(EulerAngles(locked)), locked), 0.05f);
  EXPECT_NEAR(EulerAngles(locked).x, 90.0f, 1e-2f);
}

TEST(Math, LookRotationPointsForwardAlongTheGivenDirection) {
  EXPECT_LT(Angle(LookRotation({1, 0, 0}), Euler(0, 90, 0)), 0.01f);
  EXPECT_LT(Angle(LookRotation({0, 0, -1}), Euler(0, 180, 0)), 0.01f);
  EXPECT_LT(Angle(LookRotation({0, -1, 1}), Euler(45, 0, 0)), 0.01f);
  EXPECT_LT(Angle(LookRotation({0, 0, 1}, {0, -1, 0}), Euler(0, 0, 180)), 0.01f);
  const Vec3 dir = glm::normalize(Vec3(0.3f, -0.5f, 2.0f));
  const Quat q = LookRotation(dir * 7.0f, kUp);
  ExpectVec(q * kForward, dir);
  EXPECT_NEAR(glm::dot(q * kRight, kUp), 0.0f, 1e-5f) << "right stays level";
  // Degenerate inputs still give a unit rotation.
  EXPECT_EQ(LookRotation(Vec3(0)), Quat(1, 0, 0, 0));
  ExpectVec(LookRotation(kUp, kUp) * kForward, kUp);
}

TEST(Math, AnglesBetweenRotationsAndDirections) {
  EXPECT_NEAR(Angle(Euler(0, 0, 0), Euler(0, 90, 0)), 90.0f, 1e-3f);
  EXPECT_NEAR(Angle(Euler(0, 10, 0), Euler(0, 350, 0)), 20.0f, 1e-3f);
  const Quat q = Euler(12, 34, 56);
  EXPECT_EQ(Angle(q, Quat(-q.w, -q.x, -q.y, -q.z)), 0.0f) << "q and -q are one rotation";
  EXPECT_NEAR(Angle(kForward, kRight), 90.0f, 1e-4f);
  EXPECT_NEAR(Angle(kForward, -kForward), 180.0f, 1e-3f);
  EXPECT_EQ(Angle(Vec3(0), kForward), 0.0f);
}

TEST(Math, RotationLerpIsNormalisedAndClamped) {
  const Quat a = Euler(0, 0, 0), b = Euler(0, 90, 0);
  EXPECT_LT(Angle(Lerp(a, b, -1.0f), a), 1e-3f);
  EXPECT_LT(Angle(Lerp(a, b, 2.0f), b), 1e-3f);
  const Quat mid = Lerp(a, b, 0.5f);
  EXPECT_NEAR(glm::length(mid), 1.0f, 1e-6f);
  EXPECT_NEAR(Angle(mid, a), 45.0f, 1e-2f);
  // Takes the short way even when the quaternions lie in opposite hemispheres.
  const Quat bNeg(-b.w, -b.x, -b.y, -b.z);
  EXPECT_NEAR(Angle(Lerp(a, bNeg, 0.5f), a), 45.0f, 1e-2f);
}

TEST(Math, MoveTowardsNeverOvershoots) {
  ExpectVec(MoveTowards(Vec3(0), Vec3(10, 0, 0), 3.0f), Vec3(3, 0, 0));
  ExpectVec(MoveTowards(Vec3(0), Vec3(1, 0, 0), 3.0f), Vec3(1, 0, 0));
  ExpectVec(MoveTowards(Vec3(1, 1, 1), Vec3(1, 1, 1), 0.5f), Vec3(1, 1, 1));
  EXPECT_EQ(MoveTowards(5.0f, 4.0f, 0.25f), 4.75f);
  EXPECT_EQ(MoveTowards(5.0f, 4.0f, 2.0f), 4.0f);
}

TEST(Math, VectorsAreEqualWithinASquaredDistanceOf1e10) {
  EXPECT_TRUE(Approximately(Vec3(1, 2, 3), Vec3(1, 2, 3)));
  EXPECT_TRUE(Approximately(Vec3(0, 0, 0), Vec3(5e-6f, 0, 0)));   // 2.5e-11
  EXPECT_FALSE(Approximately(Vec3(0, 0, 0), Vec3(2e-5f, 0, 0)));  // 4e-10
  EXPECT_FALSE(Approximately(Vec3(0, 0, 0), Vec3(1e-5f, 1e-5f, 1e-5f)));  // 3e-10
}
