#pragma once
// Small widget motions: a constant turn, and a grow from nothing each time the widget is shown.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace Keltrona::UI {

// Turns its object by rotateVector degrees per second about its own axes.
class UIRotateMotor : public engine::Component {
 public:
  engine::Vec3 rotateVector{0.0f};
  void OnFrame() override;
};

// Starts from zero size each time it is shown and closes 5 x frame time of the gap to full size
// every frame.
class UIScaleMotor : public engine::Component {
 public:
  static constexpr float kGrow = 5.0f;
  void OnEnable() override;
  void OnFrame() override;
};

// The screen-space position helper: always the zero position.
class UIPositionModifier {
 public:
  static engine::Vec3 GetWorldPosition() { return engine::Vec3(0.0f); }
};

}  // namespace Keltrona::UI
