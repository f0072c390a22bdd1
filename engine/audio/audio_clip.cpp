#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <stdexcept>

#include "engine/audio/audio_error.h"
#include "engine/core/later_work.h"
#include "engine/core/log.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> frames, Origin origin) : name_(std::move(name)), origin_(origin) {
  SetSamples(std::move(frames));
}

AudioClip::AudioClip(std::string name, Origin origin) : name_(std::move(name)), origin_(origin) {}

void AudioClip::SetSamples(std::vector<float> frames) {
  if (frames.size() % kMixChannels != 0) {
    throw std::invalid_argument("audio clip '" + name_ + "': " + std::to_string(frames.size()) +
                                " samples is not a whole number of stereo frames");
  }
  samples_ = std::move(frames);
  double sumSquares = 0.0;
  peak_ = 0.0f;
  for (float s : samples_) {
    peak_ = std::max(peak_, std::fabs(s));
    sumSquares += static_cast<double>(s) * s;
  }
  rms_ = samples_.empty() ? 0.0f : static_cast<float>(std::sqrt(sumSquares / static_cast<double>(samples_.size())));
}

std::shared_ptr<AudioClip> AudioClip::Later(std::string name, Origin origin, Step step, Finish finish) {
  std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), origin));
  // The clip forgets its job when it goes first, so the job never reaches a clip that is gone.
  AudioClip* c = clip.get();
  clip->job_ = std::make_shared<LaterTask>([c, step = std::move(step), finish = std::move(finish)] {
    if (step()) return false;
    std::vector<float> frames;
    try {
      frames = ConvertToMixFormat(finish(), c->origin_.channels, c->origin_.sampleRate);
    } catch (const std::exception& e) {
      // Too late to refuse the file: the game goes on without this sound, and the log says why.
      Log("audio: " + c->name_ + ": " + e.what() + "; it stays silent");
      frames.clear();
    }
    c->SetSamples(std::move(frames));
    return true;
  });
  return clip;
}

AudioClip::~AudioClip() {
  if (job_) job_->Forget();
}

std::shared_ptr<LaterJob> AudioClip::Job() const { return job_; }

bool AudioClip::Ready() const { return !job_ || job_->Done(); }

void AudioClip::Hurry() const {
  if (job_) job_->Hurry();
}

void AudioClip::Realise() const {
  if (job_ && !job_->Done()) job_->Finish();
}

size_t MixedClipBytes(size_t frames, int sampleRate) {
  // A rate of zero or less counts as no bytes, so it passes CheckClipSize and is rejected by
  // ConvertToMixFormat, whose message names the rate.
  if (sampleRate <= 0) return 0;
  // Floating point avoids integer overflow for huge frame counts, and the result saturates at
  // SIZE_MAX. For example, 1000 frames at 22050 Hz become 2000 frames, or 16000 bytes with two
  // 4-byte floats each.
  const long double out = std::ceil(static_cast<long double>(frames) * kMixRate / sampleRate);
  const long double bytes = out * kMixChannels * sizeof(float);
  return bytes >= static_cast<long double>(SIZE_MAX) ? SIZE_MAX : static_cast<size_t>(bytes);
}

void CheckClipSize(std::string_view name, size_t frames, int channels, int sampleRate) {
  const size_t bytes = MixedClipBytes(frames, sampleRate);
  if (bytes <= kMaxClipBytes) return;
  constexpr size_t kMb = size_t{1} << 20;
  // The size is rounded up, so a clip one byte over the limit reads as 65 MB and not as the
  // permitted 64.
  throw AudioError(std::string(name), std::to_string(frames) + " frames of " + (channels == 1 ? "mono" : "stereo") +
                                          " at " + std::to_string(sampleRate) + " Hz would become " +
                                          std::to_string((bytes + kMb - 1) / kMb) + " MB as a clip (stereo at " +
                                          std::to_string(kMixRate) + " Hz); a clip may take at most " +
                                          std::to_string(kMaxClipBytes / kMb) + " MB");
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::span<const float> interleaved, int channels,
                                                  int sampleRate, int bitsPerSample) {
  // The test keeps a zero channel count out of the division; ConvertToMixFormat then throws for
  // it.
  if (channels > 0) CheckClipSize(name, interleaved.size() / static_cast<size_t>(channels), channels, sampleRate);
  std::vector<float> frames = ConvertToMixFormat(interleaved, channels, sampleRate);
  return std::make_shared<AudioClip>(std::move(name), std::move(frames), Origin{sampleRate, channels, bitsPerSample});
}

std::vector<float> ConvertToMixFormat(std::span<const float> interleaved, int channels, int sampleRate) {
  if (channels != 1 && channels != 2) {
    throw std::invalid_argument("only mono and stereo sound can be mixed, not " + std::to_string(channels) + " channels");
  }
  if (sampleRate < 1000 || sampleRate > 384000) {
    throw std::invalid_argument("sample rate " + std::to_string(sampleRate) + " Hz is outside 1000..384000");
  }
  if (interleaved.size() % static_cast<size_t>(channels) != 0) {
    throw std::invalid_argument("sample count " + std::to_string(interleaved.size()) + " is not a whole number of frames");
  }
  const size_t inFrames = interleaved.size() / static_cast<size_t>(channels);
  auto left = [&](size_t i) { return interleaved[i * channels]; };
  // For mono the offset is 0, so both sides read the same sample; for stereo it is 1.
  auto right = [&](size_t i) { return interleaved[i * channels + (channels - 1)]; };

  std::vector<float> out;
  if (sampleRate == kMixRate) {
    out.resize(inFrames * 2);
    for (size_t i = 0; i < inFrames; ++i) {
      out[2 * i] = left(i);
      out[2 * i + 1] = right(i);
    }
    return out;
  }
  if (inFrames == 0) return out;
  // The output covers the same time span: frame j sits at input position j * rate / kMixRate.
  const size_t outFrames = static_cast<size_t>(
      (static_cast<unsigned long long>(inFrames) * kMixRate + static_cast<unsigned>(sampleRate) - 1) / sampleRate);
  // The frame count is rounded up so the tail is kept: 100 frames at 48000 Hz make 91.875, hence
  // 92.
  out.resize(outFrames * 2);
  const double step = static_cast<double>(sampleRate) / kMixRate;
  for (size_t j = 0; j < outFrames; ++j) {
    const double pos = static_cast<double>(j) * step;
    const size_t i = static_cast<size_t>(pos);
    const float t = static_cast<float>(pos - static_cast<double>(i));
    // The last output frames can lie past the last input frame, where there is no right-hand
    // neighbour. In the 48000 Hz case frame 91 sits at about 99.05, so `i` and `k` are both 99 and
    // the last sample is held.
    const size_t k = std::min(i + 1, inFrames - 1);
    out[2 * j] = left(i) + (left(k) - left(i)) * t;
    out[2 * j + 1] = right(i) + (right(k) - right(i)) * t;
  }
  return out;
}

}  // namespace engine
