// keltrona gen-sounds DIR: renders the game's sound recipes (assets/sounds/*.synth.json) to 16-bit
// WAV files in DIR. Run it on assets/sounds after changing a recipe and commit the WAVs with it. The
// recipes marked "atLoad" (the music) are synthesised by the game when it loads and have no WAV;
// --all renders them too, into another folder, to listen to them.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/command.h"
#include "engine/audio/sound_generator.h"

namespace {

std::string DefaultRecipeFolder() {
  const char* root = std::getenv("KELTRONA_SOURCE_DIR");
  return std::string(root && *root ? root : KELTRONA_SOURCE_DIR) + "/assets/sounds";
}

int GenSounds(const std::vector<std::string>& args) {
  std::string out;
  std::string recipes = DefaultRecipeFolder();
  bool all = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--recipes" && i + 1 < args.size()) {
      recipes = args[++i];
    } else if (args[i] == "--all") {
      all = true;
    } else if (!args[i].empty() && args[i][0] != '-' && out.empty()) {
      out = args[i];
    } else {
      std::fprintf(stderr, "keltrona gen-sounds: unexpected '%s'\nusage: keltrona gen-sounds DIR [--recipes FOLDER] [--all]\n",
                   args[i].c_str());
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: keltrona gen-sounds DIR [--recipes FOLDER] [--all]\n");
    return 2;
  }
  try {
    const engine::GeneratedSounds made = engine::GenerateSounds(recipes, out, all);
    for (const std::string& file : made.written) std::printf("wrote %s\n", file.c_str());
    for (const std::string& file : made.atLoad) std::printf("left %s to the game, which synthesises it at load\n", file.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "keltrona gen-sounds: %s\n", e.what());
    return 1;
  }
  return 0;
}

const app::Command command("gen-sounds", "gen-sounds DIR [--recipes FOLDER] [--all]  render the sound recipes to WAV files in DIR (--all: also those synthesised at load)",
                           &GenSounds);

}  // namespace
