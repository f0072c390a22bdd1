#pragma once
// MusicPlayer: one calm loop in the menu and another while a level runs, on a looping source of its
// own that ducks under the game's effects. The settings' mute toggle silences it at once, as it
// does the effects, and is saved with the rest of the settings.

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/data/asset.h"

namespace engine {
class AudioSource;
}

class MusicPlayer final : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> source;  // looping, ducked under the effects' source
  engine::Asset<engine::AudioClip> menuMusic;
  engine::Asset<engine::AudioClip> levelMusic;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnLateFrame() override;
  void OnDestroy() override;

  // The loop playing now, or null.
  const engine::AudioClip* Playing() const;

 private:
  void PlayLoop(const engine::Asset<engine::AudioClip>& clip);
  void FollowMute();
  const engine::AudioClip* _playing = nullptr;
  int _muteListener = 0;
};
