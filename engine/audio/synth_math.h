#pragma once
// Sine, cosine, exponential and noise for the sound synthesiser, in plain double arithmetic. The C
// library's versions may differ in the last bit between CPUs; these give the same bits everywhere,
// so a recipe always renders to the same file.

#include <cstdint>

namespace engine::synth {

inline constexpr double kPi = 3.14159265358979323846;

double Sin(double x);
double Cos(double x);
double Exp(double x);  // for |x| up to a few hundred

// xorshift64*: the same stream from the same seed on every machine.
class Noise {
 public:
  explicit Noise(uint64_t seed);
  double Next();  // uniform in -1..1

 private:
  uint64_t state_;
};

}  // namespace engine::synth
