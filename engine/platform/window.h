#pragma once
// Window: the game's SDL2 window with its OpenGL ES 3.0 context (EGL), portrait, resizable and
// high-DPI aware. It turns the window's events into Input: mouse and touch as one pointer stream,
// Escape as back, closing as a quit request.

#include <stdexcept>
#include <string>

#include "engine/core/math.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class Input;

// There is no display to open a window on (no DISPLAY, no video device); headless runs still work.
class DisplayUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WindowOptions {
  int width = 540;
  int height = 960;
  std::string title = "Keltrona";
  bool vsync = true;
  // Without a display, draw into an invisible off-screen surface instead of failing (screenshots).
  bool allowOffscreen = false;
};

class Window {
 public:
  // Opens the window and makes its GLES 3.0 context current; DisplayUnavailable when no display can
  // be had, std::runtime_error when the context cannot be made.
  explicit Window(const WindowOptions& options = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Events: every pending one goes to input (which also learns the window's size).
  void PumpEvents(Input& input);
  // One event as the pump would take it; tests feed synthetic events through this too.
  void HandleEvent(const SDL_Event& event, Input& input);
  // Minimised or hidden: the loop pauses and waits here until the window is back or quit is asked.
  bool Paused() const;
  void WaitWhilePaused(Input& input);

  // Size in window points (what pointer events use) and in drawable pixels (what GL renders).
  glm::ivec2 Size() const;
  glm::ivec2 DrawableSize() const;
  void SetSize(int width, int height);

  void SwapBuffers();
  SDL_Window* NativeHandle() const { return window_; }
  uint32_t Id() const { return id_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  uint32_t id_ = 0;
  bool mouseDown_ = false;
};

}  // namespace engine
