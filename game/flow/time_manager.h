#pragma once
// TimeManager: smooth changes of the global time scale (the game's slow motion). One change runs at
// a time; it is measured in scaled game time, the very time it slows or speeds up.

#include "engine/core/routine.h"
#include "game/flow/singleton.h"

class TimeManager : public Singleton<TimeManager> {
 public:
  // Stops the change that runs (the scale keeps its last value) and starts one towards endValue
  // over lerpTime seconds of scaled game time; its first step runs before this returns. A lerpTime
  // of 0 or less sets endValue at once. A negative or non-finite endValue is an error.
  void SetTimeScale(float endValue, float lerpTime);

  // The routine of one change.
  engine::Routine TimeScaleHandler(float _lerpTimeTo, float _timeToTake);

  bool IsChanging() const;

 private:
  engine::RoutineHandle _change;
};
