#pragma once
// Small clips made in code for mixer and source tests.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/data/asset.h"

namespace audio_test {

// A constant level on both sides, so a mixed sample shows the gain it was mixed at.
inline std::shared_ptr<const engine::AudioClip> Level(const std::string& name, float value, size_t frames) {
  return std::make_shared<const engine::AudioClip>(name, std::vector<float>(frames * 2, value));
}

inline engine::Asset<engine::AudioClip> LevelAsset(const std::string& name, float value, size_t frames) {
  return engine::Asset<engine::AudioClip>::Make(name, Level(name, value, frames));
}

// Mixes `frames` frames and returns them (interleaved).
template <class Mixer>
std::vector<float> MixFrames(Mixer& mixer, int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2, -9.0f);
  mixer.Mix(out.data(), frames);
  return out;
}

}  // namespace audio_test
