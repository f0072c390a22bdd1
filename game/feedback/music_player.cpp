#include "game/feedback/music_player.h"

#include <stdexcept>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/data/registry.h"
#include "engine/ui/toggle.h"
#include "game/flow/game_manager.h"
#include "game/ui/ui_manager.h"

KELTRONA_REGISTER_COMPONENT(MusicPlayer, 0) {
  type.Field("source", &MusicPlayer::source);
  type.Field("menuMusic", &MusicPlayer::menuMusic);
  type.Field("levelMusic", &MusicPlayer::levelMusic);
}

void MusicPlayer::OnCreate() {
  if (!source) throw std::runtime_error(Owner().Path() + ": MusicPlayer needs its source (an AudioSource)");
  if (!menuMusic || !levelMusic) throw std::runtime_error(Owner().Path() + ": MusicPlayer needs menuMusic and levelMusic");
  source->loop = true;
}

void MusicPlayer::OnFirstFrame() {
  GameManager& gm = *GameManager::instance;
  gm.OnLevelStart.Append(this, [this] { PlayLoop(levelMusic); });
  gm.OnBetweenLevels.Append(this, [this] { PlayLoop(menuMusic); });
  if (UIManager* ui = UIManager::instance.Get(); ui && ui->muteToggle) {
    _muteListener = ui->muteToggle->AddListener([this](bool) { FollowMute(); });
  }
  FollowMute();
  PlayLoop(menuMusic);
}

void MusicPlayer::OnDestroy() {
  UIManager* ui = UIManager::instance.Get();
  if (_muteListener && ui && ui->muteToggle) ui->muteToggle->RemoveListener(_muteListener);
  _muteListener = 0;
}

void MusicPlayer::FollowMute() {
  const UIManager* ui = UIManager::instance.Get();
  const engine::Toggle* toggle = ui ? ui->muteToggle.Get() : nullptr;
  if (toggle && source->Mute() != toggle->IsOn()) source->SetMute(toggle->IsOn());
}

// The toggle may be set from the save after this player's first frame: the source follows it here
// too, so no order of the first-frame hooks lets the music miss it.
void MusicPlayer::OnLateFrame() { FollowMute(); }

void MusicPlayer::PlayLoop(const engine::Asset<engine::AudioClip>& clip) {
  if (_playing == clip.Get() && source->IsPlaying()) return;
  source->clip = clip;
  source->Play();
  _playing = clip.Get();
}

const engine::AudioClip* MusicPlayer::Playing() const { return source && source->IsPlaying() ? _playing : nullptr; }
