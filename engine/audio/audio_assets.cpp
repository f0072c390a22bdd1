// Sound files under assets/: WAV clips, and recipes (".synth.json") that are synthesised at load.

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_error.h"
#include "engine/audio/sound_generator.h"
#include "engine/audio/synth_patch.h"
#include "engine/audio/synth_render.h"
#include "engine/audio/wav_file.h"
#include "engine/data/registry.h"

namespace engine {
namespace {

std::span<const uint8_t> BytesOf(const AssetSource& source) {
  const std::string& bytes = source.Bytes();
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

std::shared_ptr<AudioClip> LoadWavClip(const AssetSource& source) {
  // Refused on its headers, before the samples are decoded or converted.
  const WavInfo info = ProbeWav(source.DisplayName(), BytesOf(source));
  CheckClipSize(source.DisplayName(), info.frames, info.channels, info.sampleRate);
  WavData wav = ReadWav(source.DisplayName(), BytesOf(source));
  return AudioClip::FromSamples(source.Name(), wav.samples, wav.channels, wav.sampleRate, wav.bitsPerSample);
}

std::shared_ptr<AudioClip> LoadSynthClip(const AssetSource& source) {
  const SynthPatch patch = ParseSynthPatch(source.Json(), source.DisplayName());
  // Rounded to 16 bits as its WAV would be, so a clip is the same whether it was rendered here or by
  // `keltrona gen-sounds` and shipped.
  const std::vector<float> mono = RenderSynthAsWavSamples(patch);
  return AudioClip::FromSamples(source.Name(), mono, 1, patch.sampleRate, 16);
}

// One loader for both endings, so the registry may keep one loader per type or one per ending.
std::shared_ptr<AudioClip> LoadAudioClip(const AssetSource& source) {
  try {
    return source.Name().ends_with(kSynthRecipeEnding) ? LoadSynthClip(source) : LoadWavClip(source);
  } catch (const AudioError& e) {
    source.Fail(e.Where(), e.Message());
  }
}

}  // namespace

KELTRONA_REGISTER_ASSET(AudioClip, ".wav", LoadAudioClip);
KELTRONA_REGISTER_ASSET(AudioClip, ".synth.json", LoadAudioClip);

}  // namespace engine
