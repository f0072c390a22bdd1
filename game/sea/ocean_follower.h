#pragma once
// OceanFollower: keeps the sea surface under the diver: same z as the diver, x and y at 0.

#include "engine/core/component.h"

class OceanFollower final : public engine::Component {
 public:
  void OnFrame() override;
};
