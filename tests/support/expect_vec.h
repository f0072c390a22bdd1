#pragma once
// Component-wise comparison of vectors with a tolerance, reporting the axis that differs.

#include <gtest/gtest.h>

#include "engine/core/math.h"

namespace testing_support {

inline void ExpectVec(const engine::Vec3& got, const engine::Vec3& want, float tolerance = 1e-5f) {
  EXPECT_NEAR(got.x, want.x, tolerance) << "x";
  EXPECT_NEAR(got.y, want.y, tolerance) << "y";
  EXPECT_NEAR(got.z, want.z, tolerance) << "z";
}

inline void ExpectVec(const engine::Vec2& got, const engine::Vec2& want, float tolerance = 1e-5f) {
  EXPECT_NEAR(got.x, want.x, tolerance) << "x";
  EXPECT_NEAR(got.y, want.y, tolerance) << "y";
}

}  // namespace testing_support
