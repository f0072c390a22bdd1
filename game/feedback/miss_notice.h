#pragma once
// MissNotice: a "MISS" that punches in, drifts up and fades when the rope comes back with nothing, with a
// dull sound through the game's sound source (so the mute toggle silences it). Once per empty
// return: it listens to the diver's OnEmptyReturn.

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/data/asset.h"

namespace engine {
class Text;
}

class MissNotice final : public engine::Component {
 public:
  engine::Ref<engine::Text> label;  // shown while the notice lasts, hidden otherwise
  engine::Asset<engine::AudioClip> sound;
  float seconds = 0.8f;             // real time on screen
  float rise = 60.0f;               // canvas units it drifts up
  float pop = 1.25f;                // how far past full size it punches out as it appears

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  int ShownCount() const { return _shown; }
  bool Showing() const { return _left > 0.0f; }
  // The label's scale at share u (0..1) of the notice: out from half size past `peak`, back to 1.
  static float PopScale(float u, float peak);

 private:
  void OnMiss();
  engine::Vec2 _restPosition{0.0f};
  float _shadowAlpha = 0.0f;
  float _left = 0.0f;
  int _shown = 0;
};
