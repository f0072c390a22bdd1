#pragma once
// WaterSplash: a splash of spray and its sound where the diver goes through the water surface, down
// as he dives in and up as he comes out. It watches the diver's height against the surface's; a
// jump of the diver (a reset that puts him back on the start) makes no splash.

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/data/asset.h"

namespace engine {
class ParticleSystem;
class Transform;
}

class WaterSplash final : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> spray;  // moved to the crossing and emitted there
  engine::Ref<engine::Transform> surface;     // the water surface; its height is the water line
  engine::Asset<engine::AudioClip> sound;
  int sprayCount = 40;
  float maxStep = 2.0f;  // world units a frame: a longer move is a placement, not a swim

  void OnCreate() override;
  void OnFrame() override;

  int SplashCount() const { return _splashes; }

 private:
  bool _known = false;
  bool _under = false;
  engine::Vec3 _last{0.0f};
  int _splashes = 0;
};
