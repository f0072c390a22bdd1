#pragma once
// AudioSource: a sound emitter on a scene object. Its volume and mute apply at once to every sound
// it is playing; PlayOneShot starts a clip that may overlap the others and is never cut by a later
// play. All sounds go through the engine's AudioMixer (silent, but counted, without a device).
//
// A source can duck under another (music under effects): while that one is sounding, this one's
// volume is scaled down to duckVolume, and back up when it falls quiet, each over duckSeconds of
// real time.

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/data/asset.h"

namespace engine {

class AudioSource : public Component {
 public:
  // Designer fields. Set them through SetVolume and SetMute for an immediate effect; a direct write
  // is picked up by the next play or at the end of the frame.
  float volume = 1.0f;       // 0..1 (clamped)
  bool mute = false;
  Asset<AudioClip> clip;     // what Play plays
  bool loop = false;         // Play's clip starts again at its end until stopped
  Ref<AudioSource> duckUnder;  // none: never ducked
  float duckVolume = 0.4f;     // the share of the volume kept while ducked
  float duckSeconds = 0.15f;   // real seconds to go down or back up

  void SetVolume(float value);
  float Volume() const { return volume; }
  void SetMute(bool value);
  bool Mute() const { return mute; }
  // The ducking share applied now (1 when not ducked).
  float DuckLevel() const { return duck_; }

  // Plays a clip once at this source's volume times volumeScale. An empty clip, or a source that is
  // disabled or inactive, plays nothing and logs why.
  void PlayOneShot(const Asset<AudioClip>& sound, float volumeScale = 1.0f);
  // Plays `clip`, restarting it if this source's previous Play is still sounding.
  void Play();
  // Stops every sound of this source.
  void Stop();
  bool IsPlaying() const;
  int PlayingCount() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnLateFrame() override;

 private:
  // Pushes volume and mute to the mixer when they differ from what it has.
  void Apply();
  bool CanPlay(const Asset<AudioClip>& sound, const char* operation) const;

  SoundGroup group_ = -1;
  float appliedVolume_ = 1.0f;
  bool appliedMute_ = false;
  VoiceId mainVoice_ = 0;  // the voice of the last Play
  float duck_ = 1.0f;
};

}  // namespace engine
