/*
 * Scans engine::PerlinNoise over a dense grid to check its range, mean, spread and smoothness,
 * then compares single points for exact repeatability and for a result that differs when x and y
 * are swapped.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/noise.h"

TEST(PerlinNoise, StaysWithinZeroToOneAveragesAHalfAndIsSmooth) {
  double sum = 0.0;
  int count = 0;
  float lowest = 1.0f, highest = 0.0f, biggestStep = 0.0f;
  for (float x = 0.05f; x < 64.0f; x += 0.173f) {
    // Starting again from each column's first y makes the first step zero, so the jump between
    // columns is never measured.
    float previous = engine::PerlinNoise(x, 0.3f);
    for (float y = 0.3f; y < 32.0f; y += 0.011f) {
      const float v = engine::PerlinNoise(x, y);
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
      biggestStep = std::max(biggestStep, std::abs(v - previous));
      previous = v;
      sum += v;
      ++count;
    }
  }
  EXPECT_GE(lowest, 0.0f);
  EXPECT_LE(highest, 1.0f);
  EXPECT_NEAR(sum / count, 0.5, 0.02);
  // It does move (not a constant) and moves gradually.
  EXPECT_LT(lowest, 0.25f);
  EXPECT_GT(highest, 0.75f);
  EXPECT_LT(biggestStep, 0.05f);
}

TEST(PerlinNoise, SamePointSameValue) {
  EXPECT_EQ(engine::PerlinNoise(3.7f, -12.25f), engine::PerlinNoise(3.7f, -12.25f));
  EXPECT_NE(engine::PerlinNoise(3.7f, 1.25f), engine::PerlinNoise(1.25f, 3.7f));
}
