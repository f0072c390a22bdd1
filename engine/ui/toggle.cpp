/*
 * Every change of state goes through SetIsOn, which updates the graphics before running any
 * callback, so callbacks find the new state already showing.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/data/registry.h"
#include "engine/ui/event_system.h"

namespace engine {

KELTRONA_REGISTER_COMPONENT(Toggle, 0) {
  type.Field("interactable", &Toggle::interactable);
  type.Field("pressedTint", &Toggle::pressedTint);
  type.Field("disabledTint", &Toggle::disabledTint);
  type.Field("isOn", &Toggle::isOn);
  type.Field("graphic", &Toggle::graphic);
  type.Field("offGraphic", &Toggle::offGraphic);
  type.Field("onValueChanged", &Toggle::onValueChanged);
}

void Toggle::Click() {
  // The notice goes out before the flip, while isOn still holds the old state.
  EventSystem::Get().NotifyClick(*this);
  SetIsOn(!isOn);
}

void Toggle::SetIsOn(bool value) {
  // This also ends the recursion when a callback sets the value it was just given.
  if (value == isOn) return;
  isOn = value;
  ShowState();
  for (const OperationBinding& binding : onValueChanged) {
    if (binding.IsSet()) binding.Invoke();
  }
  // A copy, so a callback may add or remove listeners while they run.
  const std::vector<Listener> listeners = listeners_;
  // A listener removed during this loop is still called this once, and one added waits for the
  // next change.
  for (const Listener& l : listeners) {
    if (l.call) l.call(value);
  }
}

int Toggle::AddListener(std::function<void(bool)> callback) {
  // Ids count upwards and are not reused after a removal.
  const int id = nextListener_++;
  listeners_.push_back({id, std::move(callback)});
  return id;
}

void Toggle::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Toggle::ShowState() {
  if (SceneObject* on = graphic.Get()) on->SetActive(isOn);
  if (SceneObject* off = offGraphic.Get()) off->SetActive(!isOn);
}

}  // namespace engine
