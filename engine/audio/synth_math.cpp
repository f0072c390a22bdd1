#include "engine/audio/synth_math.h"

#include <cmath>

namespace engine::synth {

double Sin(double x) {
  // Reduce to -pi..pi, then fold onto -pi/2..pi/2 where the series converges fast.
  constexpr double kTwoPi = 2.0 * kPi;
  x -= kTwoPi * std::floor((x + kPi) / kTwoPi);
  if (x > kPi / 2) x = kPi - x;
  if (x < -kPi / 2) x = -kPi - x;
  const double x2 = x * x;
  double term = x;
  double sum = x;
  for (int n = 1; n <= 9; ++n) {  // up to x^19: error below 1e-15 on the folded range
    term *= -x2 / static_cast<double>((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

double Cos(double x) { return Sin(x + kPi / 2); }

double Exp(double x) {
  // e^x = 2^k * e^r with |r| <= ln2 / 2; ldexp is exact.
  constexpr double kLn2 = 0.69314718055994530942;
  const double k = std::floor(x / kLn2 + 0.5);
  const double r = x - k * kLn2;
  double term = 1.0;
  double sum = 1.0;
  for (int n = 1; n <= 18; ++n) {
    term *= r / static_cast<double>(n);
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(k));
}

Noise::Noise(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
  if (state_ == 0) state_ = 1;
}

double Noise::Next() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  const uint64_t bits = (state_ * 0x2545F4914F6CDD1Dull) >> 11;  // 53 bits
  return static_cast<double>(bits) * (2.0 / 9007199254740992.0) - 1.0;
}

}  // namespace engine::synth
