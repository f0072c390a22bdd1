#pragma once
// The windowed frame loop: pump the window's events into input, tick the engine, present; stop when
// quit is asked or the frame budget is spent. While the window is minimised or hidden nothing ticks:
// the loop waits for the window to come back (or for quit) and then restarts its clock, so the pause
// does not arrive as one long frame.
//
// Natively the loop blocks the caller; in the browser (window_loop_web.cpp) it runs on the page's
// animation frames.

#include <functional>
#include <memory>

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
  // Called once when the loop has ended, with how it went. In the browser this is the only way to
  // learn of the end (see RunWindowLoop).
  std::function<void(const struct WindowLoopResult& result)> finished;
  // What the callbacks use, kept as long as the loop runs (in the browser, past the caller's return).
  std::shared_ptr<void> keepAlive;
};

struct WindowLoopResult {
  int frames = 0;
  // Seconds spent on the frames' own work (tick and afterFrame), without the events, the present (a
  // wait for the display, or in the browser the page's own compositing) and the idle time between.
  double busySeconds = 0.0;
  double MillisecondsPerFrame() const { return frames > 0 ? busySeconds * 1000.0 / frames : 0.0; }
};

// Runs frames until quit or maxFrames; calls options.finished, then returns how many ran. In the
// browser the page drives the frames (one per animation frame), so this hands the loop over and never
// returns: the caller's stack is given up, and everything the loop or finished uses must live on the
// heap, not in the caller's locals.
int RunWindowLoop(Engine& engine, Window& window, Input& input, const WindowLoopOptions& options);

}  // namespace engine
