#pragma once
// SoundCues: the small sounds of the screens, through the game's sound source (so the mute toggle
// silences them): a click for every button or toggle pressed (but the shoot button, which has its
// shot), a jingle for a won level and a sigh for a lost one, a tick as the money counts up, and a
// chime when the unlock screen reveals a hat.

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/data/asset.h"

namespace engine {
class AudioClip;
class SceneObject;
}

class SoundCues final : public engine::Component {
 public:
  engine::Asset<engine::AudioClip> click;
  engine::Asset<engine::AudioClip> levelWon;
  engine::Asset<engine::AudioClip> levelLost;
  engine::Asset<engine::AudioClip> moneyTick;
  engine::Asset<engine::AudioClip> hatRevealed;
  engine::Ref<engine::SceneObject> quietButton;  // pressed without a click: the shoot button
  float tickSeconds = 0.07f;                     // real time between two ticks at the most

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void Play(const engine::Asset<engine::AudioClip>& clip, float volume);
  int _clickObserver = 0;
  std::string _money;        // the money counter's text last frame
  float _sinceTick = 1.0f;
  bool _hatShown = false;
};
