#pragma once
// The project's own sound effects: every "<name>.synth.json" recipe in a folder rendered to
// "<name>.wav" (16-bit mono) in another, except the recipes synthesised at load. `keltrona gen-sounds`
// runs it; a test checks that the committed WAVs are exactly what the recipes give.

#include <string>
#include <vector>

namespace engine {

inline constexpr const char* kSynthRecipeEnding = ".synth.json";

// The recipe files in a folder, sorted by name; an AudioError when it cannot be read or holds none.
std::vector<std::string> FindSynthRecipes(const std::string& folder);
struct GeneratedSounds {
  std::vector<std::string> written;  // the WAV files made
  std::vector<std::string> atLoad;   // the recipes left out: the game synthesises them when it loads
};
// Renders each recipe of `recipeFolder` into `outFolder` (made if missing), but those marked "atLoad"
// only when `everyRecipe` (to listen to them).
GeneratedSounds GenerateSounds(const std::string& recipeFolder, const std::string& outFolder, bool everyRecipe = false);
// "dir/harpoon_shot.synth.json" -> "harpoon_shot.wav".
std::string WavNameForRecipe(const std::string& recipePath);

}  // namespace engine
