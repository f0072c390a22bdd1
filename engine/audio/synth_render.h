#pragma once
// Rendering a SynthPatch to samples and to a 16-bit WAV. Pure arithmetic on doubles with the
// synthesiser's own sine, exponential and noise, so one recipe gives one file on every machine.

#include <cstdint>
#include <vector>

#include "engine/audio/synth_math.h"
#include "engine/audio/synth_patch.h"

namespace engine {

// A patch rendered a layer at a time, for a sound made in slices between frames (LaterWork). The
// samples are the same however the layers are spread over calls: the noise runs through the layers
// in their order either way.
class SynthRenderer {
 public:
  explicit SynthRenderer(SynthPatch patch);
  // Renders the next layer; false once every layer is in.
  bool RenderLayer();
  bool Complete() const { return next_ >= patch_.layers.size(); }
  // The rest of the layers, then the mono samples scaled to the patch's peak; throws AudioError when
  // the layers add up to silence. Once.
  std::vector<float> Finish();

 private:
  SynthPatch patch_;
  std::vector<double> mix_;
  synth::Noise noise_;
  size_t next_ = 0;
};

// Rounds samples to 16 bits and back, as a WAV of them reads.
void RoundToPcm16(std::vector<float>& samples);

// Mono samples at the patch's rate, scaled so the loudest is exactly the patch's peak. Throws
// AudioError when the layers add up to silence.
std::vector<float> RenderSynthPatch(const SynthPatch& patch);
// The rendered sound as a 16-bit mono WAV file.
std::vector<uint8_t> RenderSynthWav(const SynthPatch& patch);
// The samples that WAV reads back as (rounded to 16 bits): what a clip synthesised at load holds, so
// it is the file `keltrona gen-sounds` writes for the recipe, sample for sample.
std::vector<float> RenderSynthAsWavSamples(const SynthPatch& patch);

}  // namespace engine
