#pragma once
// The scheduler behind Component::StartRoutine: holds the suspended routines and resumes them at the
// points of the frame the engine names.

#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();

  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAllOwnedBy(const Component& owner);
  bool IsRunning(RoutineHandle handle) const;
  size_t ActiveCount() const;

  // Frame points: after a physics step, and after the frame hooks.
  void ResumePhysicsWaiters();
  void ResumeFrameWaiters();

 private:
  struct Entry {
    Routine::Handle handle;
    Ref<Component> owner;
    uint32_t generation = 1;
    uint32_t pass = 0;       // the resume pass in which it was started
    bool running = false;    // inside a resume right now
    bool stopRequested = false;
  };

  // Resumes one entry; returns false when it ended (finished, failed or stopped).
  void Resume(uint32_t index);
  void Finish(uint32_t index);
  template <class Ready>
  void ResumeWhere(Ready ready);

  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
  uint32_t pass_ = 1;
  size_t active_ = 0;
};

}  // namespace engine
