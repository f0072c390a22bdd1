// Feeds arbitrary bytes to the WAV reader, both directly and as a ".wav" file of the asset folder
// (the game's path: read, converted to the mixer's format). What reads must keep its samples in
// -1..1, come back the same (to 16-bit precision) through the writer and the reader, convert to a
// clip of the expected length, and mix to finite output in -1..1. A failed load must say why,
// naming a file, in one line.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_error.h"
#include "engine/audio/audio_format.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/wav_file.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/asset_library.h"
#include "fuzz/fuzz_support.h"

namespace {

bool InRange(float s) { return std::isfinite(s) && s >= -1.0f && s <= 1.0f; }

void CheckRoundTrip(const engine::WavData& wav) {
  for (float s : wav.samples) fuzz::Require(InRange(s), "a read sample outside -1..1: " + std::to_string(s));
  const std::vector<uint8_t> encoded = engine::EncodeWav16(wav.samples, wav.channels, wav.sampleRate);
  const engine::WavData again = engine::ReadWav("written", encoded);
  fuzz::Require(again.channels == wav.channels && again.sampleRate == wav.sampleRate && again.bitsPerSample == 16 &&
                    again.samples.size() == wav.samples.size(),
                "a written WAV reads back with another shape");
  for (size_t i = 0; i < wav.samples.size(); ++i) {
    fuzz::Require(std::fabs(again.samples[i] - wav.samples[i]) <= 1.5f / 32768.0f,
                  "sample " + std::to_string(i) + " changes through the writer: " + std::to_string(wav.samples[i]) +
                      " -> " + std::to_string(again.samples[i]));
  }
}

void CheckClip(const std::shared_ptr<const engine::AudioClip>& clip, const engine::WavData& wav) {
  // Linear resampling keeps the length to within a frame or so of the source's.
  const double expected = static_cast<double>(wav.FrameCount()) / wav.sampleRate;
  fuzz::Require(std::fabs(clip->Duration() - expected) <= 2.0 / wav.sampleRate + 2.0 / engine::kMixRate,
                "a clip of " + std::to_string(clip->Duration()) + " s from a file of " + std::to_string(expected) + " s");
  for (float s : clip->Samples()) fuzz::Require(InRange(s), "a converted sample outside -1..1: " + std::to_string(s));

  engine::Engine engine;
  engine::AudioMixer& mixer = engine::AudioMixer::Get();
  const engine::SoundGroup group = mixer.CreateGroup(0.8f, false);
  mixer.Play(clip, group);
  mixer.Play(clip, group, 0.5f);
  std::vector<float> out(2 * 512);
  for (int buffer = 0; buffer < 4; ++buffer) {
    mixer.Mix(out.data(), 512);
    for (float s : out) fuzz::Require(InRange(s), "the mixer gives a sample outside -1..1: " + std::to_string(s));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::ClearLog();
  engine::WavData wav;
  bool read = false;
  try {
    wav = engine::ReadWav("fuzz.wav", std::span<const uint8_t>(data, size));
    read = true;
  } catch (const engine::AudioError& e) {
    fuzz::Require(std::string(e.what()).find('\n') == std::string::npos, std::string("an error of more than one line: ") + e.what());
  }
  if (read) CheckRoundTrip(wav);

  fuzz::WriteScratchFile("fuzz.wav", fuzz::Text(data, size));
  engine::AssetLibrary library(fuzz::ScratchAssets(), "fuzz-assets");
  engine::AssetLibrary::Failure failure;
  auto record = library.TryLoad("fuzz.wav", std::type_index(typeid(engine::AudioClip)), failure);
  // The loader may refuse more than the reader (a clip too long once converted), never less.
  fuzz::Require(read || !record, "a WAV that does not read loads");
  if (!record) {
    fuzz::CheckFailure(failure);
    return 0;
  }
  CheckClip(std::static_pointer_cast<const engine::AudioClip>(record->value), wav);
  return 0;
}
