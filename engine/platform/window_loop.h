#pragma once
// The windowed frame loop: pump the window's events into input, tick the engine, present; stop when
// quit is asked or the frame budget is spent. While the window is minimised or hidden nothing ticks:
// the loop waits for the window to come back (or for quit) and then restarts its clock, so the pause
// does not arrive as one long frame.

#include <functional>

namespace engine {

class Engine;
class Input;
class Window;

struct WindowLoopOptions {
  int maxFrames = -1;       // -1: until quit
  float fixedStep = 0.0f;   // seconds per frame; 0 ticks real time
  // Called after each frame's tick and before it is presented, with the count of frames run so far.
  std::function<void(int frames)> afterFrame;
  // Called after each frame is presented.
  std::function<void(int frames)> afterPresent;
};

// Runs frames; returns how many ran.
int RunWindowLoop(Engine& engine, Window& window, Input& input, const WindowLoopOptions& options);

}  // namespace engine
