#pragma once
// AudioClip: a sound held in memory in the mixer's format (interleaved stereo floats at kMixRate),
// shared read-only by every voice that plays it. A clip may also be made later (Later): its samples
// come from a job stepped between frames, and until then it is not Ready.

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_format.h"

namespace engine {

class LaterJob;
class LaterTask;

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

  // A clip whose samples are made by a job (`Job()`, for a LaterWork): `step` does a slice and says
  // whether more remain; `finish` then gives the samples as `origin` describes them (interleaved, at
  // its rate), converted here. A finish that throws is logged, naming the clip, and leaves it silent.
  using Step = std::function<bool()>;
  using Finish = std::function<std::vector<float>()>;
  static std::shared_ptr<AudioClip> Later(std::string name, Origin origin, Step step, Finish finish);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // Whether the samples are there. The mixer holds a voice of a clip that is not ready (and hurries
  // its job); everything below that reads the samples finishes the job first.
  bool Ready() const;
  std::shared_ptr<LaterJob> Job() const;
  void Hurry() const;

  // Identity: the asset path below assets/ ("sounds/harpoon_shot.wav") or the name it was made with.
  const std::string& Name() const { return name_; }
  const Origin& Source() const { return origin_; }

  // Samples, interleaved left and right.
  std::span<const float> Samples() const {
    Realise();
    return samples_;
  }
  size_t FrameCount() const { return Samples().size() / kMixChannels; }
  double Duration() const { return static_cast<double>(FrameCount()) / kMixRate; }

  // Loudness of the converted samples over both channels, as linear amplitudes.
  float Peak() const {
    Realise();
    return peak_;
  }
  float Rms() const {
    Realise();
    return rms_;
  }

 private:
  AudioClip(std::string name, Origin origin);
  void Realise() const;
  void SetSamples(std::vector<float> frames);

  std::string name_;
  std::vector<float> samples_;
  Origin origin_;
  float peak_ = 0.0f;
  float rms_ = 0.0f;
  std::shared_ptr<LaterTask> job_;  // while the samples are being made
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
