#pragma once
// AudioManager: the game's three sound effects, all through the one sound source on the manager's
// object, and the two haptic pulses. The settings toggles of the screen manager decide: the mute
// toggle mutes the source (plays still happen, silently), the haptic toggle allows the pulses.

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/data/asset.h"
#include "game/flow/singleton.h"

class AudioManager : public Singleton<AudioManager> {
 public:
  // Designer-set clips.
  engine::Asset<engine::AudioClip> weaponShot;  // the harpoon shot
  engine::Asset<engine::AudioClip> weaponHit;   // the harpoon hitting a fish or gem
  engine::Asset<engine::AudioClip> collected;   // an item dropping into the basket or jumping out

  void OnCreate() override;

  // Each sets the source's volume, then plays its clip once over whatever is sounding.
  void Play_WeaponShotSound();
  void Play_WeaponHitSound();
  void Play_CollectSound();
  void MuteAll(bool value);

  // The pulses: made only while the haptic toggle of the screen manager is on.
  static void LightImpact();   // an item put into the basket
  static void MediumImpact();  // the harpoon hitting a catchable

  engine::AudioSource* Source() const { return _audioSource.Get(); }

 private:
  void PlayAt(const engine::Asset<engine::AudioClip>& clip, float volume);
  engine::Ref<engine::AudioSource> _audioSource;
};
