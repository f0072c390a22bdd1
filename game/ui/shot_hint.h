#pragma once
// ShotHint: "TAP TO SHOOT" and a pointing hand beside the shoot button, for a player who has not yet
// hit anything. It shows in the first levels (by the level counter, up to lastLevel) on the frames
// the shoot button is up and a catchable is in line, so a tap then would hit; after the first hit
// of the session it never shows again.
//
// Hierarchy: `hint` is the object shown and hidden (the label and the hand); `hand` bobs toward the
// button while it shows.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

class ShotHint : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> hint;
  engine::Ref<engine::RectTransform> hand;
  int32_t lastLevel = 2;      // the last level counter that shows it
  float bobDistance = 14.0f;  // canvas units the hand moves toward the button and back
  float bobRate = 5.0f;       // radians a real second

  // Whether the hint shows: the counter's level teaches, nothing was hit yet, the gun could shoot
  // and a catchable is in line.
  static bool Shows(int32_t levelCounter, int32_t lastLevel, bool hitBefore, bool canShoot, bool catchableInLine);

  void OnFirstFrame() override;
  void OnFrame() override;

  bool Showing() const { return _showing; }
  bool HitBefore() const { return _hit; }

 private:
  void Show(bool show);

  bool _showing = false;
  bool _hit = false;
  engine::Vec2 _handHome{0.0f};
};
