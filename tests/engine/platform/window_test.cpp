// The window: it opens at its size, follows resizes, turns injected mouse, touch and key events
// into input, and the loop stands still while the window is hidden. Skipped without a display
// (a private Xvfb is started when DISPLAY is unset and Xvfb is installed).

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "engine/platform/window.h"
#include "engine/platform/window_loop.h"
#include "tests/support/harness.h"
#include "tests/support/test_window.h"

namespace {

using engine::PointerPhase;
using engine::Vec2;

// Feeds made-up SDL events through a real window into Input. A test queues them with Push and then
// calls NextFrame, which pumps the window before it steps, because input handed over between
// frames becomes readable in the next one.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    window = testing_support::OpenTestWindow(&why);
    // Skipping here also skips the test body, but TearDown still runs, with h empty; resetting an
    // empty pointer does nothing.
    if (!window) GTEST_SKIP() << why;
    h = std::make_unique<testing_support::Harness>();
    SDL_PumpEvents();
    // Opening the window queues events of its own. They are dropped so that a test sees only what
    // it pushed.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    // The reverse of the order in SetUp: the harness goes while the window still exists.
    h.reset();
    window.reset();
  }
  // SDL copies the event into its queue and returns 1 only when it was added; 0 means that a
  // filter dropped it. A failed ASSERT here leaves Push, not the calling test.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // Motion and button events are different members of the SDL_Event union, so only the one
    // matching the type may be filled in.
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = window->Id();
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.windowID = window->Id();
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }
  SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    // Touch positions are fractions of the window from 0 to 1, not pixels.
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  // Pumps what was pushed and returns the pointer events of the next frame.
  std::vector<engine::PointerEvent> NextFrame() {
    window->PumpEvents(engine::Input::Get());
    h->Step();
    auto events = engine::Input::Get().PointerEvents();
    // Copied out, because PointerEvents returns a view of the input's own list, which changes with
    // the next frame.
    return {events.begin(), events.end()};
  }
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<testing_support::Harness> h;
};

TEST_F(WindowTest, OpensAtItsSizeAndFollowsResizes) {
  EXPECT_EQ(window->Size(), glm::ivec2(540, 960));
  // At least as large, not equal: on a high-density display the drawable has more pixels than the
  // window has units.
  EXPECT_GE(window->DrawableSize().x, 540);
  EXPECT_FALSE(window->Paused());
  window->SetSize(600, 800);
  // A resize may take effect only after a while, so the loop pumps and waits for up to 50 x 10 ms,
  // half a second.
  for (int i = 0; i < 50 && window->Size() != glm::ivec2(600, 800); ++i) {
    SDL_Delay(10);
    window->PumpEvents(engine::Input::Get());
  }
  EXPECT_EQ(window->Size(), glm::ivec2(600, 800));
  // Had the size been right at once, the loop above would not have pumped at all, and the canvas
  // size checked next comes from the pump.
  window->PumpEvents(engine::Input::Get());
  EXPECT_EQ(engine::Input::Get().Canvas().windowSize, Vec2(600, 800));
}

TEST_F(WindowTest, MouseClicksArriveAsOnePointerStream) {
  Push(Mouse(SDL_MOUSEMOTION, 10, 10));  // hovering without a press is no pointer event
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 270, 480));
  Push(Mouse(SDL_MOUSEMOTION, 300, 400));
  Push(Mouse(SDL_MOUSEBUTTONUP, 300, 400));
  const auto events = NextFrame();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].phase, PointerPhase::Down);
  EXPECT_EQ(events[0].pointerId, engine::kMousePointerId);
  EXPECT_EQ(events[0].window, Vec2(270, 480));
  EXPECT_EQ(events[0].canvas, Vec2(540, 960));
  EXPECT_EQ(events[1].phase, PointerPhase::Move);
  EXPECT_EQ(events[2].phase, PointerPhase::Up);
  // The canvas is twice the window's size and counts y from the bottom: 300 x 2 = 600 and 1920 -
  // 400 x 2 = 1120.
  EXPECT_EQ(events[2].canvas, Vec2(600, 1120));
}

TEST_F(WindowTest, TouchesArriveWithTheirFingersAndNoDuplicateMouse) {
  Push(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.25f));
  Push(Finger(SDL_FINGERDOWN, 4, 0.1f, 0.9f));
  SDL_Event synthesized = Mouse(SDL_MOUSEBUTTONDOWN, 270, 240);
  // SDL marks the mouse events it makes out of touches with this id. They must be dropped or one
  // tap would arrive twice, hence four events from five pushed.
  synthesized.button.which = SDL_TOUCH_MOUSEID;
  Push(synthesized);
  Push(Finger(SDL_FINGERMOTION, 3, 0.5f, 0.5f));
  Push(Finger(SDL_FINGERUP, 3, 0.5f, 0.5f));
  const auto events = NextFrame();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].phase, PointerPhase::Down);
  EXPECT_EQ(events[0].pointerId, 3);
  // 0.5 x 540 = 270 and 0.25 x 960 = 240. On the canvas that is 540 and 1920 - 480 = 1440.
  EXPECT_EQ(events[0].window, Vec2(270, 240));
  EXPECT_EQ(events[0].canvas, Vec2(540, 1440));
  EXPECT_EQ(events[1].pointerId, 4);
  EXPECT_EQ(events[2].phase, PointerPhase::Move);
  EXPECT_EQ(events[3].phase, PointerPhase::Up);
  EXPECT_EQ(events[3].pointerId, 3);
}

TEST_F(WindowTest, EscapeAndClosingQuit) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  Push(key);
  // Escape is acted on in a frame, so this needs the step; the closing event below is checked
  // after pumping alone.
  NextFrame();
  EXPECT_TRUE(engine::Input::Get().QuitRequested());

  // Reset before the new one is made, since a plain assignment would build the second harness
  // while the first still exists.
  h.reset();
  h = std::make_unique<testing_support::Harness>();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  window->PumpEvents(engine::Input::Get());
  EXPECT_TRUE(engine::Input::Get().QuitRequested());
}

TEST_F(WindowTest, TheLoopRunsItsFramesAndStandsStillWhileHidden) {
  engine::WindowLoopOptions options;
  options.maxFrames = 3;
  options.fixedStep = 1.0f / 60.0f;
  int seen = 0;
  options.afterFrame = [&](int frames) { seen = frames; };
  EXPECT_EQ(engine::RunWindowLoop(h->Engine(), *window, engine::Input::Get(), options), 3);
  EXPECT_EQ(seen, 3);

  SDL_HideWindow(window->NativeHandle());
  ASSERT_TRUE(window->Paused());
  const int64_t before = engine::Time::FrameCount();
  // Only a quit ends the wait while hidden; it comes from a timer a little later.
  const SDL_TimerID timer = SDL_AddTimer(
      200,
      [](Uint32, void*) -> Uint32 {
        // Runs on SDL's timer thread, so it touches nothing but the event queue, which may be
        // filled from other threads.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        // Returning 0 stops the timer, so exactly one quit is sent.
        return 0;
      },
      nullptr);
  // Without the timer nothing would end the wait below, so the test must not go on.
  ASSERT_NE(timer, 0) << SDL_GetError();
  options.maxFrames = 100;
  // The limit of 100 leaves plenty of room to run, so a result of 0 shows that the hidden window
  // held every frame back.
  EXPECT_EQ(engine::RunWindowLoop(h->Engine(), *window, engine::Input::Get(), options), 0);
  EXPECT_EQ(engine::Time::FrameCount(), before);
}

TEST_F(WindowTest, TheLoopReportsItsEndOnceWithTheFramesAndTheirWork) {
  engine::WindowLoopOptions options;
  options.maxFrames = 4;
  options.fixedStep = 1.0f / 60.0f;
  std::vector<engine::WindowLoopResult> ends;
  // Starts at a value no frame count can have, so a hook that was never called would show.
  int framesAtEnd = -1;
  options.afterFrame = [&](int frames) { framesAtEnd = frames; };
  options.finished = [&](const engine::WindowLoopResult& result) { ends.push_back(result); };
  auto kept = std::make_shared<int>(7);
  options.keepAlive = kept;
  EXPECT_EQ(engine::RunWindowLoop(h->Engine(), *window, engine::Input::Get(), options), 4);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].frames, 4);
  EXPECT_EQ(framesAtEnd, 4);
  EXPECT_GE(ends[0].busySeconds, 0.0);
  EXPECT_DOUBLE_EQ(ends[0].MillisecondsPerFrame(), ends[0].busySeconds * 1000.0 / 4);

  // A quit ends it as well, and is reported the same way.
  engine::Input::Get().RequestQuit();
  options.maxFrames = 100;
  EXPECT_EQ(engine::RunWindowLoop(h->Engine(), *window, engine::Input::Get(), options), 0);
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[1].frames, 0);
  // No frames were run, so the average has to be 0 instead of a division by zero.
  EXPECT_EQ(ends[1].MillisecondsPerFrame(), 0.0);
  EXPECT_EQ(kept.use_count(), 2);  // the options' copy; the loop itself keeps nothing past its return
}

}  // namespace

namespace {

// Without a display the window says so (and the game goes headless) rather than playing unseen.
TEST(WindowWithoutDisplay, SaysThereIsNoDisplay) {
  // The environment belongs to the whole process, so what is cleared here has to be put back for
  // the tests that run afterwards.
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    // The value is copied into a string before unsetenv, after which the pointer from getenv may
    // no longer be valid.
    if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
    unsetenv(name);
  }
  try {
    // The constructor is expected to throw, so the line after it is reached only if a window did
    // open.
    engine::Window window;
    ADD_FAILURE() << "a window opened without a display";
  } catch (const engine::DisplayUnavailable& e) {
    EXPECT_NE(std::string(e.what()).find("no display available"), std::string::npos) << e.what();
  }
  // Only variables that had a value were saved; the others stay unset, as they were.
  for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace
