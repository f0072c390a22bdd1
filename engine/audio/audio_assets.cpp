// Sound files under assets/: WAV clips, and recipes (".synth.json") that are synthesised at load.

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_error.h"
#include "engine/audio/sound_generator.h"
#include "engine/audio/synth_patch.h"
#include "engine/audio/synth_render.h"
#include "engine/audio/wav_file.h"
#include "engine/core/later_work.h"
#include "engine/data/asset_library.h"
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
  SynthPatch patch = ParseSynthPatch(source.Json(), source.DisplayName());
  // Rounded to 16 bits as its WAV would be, so a clip is the same whether it was rendered here or by
  // `keltrona gen-sounds` and shipped.
  LaterWork* later = source.Library().Later();
  if (!later) {
    const std::vector<float> mono = RenderSynthAsWavSamples(patch);
    return AudioClip::FromSamples(source.Name(), mono, 1, patch.sampleRate, 16);
  }
  // Where the game can wait for it, the sound is synthesised a layer at a time between the first
  // frames (a tune is a layer a note): the recipe is checked now, the samples come a little later.
  const int rate = patch.sampleRate;
  auto renderer = std::make_shared<SynthRenderer>(std::move(patch));
  std::shared_ptr<AudioClip> clip = AudioClip::Later(
      source.Name(), AudioClip::Origin{rate, 1, 16}, [renderer] { return renderer->RenderLayer(); },
      [renderer] {
        std::vector<float> mono = renderer->Finish();
        RoundToPcm16(mono);
        return mono;
      });
  later->Add(clip->Job());
  return clip;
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
