#pragma once
// Rendering a SynthPatch to samples and to a 16-bit WAV. Pure arithmetic on doubles with the
// synthesiser's own sine, exponential and noise, so one recipe gives one file on every machine.

#include <cstdint>
#include <vector>

#include "engine/audio/synth_patch.h"

namespace engine {

// Mono samples at the patch's rate, scaled so the loudest is exactly the patch's peak. Throws
// AudioError when the layers add up to silence.
std::vector<float> RenderSynthPatch(const SynthPatch& patch);
// The rendered sound as a 16-bit mono WAV file.
std::vector<uint8_t> RenderSynthWav(const SynthPatch& patch);
// The samples that WAV reads back as (rounded to 16 bits): what a clip synthesised at load holds, so
// it is the file `keltrona gen-sounds` writes for the recipe, sample for sample.
std::vector<float> RenderSynthAsWavSamples(const SynthPatch& patch);

}  // namespace engine
