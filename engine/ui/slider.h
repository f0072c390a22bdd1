#pragma once
// Slider: a value from 0 to 1 shown as a fill: the fill widget's right anchor follows the value, so
// it covers that share of its parent. It is for display; it takes no presses.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class RectTransform;

class Slider final : public Component {
 public:
  float value = 0.0f;
  Ref<RectTransform> fillRect;

  float Value() const { return value; }
  // Clamped to 0..1 (NaN counts as 0); the fill follows at once.
  void SetValue(float v);
  // Puts the fill's anchors where the value says (the canvas does this before each layout).
  void ApplyFill();

  void OnCreate() override { SetValue(value); }
};

}  // namespace engine
