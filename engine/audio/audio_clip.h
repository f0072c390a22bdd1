#pragma once
// AudioClip: a sound held in memory in the mixer's format (interleaved stereo floats at kMixRate),
// shared read-only by every voice that plays it.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_format.h"

namespace engine {

// What a clip was made from, before conversion.
struct AudioClipOrigin {
  int sampleRate = kMixRate;
  int channels = kMixChannels;
  int bitsPerSample = 32;  // 8 or 16 for a WAV file, 32 for samples made in code
};

class AudioClip {
 public:
  using Origin = AudioClipOrigin;

  // frames: interleaved stereo at kMixRate, already converted.
  AudioClip(std::string name, std::vector<float> frames, Origin origin = {});

  // Converts interleaved mono or stereo samples at any rate to the mixer's format.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::span<const float> interleaved, int channels,
                                                int sampleRate, int bitsPerSample = 32);

  // Identity: the asset path below assets/ ("sounds/harpoon_shot.wav") or the name it was made with.
  const std::string& Name() const { return name_; }
  const Origin& Source() const { return origin_; }

  // Samples, interleaved left and right.
  std::span<const float> Samples() const { return samples_; }
  size_t FrameCount() const { return samples_.size() / kMixChannels; }
  double Duration() const { return static_cast<double>(FrameCount()) / kMixRate; }

  // Loudness of the converted samples over both channels, as linear amplitudes.
  float Peak() const { return peak_; }
  float Rms() const { return rms_; }

 private:
  std::string name_;
  std::vector<float> samples_;
  Origin origin_;
  float peak_ = 0.0f;
  float rms_ = 0.0f;
};

// The most memory one clip may take in the mixer's format: about 190 seconds. A sound file that
// would become more is refused when it loads, before it is converted: a low-rate file grows up to
// 350 times (16-bit mono at 1000 Hz to stereo floats at 44100 Hz).
inline constexpr size_t kMaxClipBytes = size_t{64} << 20;
// The bytes `frames` frames at `sampleRate` become in the mixer's format.
size_t MixedClipBytes(size_t frames, int sampleRate);
// Throws AudioError naming the clip, its rate and the size it would become beyond kMaxClipBytes.
void CheckClipSize(std::string_view name, size_t frames, int channels, int sampleRate);

// Interleaved samples of 1 or 2 channels at sampleRate -> interleaved stereo at kMixRate. Mono is
// copied to both sides; other rates are resampled by linear interpolation, which is plenty for short
// effects. Throws std::invalid_argument for other channel counts or a rate outside 1000..384000.
std::vector<float> ConvertToMixFormat(std::span<const float> interleaved, int channels, int sampleRate);

}  // namespace engine
