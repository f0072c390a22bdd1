/*
 * Picks the tint from the state, with disabled taking precedence over pressed.
 */
#include "engine/ui/selectable.h"

namespace engine {

Color Selectable::Tint() const {
  if (!interactable) return disabledTint;
  if (pressed_ && over_) return pressedTint;
  return Color::White();
}

}  // namespace engine
