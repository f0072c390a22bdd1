#pragma once
// Toggle: an on/off switch. A click flips it; every change of state (by a click or by SetIsOn) shows
// or hides its on-graphic and calls the value-changed callbacks with the new state: those bound in
// the scene, then those added in code.

#include <functional>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/data/operation_binding.h"
#include "engine/ui/selectable.h"

namespace engine {

class Toggle final : public Selectable {
 public:
  bool isOn = false;
  Ref<SceneObject> graphic;  // shown while on
  Ref<SceneObject> offGraphic;  // shown while off (optional)
  std::vector<OperationBinding> onValueChanged;

  bool IsOn() const { return isOn; }
  // Changes the state; callbacks run only when it changes.
  void SetIsOn(bool value);
  // Adds a callback of the state changes; returns an id for RemoveListener.
  int AddListener(std::function<void(bool)> callback);
  void RemoveListener(int id);

  void Click() override;
  void OnCreate() override { ShowState(); }

 private:
  void ShowState();
  struct Listener {
    int id;
    std::function<void(bool)> call;
  };
  std::vector<Listener> listeners_;
  int nextListener_ = 1;
};

}  // namespace engine
