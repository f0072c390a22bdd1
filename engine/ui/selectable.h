#pragma once
// Selectable: the base of widgets that take presses (Button, Toggle). The event system gives a press
// to the selectable under the topmost raycast target; a press that is released off the widget does
// not click. Its tint darkens the widget and everything under it while pressed, and fades it while
// it is not interactable.

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {

class Selectable : public Component {
 public:
  bool interactable = true;
  Color pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledTint{0.8f, 0.8f, 0.8f, 0.55f};

  bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
  void SetInteractable(bool value) { interactable = value; }

  // The event system's side.
  bool IsPressed() const { return pressed_; }
  void SetPressed(bool pressed, bool over) {
    pressed_ = pressed;
    over_ = over;
  }
  // Runs the widget's action; the event system calls it for a press released over the widget.
  virtual void Click() = 0;

  Color Tint() const;

  void OnDisable() override { pressed_ = over_ = false; }

 private:
  bool pressed_ = false;
  bool over_ = false;
};

}  // namespace engine
