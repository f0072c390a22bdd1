/*
 * Registers the button's fields by name and runs a click in a fixed order: the event system's
 * observers, then the bindings that are set, then OnClick.
 */
#include "engine/ui/button.h"

#include "engine/data/registry.h"
#include "engine/ui/event_system.h"

namespace engine {

KELTRONA_REGISTER_COMPONENT(Button, 0) {
  type.Field("interactable", &Button::interactable);
  type.Field("pressedTint", &Button::pressedTint);
  type.Field("disabledTint", &Button::disabledTint);
  type.Field("onClick", &Button::onClick);
}

void Button::Click() {
  EventSystem::Get().NotifyClick(*this);
  for (const OperationBinding& binding : onClick) {
    if (binding.IsSet()) binding.Invoke();
  }
  OnClick.Raise();
}

}  // namespace engine
