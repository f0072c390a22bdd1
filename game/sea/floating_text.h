#pragma once
// FloatingText: one of the payout's floating money texts. Switched on by the particle manager, it
// rises from its parent's origin toward targetPos and switches itself off near the top, which
// returns it to the pool.

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/math.h"

class FloatingText final : public engine::Component {
 public:
  static constexpr float kRise = 150.0f;      // panel units
  static constexpr float kDriftRate = 5.0f;   // lerp factor per second
  static constexpr float kTopMargin = 5.0f;   // off this close below the target height

  // Where every text drifts to (local position); zero until the first text is enabled.
  static inline engine::Vec3 targetPos{0.0f};

  void OnEnable() override;
  void OnFrame() override;
  void Drift();

 private:
  engine::EventList UpdatePhase;
};
