/*
 * Checks points drawn inside a spherical cap whose axis is given as a rotation or as a direction.
 * The tests seed the shared random generator before sampling, so their draws repeat from run to
 * run.
 */
#include "game/utility/point_on_sphere.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.h"

using Keltrona::Utility::PointOnSphere;

namespace {

TEST(PointOnSphereTest, AngleZeroGivesTheForwardAxis) {
  engine::Random::InitState(7);
  const engine::Quat rotation = engine::Euler(30.0f, 45.0f, 10.0f);
  const engine::Vec3 forward = rotation * engine::kForward;
  EXPECT_TRUE(engine::Approximately(PointOnSphere::GetPointOnUnitSphereWithCap(rotation, 0.0f), forward));
  const engine::Vec3 direction(1.0f, 0.0f, 1.0f);
  // This direction has length √2, so it is normalised here: the result must be a unit vector even
  // when the argument is not.
  EXPECT_TRUE(engine::Approximately(PointOnSphere::GetPointOnUnitSphereWithCap(direction, 0.0f),
                                    glm::normalize(direction)));
}

TEST(PointOnSphereTest, UnitVectorsInsideTheCap) {
  engine::Random::InitState(11);
  const engine::Vec3 axis = glm::normalize(engine::Vec3(0.3f, -1.0f, 0.2f));
  float widest = 0.0f;
  for (int i = 0; i < 2000; ++i) {
    const engine::Vec3 p = PointOnSphere::GetPointOnUnitSphereWithCap(axis, 25.0f);
    ASSERT_NEAR(glm::length(p), 1.0f, 1e-5f);
    const float angle = engine::Angle(axis, p);
    ASSERT_LE(angle, 25.0f + 1e-3f);
    widest = std::max(widest, angle);
  }
  // Without this, a sampler that always returned the axis would pass the two checks in the loop.
  EXPECT_GT(widest, 20.0f) << "the cap is used to near its rim";
}

TEST(PointOnSphereTest, DrawsTheAngleFirstThenTheDiscPoint) {
  const engine::Quat identity(1.0f, 0.0f, 0.0f, 0.0f);
  engine::Random::InitState(3);
  const engine::Vec3 p = PointOnSphere::GetPointOnUnitSphereWithCap(identity, 40.0f);

  // Reseeding replays the same sequence, so the expected point comes from the same draws. Swapping
  // the two draws in the sampler would give another point.
  engine::Random::InitState(3);
  const float theta = engine::Random::Range(0.0f, 40.0f) * 0.017453292f;
  const engine::Vec2 d = glm::normalize(engine::Random::InsideUnitCircle());
  const engine::Vec3 expected(d.x * std::sin(theta), d.y * std::sin(theta), std::cos(theta));
  EXPECT_TRUE(engine::Approximately(p, expected));
}

}  // namespace
