/*
 * Keeps suspended routines in reusable slots and resumes them when their wait is over. Start takes
 * over a routine and runs it at once up to its first wait; after that, the physics and frame
 * passes go through ResumeWhere, which picks the slots whose wait has ended. Endings go through
 * Finish, which frees the slot and raises its generation so that old handles stop matching. A
 * resumed routine may start or stop others, so a running slot is only flagged, and Resume ends it
 * afterwards.
 */
#include "engine/core/routine_scheduler.h"

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

namespace detail {
double RoutineNow() { return Time::Now(); }
int64_t RoutineFrameStamp() { return Time::FrameCount(); }
int64_t RoutinePhysicsStamp() { return Time::PhysicsStepCount(); }
}  // namespace detail

RoutineScheduler::RoutineScheduler() {
  entries_.reserve(64);
  free_.reserve(64);
}

RoutineScheduler::~RoutineScheduler() {
  for (Entry& e : entries_) {
    if (e.handle) e.handle.destroy();
  }
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  // The scheduler owns the coroutine frame from here; Finish or the destructor destroys it.
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[index];
  e.handle = handle;
  e.owner = Ref<Component>(&owner);
  e.pass = pass_;
  e.stopRequested = false;
  ++active_;
  // Taken before the first resume, which may end the routine: a handle {3, 5} then no longer
  // matches slot 3, now at generation 6, and IsRunning returns false.
  const RoutineHandle result{index, e.generation};
  // A routine of an object that is not active ends before it starts.
  if (!owner.Owner().ActiveInHierarchy() || owner.IsMarkedForDestruction()) {
    Finish(index);
    return result;
  }
  Resume(index);
  return result;
}

void RoutineScheduler::Finish(uint32_t index) {
  Entry& e = entries_[index];
  if (!e.handle) return;
  e.handle.destroy();
  e.handle = {};
  e.owner = {};
  ++e.generation;
  // On wrap-around 0 is skipped, so no slot ever carries generation 0.
  if (e.generation == 0) e.generation = 1;
  free_.push_back(index);
  --active_;
}

void RoutineScheduler::Resume(uint32_t index) {
  Routine::Handle handle = entries_[index].handle;
  entries_[index].running = true;
  // None satisfies neither resume pass, so the old wait cannot match again.
  handle.promise().wait = RoutineWait::None;
  handle.resume();
  Entry& e = entries_[index];  // the vector may have grown meanwhile
  e.running = false;
  // The error is reported before Finish, which clears the owner and destroys the promise holding
  // the exception. Without a living owner it is dropped.
  if (handle.promise().error) {
    Component* owner = e.owner.Get();
    try {
      std::rethrow_exception(handle.promise().error);
    } catch (const std::exception& ex) {
      if (owner) Scene::ReportHookError(*owner, "routine", ex.what());
    } catch (...) {
      if (owner) Scene::ReportHookError(*owner, "routine", "unknown error");
    }
    Finish(index);
    return;
  }
  if (handle.done() || e.stopRequested) Finish(index);
}

void RoutineScheduler::Stop(RoutineHandle h) {
  if (h.index >= entries_.size()) return;
  Entry& e = entries_[h.index];
  if (e.generation != h.generation || !e.handle) return;
  // A coroutine frame may be destroyed only while suspended, so a running one is left to Resume.
  if (e.running) {
    e.stopRequested = true;  // it stops itself; it ends at its next wait
  } else {
    Finish(h.index);
  }
}

void RoutineScheduler::StopAllOwnedBy(const Component& owner) {
  if (active_ == 0) return;
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (!e.handle) continue;
    if (e.owner.Index() != owner.HandleIndex() || e.owner.Generation() != owner.HandleGeneration()) continue;
    if (e.running) {
      e.stopRequested = true;
    } else {
      Finish(i);
    }
  }
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
  return h.index < entries_.size() && entries_[h.index].generation == h.generation && entries_[h.index].handle;
}

size_t RoutineScheduler::ActiveCount() const { return active_; }

template <class Ready>
void RoutineScheduler::ResumeWhere(Ready ready) {
  if (active_ == 0) return;
  const uint32_t pass = ++pass_;
  const size_t count = entries_.size();
  for (uint32_t i = 0; i < count; ++i) {
    Entry& e = entries_[i];
    // The pass number catches what the count cannot: a routine started during this pass may reuse
    // a freed slot further on, and would otherwise be resumed twice in one pass.
    if (!e.handle || e.running || e.pass == pass) continue;
    const Component* owner = e.owner.Get();
    if (!owner) {
      Finish(i);
      continue;
    }
    // A routine ends at its owner's destroy mark: it is not resumed again, and goes with the owner
    // at the end of the frame (or goes on if the owner is moved out from under a marked parent).
    if (owner->IsMarkedForDestruction()) continue;
    if (ready(e.handle.promise())) Resume(i);
  }
}

void RoutineScheduler::ResumePhysicsWaiters() {
  const int64_t step = Time::PhysicsStepCount();
  // A wait stamped at step 10 is ready once the count reaches 11.
  ResumeWhere([step](const Routine::promise_type& p) {
    return p.wait == RoutineWait::PhysicsStep && p.waitStamp < step;
  });
}

void RoutineScheduler::ResumeFrameWaiters() {
  const int64_t frame = Time::FrameCount();
  const double now = Time::Now();
  ResumeWhere([frame, now](const Routine::promise_type& p) {
    if (p.waitStamp >= frame) return false;  // waits began this frame: at least one frame passes
    if (p.wait == RoutineWait::Frame) return true;
    return p.wait == RoutineWait::Seconds && now >= p.wakeTime;
  });
}

}  // namespace engine
