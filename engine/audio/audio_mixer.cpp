#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {

constexpr uint32_t kSlotBits = 8;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
// The low bits of an id hold slot + 1, so the highest slot must still fit after the addition.
static_assert(AudioMixer::kMaxVoices < static_cast<int>(kSlotMask));

// Adding 1 to the slot keeps every id different from 0. Slot 3 in generation 5 gives (5 << 8) | 4
// = 1284, which VoiceSlot takes apart again.
VoiceId MakeId(int slot, uint32_t generation) { return (generation << kSlotBits) | static_cast<uint32_t>(slot + 1); }

// NaN is tested first because std::clamp would pass it through, and one such gain would spoil the
// whole mix.
float CleanGain(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

AudioMixer& AudioMixer::Get() {
  Engine& engine = Engine::Current();
  if (AudioMixer* mixer = engine.FindSystem<AudioMixer>()) return *mixer;
  return engine.AddSystem<AudioMixer>();
}

// Unlike Get, this does not create a mixer, and it gives null when there is no current engine.
AudioMixer* AudioMixer::Find() { return Engine::HasCurrent() ? Engine::Current().FindSystem<AudioMixer>() : nullptr; }

AudioMixer::AudioMixer() { groups_.reserve(8); }

AudioMixer::~AudioMixer() { CloseDevice(); }

bool AudioMixer::OpenDevice() {
  // A background open is adopted first so that two devices are not opened; if it failed, the open
  // is tried again here.
  if (opener_.Pending()) TakeOpenedDevice();
  if (device_) return true;
  const auto start = std::chrono::steady_clock::now();
  // Opened paused, so the callback cannot move voices while AfterFrame may still be advancing them
  // on frame time.
  pendingDevice_ = AudioDevice::Open(&AudioMixer::DeviceCallback, this, pendingError_, /*start=*/false);
  openMilliseconds_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  opened_.store(true, std::memory_order_release);
  TakeOpenedDevice();
  return device_ != nullptr;
}

void AudioMixer::OpenDeviceInBackground() {
  if (device_ || opener_.Pending()) return;
  opened_.store(false, std::memory_order_relaxed);
  opener_.Start([this] {
    const auto start = std::chrono::steady_clock::now();
    pendingDevice_ = AudioDevice::Open(&AudioMixer::DeviceCallback, this, pendingError_, /*start=*/false);
    openMilliseconds_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (BackgroundJob::OwnThread()) AudioDevice::ReleaseThreadState();
    // This must stay the last write of the job: the release store publishes pendingDevice_,
    // pendingError_ and openMilliseconds_, which have no lock, to the thread that reads the flag
    // with acquire.
    opened_.store(true, std::memory_order_release);
  });
}

void AudioMixer::TakeOpenedDevice() {
  if (opener_.Pending()) opener_.Finish();
  // The exchange clears the flag as it reads it, so each result is taken once.
  if (!opened_.exchange(false, std::memory_order_acquire)) return;
  device_ = std::move(pendingDevice_);
  deviceError_ = std::move(pendingError_);
  pendingError_.clear();
  if (!device_) {
    Log("audio: " + deviceError_ + "; sounds will be silent");
    return;
  }
  deviceError_.clear();
  Log("audio: playing through the '" + device_->Driver() + "' driver");
  // From here the device's clock moves the voices; the silent one stops.
  advanceCarry_ = 0.0;
  device_->Start();
}

void AudioMixer::CloseDevice() {
  // An open under way is finished first, so its device is closed too and its thread is gone.
  if (opener_.Pending()) {
    opener_.Finish();
    // Clearing the flag along with the pending result keeps a later TakeOpenedDevice from adopting
    // an empty one.
    opened_.store(false, std::memory_order_relaxed);
    pendingDevice_.reset();
    pendingError_.clear();
  }
  // Destroying the device waits for a running callback, so nothing mixes once this returns.
  device_.reset();
  advanceCarry_ = 0.0;
}

std::string AudioMixer::DeviceDriver() const { return device_ ? device_->Driver() : std::string(); }

void AudioMixer::DeviceCallback(void* self, float* out, int frames) { static_cast<AudioMixer*>(self)->Mix(out, frames); }

// ---- groups

SoundGroup AudioMixer::CreateGroup(float volume, bool muted) {
  std::lock_guard lock(mutex_);
  Group g;
  g.volume = CleanGain(volume);
  g.muted = muted;
  g.inUse = true;
  // Released entries are reused before the table grows, so a group number kept after ReleaseGroup
  // may come to mean a newer group.
  for (size_t i = 0; i < groups_.size(); ++i) {
    if (!groups_[i].inUse) {
      groups_[i] = g;
      return static_cast<SoundGroup>(i);
    }
  }
  groups_.push_back(g);  // only the main thread reads the group table
  return static_cast<SoundGroup>(groups_.size() - 1);
}

// Callers hold mutex_. The negative test comes before the cast, which would turn -1 into a huge
// index.
void AudioMixer::CheckGroup(SoundGroup group, const char* operation) const {
  if (group < 0 || static_cast<size_t>(group) >= groups_.size() || !groups_[static_cast<size_t>(group)].inUse) {
    throw std::invalid_argument(std::string("AudioMixer::") + operation + ": no sound group " + std::to_string(group));
  }
}

void AudioMixer::SetGroup(SoundGroup group, float volume, bool muted) {
  std::lock_guard lock(mutex_);
  CheckGroup(group, "SetGroup");
  Group& g = groups_[static_cast<size_t>(group)];
  g.volume = CleanGain(volume);
  g.muted = muted;
  for (Voice& v : voices_) {
    if (v.state != VoiceState::Playing || v.group != group) continue;
    const float target = g.Gain() * v.scale;
    // Only a changed target starts a ramp, from whatever gain the voice has reached, so the volume
    // does not jump. Setting the same volume again leaves a running ramp alone.
    if (target != v.target) {
      v.target = target;
      v.rampLeft = kGainRampFrames;
    }
  }
}

void AudioMixer::StopGroup(SoundGroup group) {
  std::lock_guard lock(mutex_);
  CheckGroup(group, "StopGroup");
  for (int i = 0; i < kMaxVoices; ++i) {
    if (voices_[i].state != VoiceState::Free && voices_[i].group == group) StopLocked(i);
  }
}

void AudioMixer::ReleaseGroup(SoundGroup group) {
  std::lock_guard lock(mutex_);
  CheckGroup(group, "ReleaseGroup");
  for (int i = 0; i < kMaxVoices; ++i) {
    if (voices_[i].state != VoiceState::Free && voices_[i].group == group) StopLocked(i);
  }
  // The voices are stopped first; otherwise they would play on under a number that CreateGroup may
  // hand to another group.
  groups_[static_cast<size_t>(group)].inUse = false;
}

int AudioMixer::PlayingCount(SoundGroup group) const {
  std::lock_guard lock(mutex_);
  CheckGroup(group, "PlayingCount");
  int n = 0;
  for (const Voice& v : voices_) n += (v.state == VoiceState::Playing && v.group == group) ? 1 : 0;
  return n;
}

// ---- voices

VoiceId AudioMixer::Play(std::shared_ptr<const AudioClip> clip, SoundGroup group, float scale, bool loop) {
  if (!clip) throw std::invalid_argument("AudioMixer::Play: no clip");
  scale = CleanGain(scale);
  std::shared_ptr<const AudioClip> released;  // a clip whose last voice this play reuses goes after the lock
  std::lock_guard lock(mutex_);
  CheckGroup(group, "Play");
  int slot = -1;
  for (int i = 0; i < kMaxVoices && slot < 0; ++i) {
    if (voices_[i].state != VoiceState::Playing) slot = i;
  }
  if (slot < 0) {
    slot = 0;
    for (int i = 1; i < kMaxVoices; ++i) {
      if (voices_[i].sequence < voices_[slot].sequence) slot = i;
    }
    ++stolen_;
  }
  Voice& v = voices_[slot];
  released = std::move(clips_[slot]);
  clips_[slot] = clip;
  // A clip still being made holds its voice, silent and where it starts, until the frame it is ready.
  const bool ready = clip->Ready();
  if (!ready) clip->Hurry();
  v.samples = ready ? clip->Samples().data() : nullptr;
  v.frames = ready ? clip->FrameCount() : 0;
  v.position = 0;
  v.scale = scale;
  v.gain = v.target = groups_[static_cast<size_t>(group)].Gain() * scale;
  v.rampLeft = 0;
  v.loop = loop;
  v.group = group;
  v.generation = (v.generation + 1) & (0xFFFFFFFFu >> kSlotBits);
  if (v.generation == 0) v.generation = 1;
  v.sequence = nextSequence_++;
  v.state = v.frames > 0 || !ready ? VoiceState::Playing : VoiceState::Finished;

  const Group& g = groups_[static_cast<size_t>(group)];
  const float volume = g.volume * scale;  // what the play asked for, even when muted
  plays_.Add(clip->Name(), volume, g.muted, device_ != nullptr && !g.muted && volume > 0.0f, Time::Now(), Time::FrameCount());
  return MakeId(slot, v.generation);
}

// Needs mutex_ held. Id 0 gives slot -1 and is refused. Id 1284 finds slot 3 only while that slot
// is in generation 5; it still matches after the sound ends, so callers check the state as well.
int AudioMixer::VoiceSlot(VoiceId voice) const {
  const int slot = static_cast<int>(voice & kSlotMask) - 1;
  if (slot < 0 || slot >= kMaxVoices) return -1;
  return voices_[slot].generation == (voice >> kSlotBits) ? slot : -1;
}

void AudioMixer::StopLocked(int slot) {
  // The clip is kept until the next frame's clean-up, so no free happens while the callback waits.
  voices_[slot].state = VoiceState::Finished;
}

void AudioMixer::Stop(VoiceId voice) {
  std::lock_guard lock(mutex_);
  const int slot = VoiceSlot(voice);
  if (slot >= 0 && voices_[slot].state == VoiceState::Playing) StopLocked(slot);
}

bool AudioMixer::IsPlaying(VoiceId voice) const {
  std::lock_guard lock(mutex_);
  const int slot = VoiceSlot(voice);
  return slot >= 0 && voices_[slot].state == VoiceState::Playing;
}

int AudioMixer::PlayingCount() const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const Voice& v : voices_) n += v.state == VoiceState::Playing ? 1 : 0;
  return n;
}

// ---- mixing

void AudioMixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  std::lock_guard lock(mutex_);
  MixLocked(out, frames);
}

void AudioMixer::Advance(int frames) {
  if (frames <= 0) return;
  std::lock_guard lock(mutex_);
  MixLocked(nullptr, frames);
}

void AudioMixer::MixRun(Voice& v, float* out, size_t n) {
  const size_t ramp = std::min(n, static_cast<size_t>(v.rampLeft));
  // During a ramp the gain moves linearly to the target, a step a frame; then it holds.
  const float step = v.rampLeft > 0 ? (v.target - v.gain) / static_cast<float>(v.rampLeft) : 0.0f;
  if (out) {
    const float* src = v.samples + v.position * kMixChannels;
    for (size_t i = 0; i < ramp; ++i) {
      const float gain = v.gain + step * static_cast<float>(i + 1);
      out[2 * i] += src[2 * i] * gain;
      out[2 * i + 1] += src[2 * i + 1] * gain;
    }
    const float gain = v.target;  // frames past `ramp` exist only when the ramp is over
    for (size_t i = ramp; i < n; ++i) {
      out[2 * i] += src[2 * i] * gain;
      out[2 * i + 1] += src[2 * i + 1] * gain;
    }
  }
  if (ramp == static_cast<size_t>(v.rampLeft)) {
    v.gain = v.target;
    v.rampLeft = 0;
  } else {
    v.gain += step * static_cast<float>(ramp);
    v.rampLeft -= static_cast<int>(ramp);
  }
  v.position += n;
}

void AudioMixer::MixLocked(float* out, int frames) {
  const size_t count = static_cast<size_t>(frames);
  if (out) std::memset(out, 0, count * kMixChannels * sizeof(float));
  for (Voice& v : voices_) {
    if (v.state != VoiceState::Playing || !v.samples) continue;
    // A looping voice is mixed in runs, one to the clip's end at a time.
    for (size_t done = 0; done < count && v.state == VoiceState::Playing;) {
      float* dst = out ? out + done * kMixChannels : nullptr;
      const size_t n = std::min(count - done, v.frames - v.position);
      MixRun(v, dst, n);
      done += n;
      if (v.position < v.frames) continue;
      if (v.loop) {
        v.position = 0;
      } else {
        v.state = VoiceState::Finished;
      }
    }
  }
  if (out) {
    for (size_t i = 0; i < count * kMixChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  }
  mixedFrames_.fetch_add(count, std::memory_order_relaxed);
}

void AudioMixer::AfterFrame(float /*delta*/) {
  if (opener_.Pending() && opened_.load(std::memory_order_acquire)) TakeOpenedDevice();
  if (!device_) {
    // Sound runs on real time: slow motion does not stretch it.
    advanceCarry_ += static_cast<double>(Time::UnscaledDeltaTime()) * kMixRate;
    const double whole = std::floor(advanceCarry_);
    advanceCarry_ -= whole;
    Advance(static_cast<int>(whole));
  }
  std::array<std::shared_ptr<const AudioClip>, kMaxVoices> finished;
  {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < kMaxVoices; ++i) {
      Voice& v = voices_[i];
      if (v.state == VoiceState::Playing && !v.samples && clips_[i]->Ready()) {
        v.samples = clips_[i]->Samples().data();
        v.frames = clips_[i]->FrameCount();
        if (v.frames == 0) v.state = VoiceState::Finished;
      }
      if (v.state != VoiceState::Finished) continue;
      v.state = VoiceState::Free;
      v.samples = nullptr;
      finished[i] = std::move(clips_[i]);
    }
  }
  // `finished` goes here, outside the lock: the last reference to a clip frees its samples.
}

}  // namespace engine
