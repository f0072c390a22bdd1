// The frame loop in the browser: the page calls one step per animation frame, and a step does what
// one turn of the native loop does (events, tick, afterFrame). The browser presents the canvas when
// the step returns.

#include <emscripten.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/platform/input.h"
#include "engine/platform/window.h"
#include "engine/platform/window_loop.h"

namespace engine {
namespace {

struct WebLoop {
  Engine* engine;
  Window* window;
  Input* input;
  WindowLoopOptions options;
  WindowLoopResult result;
  double last = 0.0;  // milliseconds, emscripten_get_now(); 0 before the first frame
};

// The one loop of the page; it stays until the page goes.
std::unique_ptr<WebLoop>& TheLoop() {
  static std::unique_ptr<WebLoop> loop;
  return loop;
}

void Finish(WebLoop& loop) {
  emscripten_cancel_main_loop();
  // The page learns of it too (a test waits for it; the page may show that the run is over).
  EM_ASM({ if (Module['onLoopFinished']) Module['onLoopFinished']($0, $1); }, loop.result.frames,
         loop.result.MillisecondsPerFrame());
  if (loop.options.finished) loop.options.finished(loop.result);
}

void Step(void* user) {
  WebLoop& loop = *static_cast<WebLoop*>(user);
  const WindowLoopOptions& o = loop.options;
  if (loop.input->QuitRequested() || (o.maxFrames >= 0 && loop.result.frames >= o.maxFrames)) {
    Finish(loop);
    return;
  }
  loop.window->PumpEvents(*loop.input);
  if (loop.input->QuitRequested()) {
    Finish(loop);
    return;
  }
  const double now = emscripten_get_now();
  if (loop.window->Paused()) {
    // The page is hidden: nothing ticks, and the clock starts again when it is back.
    loop.last = 0.0;
    return;
  }
  // The first frame, and the first after a pause, count as one fixed step.
  const float real = loop.last > 0.0 ? static_cast<float>((now - loop.last) / 1000.0) : 1.0f / 60.0f;
  loop.last = now;
  loop.engine->Tick(o.fixedStep > 0.0f ? o.fixedStep : real);
  ++loop.result.frames;
  if (o.afterFrame) o.afterFrame(loop.result.frames);
  loop.result.busySeconds += (emscripten_get_now() - now) / 1000.0;
  if (loop.result.frames == 1) EM_ASM({ if (Module['onFirstFrame']) Module['onFirstFrame'](); });
  loop.window->SwapBuffers();
  if (o.afterPresent) o.afterPresent(loop.result.frames);
}

}  // namespace

int RunWindowLoop(Engine& engine, Window& window, Input& input, const WindowLoopOptions& options) {
  std::unique_ptr<WebLoop>& loop = TheLoop();
  loop = std::make_unique<WebLoop>(WebLoop{&engine, &window, &input, options, {}, 0.0});
  // 0 frames a second: one step per animation frame. The call does not return (see the header).
  emscripten_set_main_loop_arg(&Step, loop.get(), 0, 1);
  return loop->result.frames;
}

}  // namespace engine
