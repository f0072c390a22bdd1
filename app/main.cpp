// keltrona: the game's command line.

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

void PrintHelp() {
  std::puts(
      "keltrona " KELTRONA_VERSION " - a spear-fishing arcade game\n"
      "\n"
      "usage: keltrona [options]\n"
      "\n"
      "  --headless        run without window or sound\n"
      "  --frames N        stop after N frames\n"
      "  --help            show this help\n"
      "  --version         print the version");
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 600;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintHelp();
      return 0;
    }
    if (arg == "--version") {
      std::puts("keltrona " KELTRONA_VERSION);
      return 0;
    }
    if (arg == "--frames" && i + 1 < argc) {
      frames = std::stoi(argv[++i]);
      continue;
    }
    if (arg == "--headless") continue;
    std::fprintf(stderr, "keltrona: unknown option '%s' (see --help)\n", arg.c_str());
    return 2;
  }
  engine::Engine engine;
  engine.RunFrames(frames);
  std::printf("keltrona: ran %d frames headless\n", frames);
  return 0;
}
