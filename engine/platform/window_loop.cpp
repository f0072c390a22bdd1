/*
 * Each turn feeds window events to the input, ticks the engine and swaps buffers, with the
 * callbacks run in between on the calling thread. The finished callback gets the totals before the
 * function returns.
 */
#include "engine/platform/window_loop.h"

#include <chrono>

#include "engine/core/engine.h"
#include "engine/platform/input.h"
#include "engine/platform/window.h"

namespace engine {

int RunWindowLoop(Engine& engine, Window& window, Input& input, const WindowLoopOptions& options) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  int frames = 0;
  double busy = 0.0;
  while (!input.QuitRequested() && (options.maxFrames < 0 || frames < options.maxFrames)) {
    window.PumpEvents(input);
    if (window.Paused()) {
      window.WaitWhilePaused(input);
      last = Clock::now();
      continue;
    }
    // Quit may have arrived in this very pump, and then no further frame ticks.
    if (input.QuitRequested()) break;
    const Clock::time_point now = Clock::now();
    // Measured from tick start to tick start, so the previous swap is included.
    const float real = std::chrono::duration<float>(now - last).count();
    last = now;
    engine.Tick(options.fixedStep > 0.0f ? options.fixedStep : real);
    ++frames;
    if (options.afterFrame) options.afterFrame(frames);
    busy += std::chrono::duration<double>(Clock::now() - now).count();
    window.SwapBuffers();
    if (options.afterPresent) options.afterPresent(frames);
  }
  if (options.finished) options.finished(WindowLoopResult{frames, busy});
  return frames;
}

}  // namespace engine
