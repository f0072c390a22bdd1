#pragma once
// Randomness. The shared generator is seeded by the game and then fixes every later draw; one seed
// always gives one sequence on every machine. TickRandom is a separate generator for draws that must
// not repeat with the shared seed.

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

// xorshift128 with a fixed seeding, so sequences are the same everywhere.
class RandomGenerator {
 public:
  explicit RandomGenerator(uint32_t seed = 0) { InitState(seed); }
  void InitState(uint32_t seed);
  uint32_t NextUInt();
  // Uniform in min..maxExclusive-1; min when the range is empty.
  int Range(int min, int maxExclusive);
  // Uniform in min..max, both ends possible.
  float Range(float min, float max);
  float Value();  // 0..1, both ends possible
  Vec2 InsideUnitCircle();

 private:
  uint32_t x_ = 0, y_ = 0, z_ = 0, w_ = 0;
};

// The game's shared seeded generator.
class Random {
 public:
  static void InitState(int seed);
  static int Range(int min, int maxExclusive);
  static float Range(float min, float max);
  static float Value();
  static Vec2 InsideUnitCircle();
  static RandomGenerator& Shared();
};

// A generator made for one draw and seeded from the millisecond tick (or a given seed in tests).
class TickRandom {
 public:
  TickRandom();
  explicit TickRandom(int seed) : generator_(static_cast<uint32_t>(seed)) {}
  // Uniform in 0..maxExclusive-1 (0 when maxExclusive is 0 or less).
  int Next(int maxExclusive) { return generator_.Range(0, maxExclusive); }
  int Next(int min, int maxExclusive) { return generator_.Range(min, maxExclusive); }

 private:
  RandomGenerator generator_;
};

// Milliseconds since the program started; the seed of TickRandom.
int64_t TickCountMillis();

}  // namespace engine
