/*
 * Plays one-shot clips through a single shared source and sends haptic pulses when the settings
 * toggle allows them. OnCreate has to find the source first, because the play and mute methods use
 * it without a check. The pulses are static and need no AudioManager object.
 */
#include "game/services/audio_manager.h"

#include <stdexcept>

#include "engine/core/scene_object.h"
#include "engine/data/registry.h"
#include "engine/platform/haptics.h"
#include "engine/ui/toggle.h"
#include "game/flow/execution_order.h"
#include "game/services/trace.h"
#include "game/ui/ui_manager.h"

KELTRONA_REGISTER_COMPONENT(AudioManager, ExecutionOrder::kManagers) {
  type.Field("weaponShot", &AudioManager::weaponShot);
  type.Field("weaponHit", &AudioManager::weaponHit);
  type.Field("collected", &AudioManager::collected);
  type.Operation("Play_WeaponShotSound", &AudioManager::Play_WeaponShotSound);
  type.Operation("Play_WeaponHitSound", &AudioManager::Play_WeaponHitSound);
  type.Operation("Play_CollectSound", &AudioManager::Play_CollectSound);
}

void AudioManager::OnCreate() {
  Singleton::OnCreate();
  _audioSource = GetComponent<engine::AudioSource>();
  // Fails at creation with the object's path, not later at the first sound.
  if (!_audioSource) throw std::runtime_error(Owner().Path() + ": AudioManager needs an AudioSource on its own object");
}

void AudioManager::PlayAt(const engine::Asset<engine::AudioClip>& clip, float volume) {
  engine::AudioSource& source = *_audioSource;
  // The volume stays on the source after a play, so every sound sets its own: a shot after a
  // collect must go from 0.4 back to 1.0.
  source.SetVolume(volume);
  source.PlayOneShot(clip);
}

void AudioManager::Play_WeaponShotSound() { PlayAt(weaponShot, 1.0f); }
void AudioManager::Play_WeaponHitSound() { PlayAt(weaponHit, 1.0f); }
void AudioManager::Play_CollectSound() { PlayAt(collected, 0.4f); }
void AudioManager::MuteAll(bool value) { _audioSource->SetMute(value); }

namespace {

void Pulse(engine::HapticPulse pulse) {
  UIManager* ui = UIManager::instance.Get();
  const engine::Toggle* toggle = ui ? ui->hapticToggle.Get() : nullptr;
  // A missing screen manager or toggle counts as off, so no pulse is made and none is traced.
  if (!toggle || !toggle->IsOn()) return;
  engine::Haptics::Get().Pulse(pulse);
  if (game::Trace::On()) game::Trace::Event("haptic", {{"pulse", engine::HapticPulseName(pulse)}});
}

}  // namespace

void AudioManager::LightImpact() { Pulse(engine::HapticPulse::Light); }
void AudioManager::MediumImpact() { Pulse(engine::HapticPulse::Medium); }
