#pragma once
// The shot's feedback as the diver and the catchables ask for it: the three sound cues and the haptic
// pulses under the player's haptics setting. The sound manager plays the cues once it is in the game
// scene (it installs itself with SetSoundCuePlayer); until one is installed a cue plays nothing.

#include <functional>

#include "engine/platform/haptics.h"

namespace game {

enum class SoundCue { WeaponShot, WeaponHit, Collect };

// Plays a cue through the installed player, if any.
void PlaySoundCue(SoundCue cue);
// Installs (or, with an empty function, removes) what plays the cues.
void SetSoundCuePlayer(std::function<void(SoundCue)> player);

// Whether the player has haptics on: the progress record's setting (on at first start, and when
// there is no game manager).
bool HapticsOn();
// Fires one pulse when haptics are on.
void PlayHaptic(engine::HapticPulse pulse);

}  // namespace game
