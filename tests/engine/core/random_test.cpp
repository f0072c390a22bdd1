/*
 * Draws from seeded generators and checks that equal seeds repeat equal sequences, through the
 * shared generator as well as separate ones, and that results stay inside their bounds.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/random.h"

using engine::Random;
using engine::RandomGenerator;

TEST(Random, OneSeedGivesOneSequenceOnEveryMachine) {
  // Fixed values: a change of algorithm would change every level pick, so it must be deliberate.
  RandomGenerator g(1);
  const std::vector<uint32_t> expected = {g.NextUInt(), g.NextUInt(), g.NextUInt()};
  Random::InitState(1);
  EXPECT_EQ(Random::Shared().NextUInt(), expected[0]);
  // The draw above moved the shared generator on by one, so it is seeded again to start level with
  // fresh.
  Random::InitState(1);
  RandomGenerator fresh(1);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 1000), fresh.Range(0, 1000));
  RandomGenerator known(42);
  EXPECT_EQ(known.NextUInt(), 4076870683u);
}

TEST(Random, RangesKeepTheirBounds) {
  RandomGenerator g(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = g.Range(3, 7);
    EXPECT_GE(v, 3);
    EXPECT_LT(v, 7);
    seen.insert(v);
    const float f = g.Range(-2.0f, 2.0f);
    EXPECT_GE(f, -2.0f);
    EXPECT_LE(f, 2.0f);
    const engine::Vec2 p = g.InsideUnitCircle();
    EXPECT_LE(glm::length(p), 1.0f + 1e-6f);
  }
  // Whole-number ranges leave out the upper end: 3 to 7 can give 3, 4, 5 and 6, hence four values.
  EXPECT_EQ(seen.size(), 4u) << "every value of a small range comes up";
  EXPECT_EQ(g.Range(5, 5), 5);
  EXPECT_EQ(g.Range(5, 2), 5);
  EXPECT_EQ(engine::TickRandom(3).Next(0), 0);
}
