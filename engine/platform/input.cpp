/*
 * Collects pointer events and back presses as they arrive and hands them out frame by frame. The
 * first read in a frame runs Latch, which publishes what is pending and dispatches the back
 * presses; later reads see the same data, and input pushed meanwhile waits for the next frame.
 */
#include "engine/platform/input.h"

#include <algorithm>

#include "engine/core/time.h"

namespace engine {

Input& Input::Get() {
  Engine& engine = Engine::Current();
  if (Input* input = engine.FindSystem<Input>()) return *input;
  return engine.AddSystem<Input>();
}

void Input::SetWindowSize(Vec2 windowPoints) { canvas_.windowSize = windowPoints; }

void Input::PushPointer(PointerPhase phase, int64_t pointerId, Vec2 windowPoint) {
  pending_.push_back(PointerEvent{phase, pointerId, windowPoint, canvas_.FromWindow(windowPoint)});
}

void Input::PushBack() { ++pendingBackPresses_; }

std::span<const PointerEvent> Input::PointerEvents() {
  Latch();
  return frame_;
}

bool Input::BackPressed() {
  Latch();
  return frameBackPresses_ > 0;
}

int Input::AddBackHandler(BackHandler handler) {
  const int id = nextHandlerId_++;
  backHandlers_.push_back({id, std::move(handler)});
  return id;
}

void Input::RemoveBackHandler(int id) {
  std::erase_if(backHandlers_, [id](const Handler& h) { return h.id == id; });
}

void Input::Latch() {
  const int64_t frame = Time::FrameCount();
  if (frame == latchedFrame_) return;
  // Set before the handlers run, so one that reads input does not latch and dispatch again.
  latchedFrame_ = frame;
  // Swapping keeps both buffers' capacity, so a steady frame allocates nothing.
  frame_.swap(pending_);
  pending_.clear();
  frameBackPresses_ = pendingBackPresses_;
  pendingBackPresses_ = 0;
  // Each press goes to the newest handler first and stops at the first that returns true.
  for (int i = 0; i < frameBackPresses_; ++i) {
    bool handled = false;
    for (size_t h = backHandlers_.size(); h-- > 0 && !handled;) {
      // A copy, so a handler may remove itself while it runs.
      BackHandler call = backHandlers_[h].call;
      handled = call && call();
    }
    if (!handled) RequestQuit();
  }
}

}  // namespace engine
