#pragma once
// AimReticle: a ring where the aim ends, drawn while the aim line is shown. It sits on the first
// catchable a shot would strike, in the on-target colour, or else where the aim line meets the sea
// floor, no farther than restDistance from the muzzle, in the idle colour; with nothing on the line
// within the harpoon's reach (a shot into the sky) it sits at the line's far end. The test is the
// autoplay bot's own (CatchableInLine), made in the frame hook after the diver's like the bot's and
// the aim line's, so the ring turns exactly when the bot would shoot.

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class LineRenderer;
}

class AimReticle final : public engine::Component {
 public:
  engine::Ref<engine::LineRenderer> ring;  // a line on the reticle's object, drawn as a closed circle
  float radius = 0.35f;                    // world units
  float restDistance = 6.0f;               // world units from the muzzle when nothing is in line
  float lift = 0.6f;                       // world units toward the camera, so a fish does not hide it
  int segments = 24;
  engine::Color idleColor{1.0f, 0.92f, 0.3f, 0.95f};
  engine::Color onTargetColor{0.25f, 1.0f, 0.45f, 1.0f};

  void OnCreate() override;
  void OnFrame() override;

  // Whether the ring was drawn in this frame, and whether on a catchable.
  bool Shown() const { return _shown; }
  bool OnTarget() const { return _onTarget; }

 private:
  void Hide();
  bool _shown = false;
  bool _onTarget = false;
};
