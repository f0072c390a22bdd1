/*
 * Draws repeatable integers, floats and points in a disc from four 32-bit words of state. The
 * draws step that state through NextUInt, so the order and number of calls decide later results.
 * Random forwards to one shared generator; TickRandom owns its own.
 */
#include "engine/core/random.h"

#include <chrono>
#include <cmath>

namespace engine {

void RandomGenerator::InitState(uint32_t seed) {
  // Each word from the previous one by the MT19937 initialisation multiplier.
  x_ = seed;
  // Adding 1 keeps the state from being all zero, which xorshift could never leave: seed 0 gives
  // y_ = 1.
  y_ = x_ * 1812433253u + 1u;
  z_ = y_ * 1812433253u + 1u;
  w_ = z_ * 1812433253u + 1u;
}

uint32_t RandomGenerator::NextUInt() {
  uint32_t t = x_ ^ (x_ << 11);
  x_ = y_;
  y_ = z_;
  z_ = w_;
  w_ = w_ ^ (w_ >> 19) ^ t ^ (t >> 8);
  return w_;
}

int RandomGenerator::Range(int min, int maxExclusive) {
  // An empty range uses up no draw.
  if (maxExclusive <= min) return min;
  // The full int range spans 4294967295, too wide for int.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  return static_cast<int>(min + static_cast<int64_t>(NextUInt() % span));
}

float RandomGenerator::Value() { return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f; }

float RandomGenerator::Range(float min, float max) { return min + (max - min) * Value(); }

Vec2 RandomGenerator::InsideUnitCircle() {
  const float angle = Range(0.0f, 6.2831853071795864f);
  // The square root spreads points evenly by area: a draw of 0.25 gives radius 0.5, which encloses
  // a quarter of the disc.
  const float radius = std::sqrt(Value());
  return Vec2(std::cos(angle) * radius, std::sin(angle) * radius);
}

RandomGenerator& Random::Shared() {
  static RandomGenerator shared(0);
  return shared;
}
void Random::InitState(int seed) { Shared().InitState(static_cast<uint32_t>(seed)); }
int Random::Range(int min, int maxExclusive) { return Shared().Range(min, maxExclusive); }
float Random::Range(float min, float max) { return Shared().Range(min, max); }
float Random::Value() { return Shared().Value(); }
Vec2 Random::InsideUnitCircle() { return Shared().InsideUnitCircle(); }

int64_t TickCountMillis() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

TickRandom::TickRandom()
    : generator_(static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now().time_since_epoch())
                                           .count())) {}

}  // namespace engine
