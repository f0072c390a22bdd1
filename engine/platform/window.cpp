#include "engine/platform/window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/platform/input.h"

namespace engine {
namespace {

bool HasEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

std::string SdlError() {
  const char* e = SDL_GetError();
  return e && *e ? e : "unknown SDL error";
}

// Touch ids are opaque; keep them clear of the mouse's id.
int64_t FingerPointerId(SDL_FingerID finger) { return static_cast<int64_t>(finger) & INT64_MAX; }

// The video subsystem and the GL driver stay loaded for the rest of the process once a window has
// opened: the drivers hold allocations in their own globals, which unloading them would turn into
// leaks, and the next window would only load them again.
void KeepVideoLoaded() {
  static bool kept = false;
  if (kept) return;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    SDL_GL_LoadLibrary(nullptr);
    kept = true;
  }
}

}  // namespace

Window::Window(const WindowOptions& options) {
  // Touch and mouse stay apart so each arrives once. On X11 the GLES context comes through GLX (SDL
  // takes EGL only where GLX cannot give one): mesa's software path presents a GLX frame through
  // shared memory, an EGL one by sending every pixel down the X socket, which cost 4 ms a frame at
  // 540 x 960. SDL_VIDEO_X11_FORCE_EGL=1 in the environment still asks for EGL.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Left to itself SDL would fall back to an invisible off-screen window: a game nobody can see.
  const bool chosenDriver = HasEnv("SDL_VIDEODRIVER");
  if (!chosenDriver && !HasEnv("DISPLAY") && !HasEnv("WAYLAND_DISPLAY")) {
    if (!options.allowOffscreen) throw DisplayUnavailable("no display available (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw DisplayUnavailable("no display available (" + SdlError() + ")");
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (invisible && !options.allowOffscreen && !chosenDriver) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw DisplayUnavailable(std::string("no display available (SDL found only its '") + driver + "' video driver)");
  }
  KeepVideoLoaded();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags);
  if (!window_) {
    const std::string why = SdlError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw DisplayUnavailable("could not open a window (" + why + ")");
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    const std::string why = SdlError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("could not create an OpenGL ES 3.0 context (" + why + ")");
  }
  SDL_GL_MakeCurrent(window_, context_);
  // Late swaps tear instead of stalling a frame, where the driver offers it.
  if (options.vsync) {
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  id_ = SDL_GetWindowID(window_);
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::PumpEvents(Input& input) {
  const glm::ivec2 size = Size();
  input.SetWindowSize(Vec2(size));
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event, input);
}

void Window::HandleEvent(const SDL_Event& event, Input& input) {
  const glm::ivec2 size = Size();
  switch (event.type) {
    case SDL_QUIT:
      input.RequestQuit();
      break;
    case SDL_KEYDOWN:
      if (event.key.repeat == 0 && (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)) {
        input.PushBack();
      }
      break;
    case SDL_WINDOWEVENT:
      if (event.window.windowID != id_) break;
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED) {
        input.SetWindowSize(Vec2(size));
      } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        input.RequestQuit();
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        mouseDown_ = true;
        input.PushPointer(PointerPhase::Down, kMousePointerId, Vec2(event.button.x, event.button.y));
      } else if (mouseDown_) {
        mouseDown_ = false;
        input.PushPointer(PointerPhase::Up, kMousePointerId, Vec2(event.button.x, event.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      // The mouse behaves like a finger: it moves as a pointer only while pressed.
      if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      input.PushPointer(PointerPhase::Move, kMousePointerId, Vec2(event.motion.x, event.motion.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const PointerPhase phase = event.type == SDL_FINGERDOWN   ? PointerPhase::Down
                                 : event.type == SDL_FINGERUP ? PointerPhase::Up
                                                              : PointerPhase::Move;
      // Touch positions come normalised to the window.
      input.PushPointer(phase, FingerPointerId(event.tfinger.fingerId),
                        Vec2(event.tfinger.x * static_cast<float>(size.x), event.tfinger.y * static_cast<float>(size.y)));
      break;
    }
    default:
      break;
  }
}

bool Window::Paused() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void Window::WaitWhilePaused(Input& input) {
  SDL_Event event;
  while (Paused() && !input.QuitRequested()) {
    if (SDL_WaitEventTimeout(&event, 100)) HandleEvent(event, input);
  }
}

glm::ivec2 Window::Size() const {
  glm::ivec2 s(0);
  SDL_GetWindowSize(window_, &s.x, &s.y);
  return s;
}

glm::ivec2 Window::DrawableSize() const {
  glm::ivec2 s(0);
  SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
  return s;
}

void Window::SetSize(int width, int height) { SDL_SetWindowSize(window_, width, height); }

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

}  // namespace engine
