/*
 * Runs each time-scale change as a routine that steps once per frame, with a single handle
 * ensuring that a new request replaces the running one instead of competing with it.
 */
#include "game/flow/time_manager.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/data/registry.h"
#include "game/flow/execution_order.h"
#include "game/services/trace.h"

KELTRONA_REGISTER_COMPONENT(TimeManager, ExecutionOrder::kManagers) {}

void TimeManager::SetTimeScale(float endValue, float lerpTime) {
  // The finite test is needed for NaN, which would pass the comparison with 0.
  if (!std::isfinite(endValue) || endValue < 0.0f) {
    throw std::invalid_argument("time scale target must be a finite value of 0 or more, got " + std::to_string(endValue));
  }
  if (game::Trace::On()) {
    // Designer values, read from text: four decimals say them as written.
    auto rounded = [](float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4; };
    game::Trace::Event("time_scale", {{"to", rounded(endValue)}, {"seconds", rounded(lerpTime)}});
  }
  if (_change) StopRoutine(_change);
  _change = StartRoutine(TimeScaleHandler(endValue, lerpTime));
}

engine::Routine TimeManager::TimeScaleHandler(float _lerpTimeTo, float _timeToTake) {
  const double endTime = engine::Time::Now() + _timeToTake;
  // Starts from the current scale, so a change that interrupts another continues without a jump.
  const float startTimeScale = engine::Time::TimeScale();
  float i = 0.0f;
  for (;;) {
    // Checked before any division, so a duration of 0 or less lands on the target at once.
    if (engine::Time::Now() >= endTime) {
      engine::Time::SetTimeScale(_lerpTimeTo);
      co_return;
    }
    i += (1.0f / _timeToTake) * engine::Time::DeltaTime();
    // From 1 to 0.2, i at 0.5 gives 0.6. The clamp stops a long frame from overshooting.
    engine::Time::SetTimeScale(startTimeScale + (_lerpTimeTo - startTimeScale) * engine::Clamp01(i));
    co_await engine::WaitFrame();
  }
}

// The handle outlives its routine, so being set is not proof that a change still runs.
bool TimeManager::IsChanging() const { return _change && GetScene().Routines().IsRunning(_change); }
