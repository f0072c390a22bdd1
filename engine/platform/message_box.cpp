#include "engine/platform/message_box.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

bool HasEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// A display a player could be looking at: one named in the environment, and no driver chosen that
// draws off screen.
bool DisplayAtHand() {
  if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && *driver) {
    return std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
  }
  return HasEnv("DISPLAY") || HasEnv("WAYLAND_DISPLAY");
}

}  // namespace

bool ShowMessageBox(const std::string& title, const std::string& message) {
  if (!DisplayAtHand()) return false;
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

}  // namespace engine
