#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/registry.h"

namespace engine {

KELTRONA_REGISTER_COMPONENT(AudioSource, 0) {
  type.Field("volume", &AudioSource::volume);
  type.Field("mute", &AudioSource::mute);
  type.Field("clip", &AudioSource::clip);
  type.Field("loop", &AudioSource::loop);
  type.Field("duckUnder", &AudioSource::duckUnder);
  type.Field("duckVolume", &AudioSource::duckVolume);
  type.Field("duckSeconds", &AudioSource::duckSeconds);
  type.Operation("Play", &AudioSource::Play);
  type.Operation("Stop", &AudioSource::Stop);
}

namespace {
// Not-a-number has to be caught first: clamp would let it through, and it would then never equal
// the applied value.
float ClampVolume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void AudioSource::OnEnable() {
  volume = ClampVolume(volume);
  appliedVolume_ = volume * duck_;
  appliedMute_ = mute;
  group_ = AudioMixer::Get().CreateGroup(appliedVolume_, mute);
}

void AudioSource::OnDisable() {
  // Sounds of a disabled source stop with it.
  if (group_ < 0) return;
  // Find rather than Get, which would add a mixer just to release a group in it.
  if (AudioMixer* mixer = AudioMixer::Find()) mixer->ReleaseGroup(group_);
  group_ = -1;
  mainVoice_ = 0;
}

void AudioSource::OnLateFrame() {
  if (const AudioSource* over = duckUnder.Get()) {
    const float target = over->IsPlaying() ? ClampVolume(duckVolume) : 1.0f;
    const float step = duckSeconds > 0.0f ? Time::UnscaledDeltaTime() / duckSeconds : 1.0f;
    duck_ = duck_ < target ? std::min(target, duck_ + step) : std::max(target, duck_ - step);
  } else {
    duck_ = 1.0f;
  }
  Apply();
}

void AudioSource::Apply() {
  volume = ClampVolume(volume);  // the field reads back what is heard
  const float heard = volume * duck_;
  if (group_ < 0 || (heard == appliedVolume_ && mute == appliedMute_)) return;
  appliedVolume_ = heard;
  appliedMute_ = mute;
  AudioMixer::Get().SetGroup(group_, heard, mute);
}

void AudioSource::SetVolume(float value) {
  volume = value;
  Apply();
}

void AudioSource::SetMute(bool value) {
  mute = value;
  Apply();
}

bool AudioSource::CanPlay(const Asset<AudioClip>& sound, const char* operation) const {
  if (!sound) {
    Log("AudioSource " + Owner().Path() + ": " + operation + " with no clip; nothing played");
    return false;
  }
  if (group_ < 0) {
    Log("AudioSource " + Owner().Path() + ": " + operation + " of '" + sound.Name() +
        "' on a disabled or inactive source; nothing played");
    return false;
  }
  return true;
}

void AudioSource::PlayOneShot(const Asset<AudioClip>& sound, float volumeScale) {
  if (!CanPlay(sound, "PlayOneShot")) return;
  // A new voice starts at the group's gain, so directly written fields must arrive before it.
  Apply();
  // The handle's record owns the clip; the aliasing pointer keeps it alive while the voice plays.
  AudioMixer::Get().Play(std::shared_ptr<const AudioClip>(sound.Record(), sound.Get()), group_, volumeScale);
}

void AudioSource::Play() {
  if (!CanPlay(clip, "Play")) return;
  Apply();
  AudioMixer& mixer = AudioMixer::Get();
  mixer.Stop(mainVoice_);
  mainVoice_ = mixer.Play(std::shared_ptr<const AudioClip>(clip.Record(), clip.Get()), group_, 1.0f, loop);
}

void AudioSource::Stop() {
  if (group_ < 0) return;
  AudioMixer::Get().StopGroup(group_);
  mainVoice_ = 0;
}

bool AudioSource::IsPlaying() const { return PlayingCount() > 0; }

int AudioSource::PlayingCount() const {
  if (group_ < 0) return 0;
  const AudioMixer* mixer = AudioMixer::Find();
  return mixer ? mixer->PlayingCount(group_) : 0;
}

}  // namespace engine
