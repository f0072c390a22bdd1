#pragma once
// AudioMixer: the engine's sound service. It mixes up to kMaxVoices playing clips into the SDL audio
// device, or, with no device (headless runs, tests, a machine without sound), advances them in real
// time without output so that plays are still counted and finish when they would have.
//
// Voices belong to groups; an AudioSource is one group, whose volume and mute apply to every voice in
// it at once (over a 3 ms ramp, so a change never clicks; a new voice starts at its gain).
//
// The main thread and the audio callback share the voice table under one mutex: the main thread
// holds it for a few stores, the callback for one buffer. The callback never allocates, never frees
// and never touches the groups.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/play_log.h"
#include "engine/core/background_job.h"
#include "engine/core/engine.h"

namespace engine {

class AudioDevice;

// A playing sound: slot and generation, 0 for none. Stale handles are harmless.
using VoiceId = uint32_t;
// A set of voices sharing volume and mute (one per AudioSource); -1 for none.
using SoundGroup = int;

class AudioMixer final : public EngineSystem {
 public:
  static constexpr int kMaxVoices = 32;
  static constexpr int kGainRampFrames = 128;  // ~3 ms at 44.1 kHz

  // The current engine's mixer, added without a device on first use.
  static AudioMixer& Get();
  // The current engine's mixer if it has one; null otherwise (also with no engine).
  static AudioMixer* Find();

  AudioMixer();
  ~AudioMixer() override;

  // Device: the real output. Without one the mixer works the same, silently.
  // Opens SDL's default output; false when none opens (the reason is logged and kept). Finishes a
  // background open first when one is under way.
  bool OpenDevice();
  // Opens it on a thread of its own, so that a slow sound system (or waiting for one that is not there)
  // never holds up a frame: the mixer goes on silently, as without a device, and takes the device at
  // the first frame after it opened. Nothing else of SDL may be initialised meanwhile on another thread.
  void OpenDeviceInBackground();
  bool DeviceOpening() const { return opener_.Pending(); }
  // Milliseconds the last open took (background or not); 0 before one finished.
  double DeviceOpenMilliseconds() const { return openMilliseconds_.load(std::memory_order_relaxed); }
  void CloseDevice();
  bool HasDevice() const { return device_ != nullptr; }
  // The SDL driver in use ("pulseaudio", "alsa", "dummy", "disk"), empty without a device.
  std::string DeviceDriver() const;
  const std::string& LastDeviceError() const { return deviceError_; }

  // Groups.
  SoundGroup CreateGroup(float volume, bool muted);
  // Volume (clamped to 0..1; not-a-number counts as 0) and mute, taking effect on sounding voices now.
  void SetGroup(SoundGroup group, float volume, bool muted);
  void StopGroup(SoundGroup group);
  // Stops the group's voices and frees the group for reuse.
  void ReleaseGroup(SoundGroup group);
  int PlayingCount(SoundGroup group) const;

  // Voices. Play starts the clip from its beginning in the group, scaled by `scale` (0..1) on top of
  // the group's volume, and records it; a looping voice starts again from the beginning at its end
  // and sounds until stopped. When every voice is busy the oldest one is cut for it.
  VoiceId Play(std::shared_ptr<const AudioClip> clip, SoundGroup group, float scale = 1.0f, bool loop = false);
  void Stop(VoiceId voice);
  bool IsPlaying(VoiceId voice) const;
  int PlayingCount() const;
  uint64_t StolenVoiceCount() const { return stolen_; }

  // Record of plays (every play, audible or not).
  const PlayLog& Plays() const { return plays_; }
  void ClearPlays() { plays_.Clear(); }

  // Mixing. Mix fills `frames` interleaved stereo frames (clipped to -1..1) and advances the voices;
  // the device callback calls it, and so may a test on a mixer without a device. Advance does the
  // same without output.
  void Mix(float* out, int frames);
  void Advance(int frames);
  // Frames mixed or advanced since the mixer was made.
  uint64_t MixedFrames() const { return mixedFrames_.load(std::memory_order_relaxed); }

  // Frame: frees finished voices' clips; without a device, advances the voices by the real frame time.
  void AfterFrame(float delta) override;

 private:
  enum class VoiceState : uint8_t { Free, Playing, Finished };
  struct Voice {
    const float* samples = nullptr;
    size_t frames = 0;
    size_t position = 0;
    float scale = 1.0f;   // the play's own scale
    float gain = 1.0f;    // as mixed now: group gain x scale
    float target = 1.0f;  // where a change is ramping to
    int rampLeft = 0;
    bool loop = false;
    SoundGroup group = -1;
    uint32_t generation = 0;
    uint64_t sequence = 0;
    VoiceState state = VoiceState::Free;
  };
  struct Group {
    float volume = 1.0f;
    bool muted = false;
    bool inUse = false;
    float Gain() const { return muted ? 0.0f : volume; }
  };

  static void DeviceCallback(void* self, float* out, int frames);
  // Joins the background opener and takes what it opened (main thread).
  void TakeOpenedDevice();
  void MixLocked(float* out, int frames);  // with the lock held; out may be null
  // Mixes n frames of one voice from where it is (all within the clip) into out (may be null).
  static void MixRun(Voice& v, float* out, size_t n);
  int VoiceSlot(VoiceId voice) const;   // -1 when stale; lock held
  void CheckGroup(SoundGroup group, const char* operation) const;
  void StopLocked(int slot);

  mutable std::mutex mutex_;
  std::array<Voice, kMaxVoices> voices_{};
  std::vector<Group> groups_;
  uint64_t nextSequence_ = 1;
  // Keeps each playing clip alive; touched by the main thread only (under the lock), never the callback.
  std::array<std::shared_ptr<const AudioClip>, kMaxVoices> clips_{};

  std::unique_ptr<AudioDevice> device_;
  std::string deviceError_;
  // The background open: the opener writes the pending device and error, then sets `opened_`.
  BackgroundJob opener_;
  std::atomic<bool> opened_{false};
  std::unique_ptr<AudioDevice> pendingDevice_;
  std::string pendingError_;
  std::atomic<double> openMilliseconds_{0.0};
  double advanceCarry_ = 0.0;  // fractional frames of headless time
  std::atomic<uint64_t> mixedFrames_{0};
  uint64_t stolen_ = 0;
  PlayLog plays_;
};

}  // namespace engine
