#pragma once
// Harpoon: the tip the diver fires on its rope. While it flies out it casts a ray along itself each
// frame, from where its short ray started at the last check to where it ends now, so a slow frame
// that moves the harpoon several units skips nothing in between: a catchable it meets is caught, an
// obstacle makes the diver haul the rope back.

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

class Harpoon final : public engine::Component {
 public:
  // The ray starts this far behind the harpoon and reaches this far in all.
  static constexpr float kBehind = 0.8f;
  static constexpr float kRayLength = 1.1f;

  // The current shot has struck something; later hits are ignored until the rope is back.
  bool isHit = false;

  void OnEnable() override;
  void OnFirstFrame() override;

  // A new shot: the next hit test sweeps from where the harpoon is then, not from the last shot.
  void BeginShot();

  // For the game's presentation (game/feedback): raised after a catchable was struck and told so.
  engine::EventList OnCatchHit;

  // One hit test, swept from the previous check of this shot to where the harpoon is now.
  void CheckHarpoonHit();

 private:
  // The hit-check point: the first child, ahead of the harpoon along its forward axis.
  engine::Ref<engine::Transform> _hitCheck;
  // Where the short ray started at the previous check of this shot, if there was one.
  engine::Vec3 _lastOrigin{0.0f};
  bool _hasLastOrigin = false;
};
