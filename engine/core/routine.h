#pragma once
// Timed routines on C++20 coroutines. A routine is a member coroutine returning Routine, started with
// Component::StartRoutine, which runs it at once up to its first wait. It then waits for scaled game
// seconds, a frame or a physics step:
//
//   Routine Fish::SwimLater() {
//     co_await WaitSeconds(0.5f);
//     ...
//   }
//
// The coroutine frame is the only memory a routine takes, from a fixed pool of slots
// (routine_frames.h): a routine started in a frame allocates nothing.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/core/routine_frames.h"

namespace engine {

class Component;

enum class RoutineWait : uint8_t { None, Seconds, Frame, PhysicsStep };

class Routine {
 public:
  struct promise_type {
    RoutineWait wait = RoutineWait::None;
    double wakeTime = 0.0;      // scaled game time, for Seconds
    int64_t waitStamp = 0;      // frame or physics step count when the wait began
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { detail::FreeRoutineFrame(frame, size); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

// Identifies a started routine; stays valid (and inert) after the routine ends.
struct RoutineHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
};

namespace detail {
double RoutineNow();
int64_t RoutineFrameStamp();
int64_t RoutinePhysicsStamp();
}  // namespace detail

// Waits this many seconds of scaled game time (at least until the next frame).
struct WaitSeconds {
  float seconds;
  explicit WaitSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = RoutineWait::Seconds;
    h.promise().wakeTime = detail::RoutineNow() + seconds;
    h.promise().waitStamp = detail::RoutineFrameStamp();
  }
  void await_resume() const noexcept {}
};

// Waits until the next frame, after that frame's frame hooks.
struct WaitFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = RoutineWait::Frame;
    h.promise().waitStamp = detail::RoutineFrameStamp();
  }
  void await_resume() const noexcept {}
};

// Waits until the next physics step has run (after its trigger hooks).
struct WaitPhysicsStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = RoutineWait::PhysicsStep;
    h.promise().waitStamp = detail::RoutinePhysicsStamp();
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
