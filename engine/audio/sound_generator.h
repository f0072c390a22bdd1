#pragma once
// The project's own sound effects: every "<name>.synth.json" recipe in a folder rendered to
// "<name>.wav" (16-bit mono) in another. `keltrona gen-sounds` runs it; a test checks that the
// committed WAVs are exactly what the recipes give.

#include <string>
#include <vector>

namespace engine {

inline constexpr const char* kSynthRecipeEnding = ".synth.json";

// The recipe files in a folder, sorted by name; an AudioError when it cannot be read or holds none.
std::vector<std::string> FindSynthRecipes(const std::string& folder);
// Renders each recipe of `recipeFolder` into `outFolder` (made if missing); returns the files written.
std::vector<std::string> GenerateSounds(const std::string& recipeFolder, const std::string& outFolder);
// "dir/harpoon_shot.synth.json" -> "harpoon_shot.wav".
std::string WavNameForRecipe(const std::string& recipePath);

}  // namespace engine
