// Playing the game. Until the window exists this runs a headless demo and says what it did.

#include <cstdio>
#include <stdexcept>
#include <string>

#include "app/command.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace app {

void PrintPlayOptions() {
  std::puts(
      "  --headless        run without window or sound\n"
      "  --frames N        stop after N frames");
}

int Play(const std::vector<std::string>& args) {
  int frames = 600;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--frames" && i + 1 < args.size()) {
      frames = std::stoi(args[++i]);
    } else if (args[i] == "--headless") {
    } else {
      throw std::invalid_argument("unknown option '" + args[i] + "' (see --help)");
    }
  }
  engine::Engine engine;
  engine::SceneObject& root = engine.GetScene().CreateObject("Demo");
  engine.RunFrames(frames);
  std::printf("keltrona: headless demo ran %d frames (%.2f s of game time) with %zu object(s); the window comes later\n",
              frames, engine::Time::Now(), engine.GetScene().ObjectCount());
  (void)root;
  return 0;
}

}  // namespace app
