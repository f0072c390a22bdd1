#include "engine/audio/synth_math.h"

#include <cmath>

namespace engine::synth {

namespace {

// 1 / n! for the series below, worked out by the compiler once: a multiply a term where a division
// was (a division costs several multiplies, and music renders millions of samples at load).
constexpr double InverseFactorial(int n) {
  double f = 1.0;
  for (int i = 2; i <= n; ++i) f *= i;
  return 1.0 / f;
}

}  // namespace

double Sin(double x) {
  // Reduce to -pi..pi, then fold onto -pi/2..pi/2 where the series converges fast.
  constexpr double kTwoPi = 2.0 * kPi;
  x -= kTwoPi * std::floor((x + kPi) / kTwoPi);
  if (x > kPi / 2) x = kPi - x;
  if (x < -kPi / 2) x = -kPi - x;
  const double x2 = x * x;
  // Up to x^19 (Horner's rule): error below 1e-15 on the folded range.
  static constexpr double c[] = {-InverseFactorial(3),  InverseFactorial(5),  -InverseFactorial(7),
                                 InverseFactorial(9),   -InverseFactorial(11), InverseFactorial(13),
                                 -InverseFactorial(15), InverseFactorial(17), -InverseFactorial(19)};
  double sum = c[8];
  for (int n = 7; n >= 0; --n) sum = c[n] + x2 * sum;
  return x + x * x2 * sum;
}

double Cos(double x) { return Sin(x + kPi / 2); }

double Exp(double x) {
  // e^x = 2^k * e^r with |r| <= ln2 / 2; ldexp is exact. Terms to r^15 (Horner's rule) leave an
  // error below 1e-17 of the result.
  constexpr double kLn2 = 0.69314718055994530942;
  const double k = std::floor(x / kLn2 + 0.5);
  const double r = x - k * kLn2;
  static constexpr double c[] = {InverseFactorial(0),  InverseFactorial(1),  InverseFactorial(2),  InverseFactorial(3),
                                 InverseFactorial(4),  InverseFactorial(5),  InverseFactorial(6),  InverseFactorial(7),
                                 InverseFactorial(8),  InverseFactorial(9),  InverseFactorial(10), InverseFactorial(11),
                                 InverseFactorial(12), InverseFactorial(13), InverseFactorial(14), InverseFactorial(15)};
  double sum = c[15];
  for (int n = 14; n >= 0; --n) sum = c[n] + r * sum;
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
