#pragma once
// LevelEndLight: the level-end shot's lighting. The diver turns to the level-end camera to dance or
// to fail, which usually puts the sun at his back and leaves the side the player sees in shadow, and
// the sea's haze begins a couple of units from the lens. While its object is active (the camera is
// on), the sun comes from over the camera's shoulder and the water clears out to past the diver;
// on the way off, each setting goes back to what it was unless something (the next level's look)
// has set it since.

#include "engine/core/component.h"
#include "engine/core/math.h"

class LevelEndLight final : public engine::Component {
 public:
  // Designer-set.
  engine::Vec3 sunDirection{-0.6f, -1.0f, 0.25f};  // the way the light travels while the shot is on
  float waterFogStart = 8.0f;                      // the water's haze starts no nearer than this
  float waterFogEnd = 60.0f;                       // and is whole no nearer than this

  void OnEnable() override;
  void OnDisable() override;

  bool Lighting() const { return _on; }

 private:
  bool _on = false;
  engine::Vec3 _sunBefore{0.0f}, _sunSet{0.0f};
  float _fogStartBefore = 0.0f, _fogEndBefore = 0.0f, _fogStartSet = 0.0f, _fogEndSet = 0.0f;
};
