#pragma once
// Button: a selectable whose click calls the operations bound in the scene (onClick, in order) and
// then the entries code added to OnClick.

#include <vector>

#include "engine/core/event_list.h"
#include "engine/data/operation_binding.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button final : public Selectable {
 public:
  std::vector<OperationBinding> onClick;
  EventList OnClick;

  void Click() override;
};

}  // namespace engine
