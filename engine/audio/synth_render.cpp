#include "engine/audio/synth_render.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_error.h"
#include "engine/audio/synth_math.h"
#include "engine/audio/wav_file.h"

namespace engine {
namespace {

// A second-order filter (transposed direct form II) whose coefficients are recomputed every sample,
// so its corner can sweep.
class Biquad {
 public:
  Biquad(SynthFilter type, double q, double sampleRate) : type_(type), q_(q), rate_(sampleRate) {}

  double Process(double x, double frequency) {
    const double w0 = 2.0 * synth::kPi * std::clamp(frequency, 10.0, rate_ * 0.45) / rate_;
    const double cw = synth::Cos(w0);
    const double alpha = synth::Sin(w0) / (2.0 * q_);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (type_) {
      case SynthFilter::LowPass:
        b0 = b2 = (1.0 - cw) / 2.0;
        b1 = 1.0 - cw;
        break;
      case SynthFilter::HighPass:
        b0 = b2 = (1.0 + cw) / 2.0;
        b1 = -(1.0 + cw);
        break;
      case SynthFilter::BandPass:  // 0 dB at the centre
        b0 = alpha;
        b2 = -alpha;
        break;
      case SynthFilter::None:
        return x;
    }
    const double a0 = 1.0 + alpha;
    const double a1 = -2.0 * cw / a0;
    const double a2 = (1.0 - alpha) / a0;
    b0 /= a0;
    b1 /= a0;
    b2 /= a0;
    const double y = b0 * x + s1_;
    s1_ = b1 * x - a1 * y + s2_;
    s2_ = b2 * x - a2 * y;
    return y;
  }

 private:
  SynthFilter type_;
  double q_;
  double rate_;
  double s1_ = 0.0;
  double s2_ = 0.0;
};

size_t FramesFor(double seconds, int rate) { return static_cast<size_t>(std::ceil(seconds * rate - 1e-9)); }

// With `wrap` the layer's samples past the end of `out` go round to its beginning (a loop).
void RenderLayer(const SynthLayer& layer, int rate, synth::Noise& noise, std::vector<double>& out, bool wrap) {
  const size_t first = static_cast<size_t>(std::floor(layer.start * rate + 0.5));
  const size_t length = FramesFor(layer.envelope.Length(), rate);
  Biquad filter(layer.filter, layer.q, rate);
  double phase = 0.0;  // in cycles, 0..1
  const double nyquist = rate / 2.0;
  for (size_t j = 0; j < length && (wrap || first + j < out.size()); ++j) {
    const double t = static_cast<double>(j) / rate;
    double x = 0.0;
    if (layer.wave == SynthWave::Noise) {
      x = noise.Next();
    } else {
      const double f = layer.frequency.At(t);
      for (size_t k = 0; k < layer.harmonics.size(); ++k) {
        const double partial = static_cast<double>(k + 1);
        if (partial * f >= nyquist) break;  // partials above Nyquist would fold back as noise
        x += layer.harmonics[k] * synth::Sin(2.0 * synth::kPi * partial * phase);
      }
      phase += f / rate;
      phase -= std::floor(phase);
    }
    if (layer.filter != SynthFilter::None) x = filter.Process(x, layer.cutoff.At(t));
    out[(first + j) % out.size()] += layer.gain * layer.envelope.At(t) * x;
  }
}

}  // namespace

std::vector<float> RenderSynthPatch(const SynthPatch& patch) {
  std::vector<double> mix(FramesFor(patch.Duration(), patch.sampleRate), 0.0);
  synth::Noise noise(patch.seed);
  for (const SynthLayer& layer : patch.layers) RenderLayer(layer, patch.sampleRate, noise, mix, patch.loop > 0.0);
  double loudest = 0.0;
  for (double s : mix) loudest = std::max(loudest, std::fabs(s));
  if (!(loudest > 1e-9)) throw AudioError(patch.name, "/layers", "the recipe renders silence");
  const double scale = patch.peak / loudest;
  std::vector<float> out(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) out[i] = static_cast<float>(mix[i] * scale);
  return out;
}

std::vector<uint8_t> RenderSynthWav(const SynthPatch& patch) { return EncodeWav16(RenderSynthPatch(patch), 1, patch.sampleRate); }

}  // namespace engine
