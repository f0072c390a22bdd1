#include "engine/audio/synth_render.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/audio_error.h"
#include "engine/audio/synth_math.h"
#include "engine/audio/wav_file.h"

namespace engine {
namespace {

// A second-order filter (transposed direct form II) whose coefficients follow its corner from sample
// to sample, so the corner can sweep.
class Biquad {
 public:
  Biquad(SynthFilter type, double q, double sampleRate) : type_(type), q_(q), rate_(sampleRate) {}

  double Process(double x, double frequency) {
    // A corner that holds still keeps its coefficients: the same values, without a sine and a cosine
    // a sample (most of the cost of a long filtered layer).
    if (frequency != frequency_) Design(frequency);
    const double y = b0_ * x + s1_;
    s1_ = b1_ * x - a1_ * y + s2_;
    s2_ = b2_ * x - a2_ * y;
    return y;
  }

 private:
  void Design(double frequency) {
    frequency_ = frequency;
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
      case SynthFilter::None:  // never run through a filter
        break;
    }
    const double a0 = 1.0 + alpha;
    a1_ = -2.0 * cw / a0;
    a2_ = (1.0 - alpha) / a0;
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
  }

  SynthFilter type_;
  double frequency_ = -1.0;
  double a1_ = 0.0, a2_ = 0.0, b0_ = 1.0, b1_ = 0.0, b2_ = 0.0;
  double q_;
  double rate_;
  double s1_ = 0.0;
  double s2_ = 0.0;
};

// A layer's envelope sample after sample. The exponential fall is one multiply a sample from the
// first sample of the decay on, instead of an exponential a sample (the most of a long note's cost);
// rounding drifts it by less than 1e-12 over the longest sound.
class EnvelopeCursor {
 public:
  EnvelopeCursor(const SynthEnvelope& envelope, int rate) : envelope_(envelope), rate_(rate) {
    ratio_ = synth::Exp(-SynthEnvelope::kFall / (envelope.decay * rate));
  }

  double At(size_t sample) {
    const double t = static_cast<double>(sample) / rate_;
    const double intoDecay = t - envelope_.attack - envelope_.hold;
    if (!envelope_.exponential || intoDecay < 0.0 || intoDecay >= envelope_.decay) return envelope_.At(t);
    if (!falling_) {
      falling_ = true;
      fall_ = synth::Exp(-SynthEnvelope::kFall * intoDecay / envelope_.decay);
    } else {
      fall_ *= ratio_;
    }
    return (fall_ - SynthEnvelope::kFloor) / (1.0 - SynthEnvelope::kFloor);
  }

 private:
  const SynthEnvelope& envelope_;
  int rate_;
  double ratio_ = 1.0;
  double fall_ = 1.0;
  bool falling_ = false;
};

// Rounds up to whole frames; the small subtraction keeps a product such as 4410.0000000001 at 4410
// instead of 4411.
size_t FramesFor(double seconds, int rate) { return static_cast<size_t>(std::ceil(seconds * rate - 1e-9)); }

// With `wrap` the layer's samples past the end of `out` go round to its beginning (a loop).
void RenderOneLayer(const SynthLayer& layer, int rate, synth::Noise& noise, std::vector<double>& out, bool wrap) {
  const size_t first = static_cast<size_t>(std::floor(layer.start * rate + 0.5));
  const size_t length = FramesFor(layer.envelope.Length(), rate);
  Biquad filter(layer.filter, layer.q, rate);
  EnvelopeCursor envelope(layer.envelope, rate);
  // The oscillator's phase as a point on the unit circle, turned by one sample's angle each sample:
  // a sine and a cosine only when the pitch changes, where working out the phase's sine every
  // sample made music too slow to render at load. Put back on the circle now and then, so rounding
  // cannot grow the amplitude.
  double cosPhase = 1.0, sinPhase = 0.0;
  double stepFrequency = -1.0, cosStep = 1.0, sinStep = 0.0;
  const double nyquist = rate / 2.0;
  // A note's pitch and most filters hold still: no curve to look up every sample.
  const bool steadyPitch = layer.frequency.points.size() == 1;
  const bool steadyCutoff = layer.cutoff.points.size() == 1;
  size_t at = first % out.size();  // where sample j lands: first + j, wrapped round in a loop
  for (size_t j = 0; j < length && (wrap || first + j < out.size()); ++j, at = at + 1 == out.size() ? 0 : at + 1) {
    const double t = static_cast<double>(j) / rate;
    double x = 0.0;
    if (layer.wave == SynthWave::Noise) {
      x = noise.Next();
    } else {
      const double f = steadyPitch ? layer.frequency.points.front().second : layer.frequency.At(t);
      // Partial k + 1 from the two below it: sin((k+1)a) = 2 cos(a) sin(ka) - sin((k-1)a).
      const double twoCos = 2.0 * cosPhase;
      double below = 0.0;
      double partialSin = sinPhase;
      for (size_t k = 0; k < layer.harmonics.size(); ++k) {
        const double partial = static_cast<double>(k + 1);
        if (partial * f >= nyquist) break;  // partials above Nyquist would fold back as noise
        x += layer.harmonics[k] * partialSin;
        const double next = twoCos * partialSin - below;
        below = partialSin;
        partialSin = next;
      }
      if (f != stepFrequency) {
        stepFrequency = f;
        const double angle = 2.0 * synth::kPi * f / rate;
        cosStep = synth::Cos(angle);
        sinStep = synth::Sin(angle);
      }
      const double c = cosPhase * cosStep - sinPhase * sinStep;
      sinPhase = sinPhase * cosStep + cosPhase * sinStep;
      cosPhase = c;
      if ((j & 1023) == 1023) {
        const double radius = std::sqrt(cosPhase * cosPhase + sinPhase * sinPhase);
        cosPhase /= radius;
        sinPhase /= radius;
      }
    }
    if (layer.filter != SynthFilter::None) x = filter.Process(x, steadyCutoff ? layer.cutoff.points.front().second : layer.cutoff.At(t));
    out[at] += layer.gain * envelope.At(j) * x;
  }
}

}  // namespace

SynthRenderer::SynthRenderer(SynthPatch patch)
    : patch_(std::move(patch)), mix_(FramesFor(patch_.Duration(), patch_.sampleRate), 0.0), noise_(patch_.seed) {}

bool SynthRenderer::RenderLayer() {
  if (Complete()) return false;
  RenderOneLayer(patch_.layers[next_], patch_.sampleRate, noise_, mix_, patch_.loop > 0.0);
  ++next_;
  return !Complete();
}

std::vector<float> SynthRenderer::Finish() {
  while (RenderLayer()) {
  }
  double loudest = 0.0;
  for (double s : mix_) loudest = std::max(loudest, std::fabs(s));
  if (!(loudest > 1e-9)) throw AudioError(patch_.name, "/layers", "the recipe renders silence");
  const double scale = patch_.peak / loudest;
  std::vector<float> out(mix_.size());
  for (size_t i = 0; i < mix_.size(); ++i) out[i] = static_cast<float>(mix_[i] * scale);
  std::vector<double>().swap(mix_);
  return out;
}

void RoundToPcm16(std::vector<float>& samples) {
  for (float& s : samples) s = FromPcm16(ToPcm16(s));
}

std::vector<float> RenderSynthPatch(const SynthPatch& patch) { return SynthRenderer(patch).Finish(); }

std::vector<uint8_t> RenderSynthWav(const SynthPatch& patch) { return EncodeWav16(RenderSynthPatch(patch), 1, patch.sampleRate); }

std::vector<float> RenderSynthAsWavSamples(const SynthPatch& patch) {
  std::vector<float> samples = RenderSynthPatch(patch);
  RoundToPcm16(samples);
  return samples;
}

}  // namespace engine
