#pragma once
// ShootButtonLook: the shoot button looks pressable only when a press would fire (the level runs,
// shooting is allowed and the harpoon is home), and dimmed otherwise. It tints the button's own
// graphics, which keep their designed colours for the ready look; presses are untouched.

#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Graphic;
}

class ShootButtonLook final : public engine::Component {
 public:
  engine::Color dimTint{0.55f, 0.55f, 0.6f, 0.5f};  // multiplies every colour while no shot is possible

  void OnCreate() override;
  void OnFrame() override;

  bool Ready() const { return _ready; }

 private:
  void Show(bool ready);
  struct Part {
    engine::Ref<engine::Graphic> graphic;
    engine::Color color;
  };
  std::vector<Part> _parts;  // the button's graphics and their designed colours
  bool _ready = true;
};
