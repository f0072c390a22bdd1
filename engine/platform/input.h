#pragma once
// Input: the queue of pointer events and key presses that the window (or a test) feeds and the UI
// reads once per frame, plus the quit request that the loop reads.
//
// Events pushed between two frames become that next frame's events: the first reader of a frame
// (the input stage, or whichever system asks first) latches them, so the order in which systems were
// added does not matter. Escape (or a device's back key) offers itself to the back handlers, newest
// first; when none takes it, it requests quitting.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/canvas_space.h"
#include "engine/platform/pointer_event.h"

namespace engine {

class Input final : public EngineSystem {
 public:
  // The current engine's input, added on first use.
  static Input& Get();

  // Feeding: the window does this from its events; tests may do it directly.
  void SetWindowSize(Vec2 windowPoints);
  const CanvasSpace& Canvas() const { return canvas_; }
  void PushPointer(PointerPhase phase, int64_t pointerId, Vec2 windowPoint);
  void PushBack();
  void RequestQuit() { quitRequested_ = true; }

  // Reading, each frame.
  std::span<const PointerEvent> PointerEvents();
  bool BackPressed();  // Escape came this frame (whether a handler took it or not)
  bool QuitRequested() const { return quitRequested_; }

  // Back handlers return true when they went back; the last added is asked first.
  using BackHandler = std::function<bool()>;
  int AddBackHandler(BackHandler handler);
  void RemoveBackHandler(int id);

  void ProcessInput() override { Latch(); }

 private:
  void Latch();

  CanvasSpace canvas_;
  std::vector<PointerEvent> pending_;
  std::vector<PointerEvent> frame_;
  int pendingBackPresses_ = 0;
  int frameBackPresses_ = 0;
  int64_t latchedFrame_ = -1;
  bool quitRequested_ = false;
  struct Handler {
    int id;
    BackHandler call;
  };
  std::vector<Handler> backHandlers_;
  int nextHandlerId_ = 1;
};

}  // namespace engine
