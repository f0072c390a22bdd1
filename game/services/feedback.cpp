/*
 * Forwards sound cues to one replaceable player and sends haptic pulses if the saved setting
 * allows them.
 */
#include "game/services/feedback.h"

#include <utility>

#include "game/flow/game_manager.h"

namespace game {
namespace {
std::function<void(SoundCue)>& CuePlayer() {
  // Built at the first call, so a player can be installed whatever the order of static
  // initialisation.
  static std::function<void(SoundCue)> player;
  return player;
}
}  // namespace

void PlaySoundCue(SoundCue cue) {
  if (const auto& player = CuePlayer()) player(cue);
}

void SetSoundCuePlayer(std::function<void(SoundCue)> player) { CuePlayer() = std::move(player); }

bool HapticsOn() {
  const GameManager* gm = GameManager::instance.Get();
  return !gm || !gm->saveData || gm->saveData->haptic;
}

void PlayHaptic(engine::HapticPulse pulse) {
  if (HapticsOn()) engine::Haptics::Get().Pulse(pulse);
}

}  // namespace game
