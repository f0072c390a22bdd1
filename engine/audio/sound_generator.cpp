#include "engine/audio/sound_generator.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/audio/audio_error.h"
#include "engine/audio/synth_patch.h"
#include "engine/audio/synth_render.h"
#include "engine/audio/wav_file.h"

namespace engine {
namespace fs = std::filesystem;

std::vector<std::string> FindSynthRecipes(const std::string& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) throw AudioError(folder, "cannot list sound recipes (" + ec.message() + ")");
  std::vector<std::string> out;
  const std::string ending = kSynthRecipeEnding;
  for (const fs::directory_entry& entry : it) {
    const std::string name = entry.path().filename().string();
    // The strict size test skips a file named only ".synth.json", which would leave an empty sound
    // name.
    if (entry.is_regular_file() && name.size() > ending.size() && name.ends_with(ending)) out.push_back(entry.path().string());
  }
  if (out.empty()) throw AudioError(folder, "no sound recipes (" + ending + " files)");
  // Directory order is unspecified; sorting makes the order of work and the returned list
  // repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

std::string WavNameForRecipe(const std::string& recipePath) {
  std::string name = fs::path(recipePath).filename().string();
  const std::string ending = kSynthRecipeEnding;
  if (name.ends_with(ending)) name.resize(name.size() - ending.size());
  return name + ".wav";
}

GeneratedSounds GenerateSounds(const std::string& recipeFolder, const std::string& outFolder, bool everyRecipe) {
  const std::vector<std::string> recipes = FindSynthRecipes(recipeFolder);
  std::error_code ec;
  fs::create_directories(outFolder, ec);
  if (ec) throw AudioError(outFolder, "cannot make the folder (" + ec.message() + ")");
  GeneratedSounds out;
  for (const std::string& recipe : recipes) {
    const SynthPatch patch = LoadSynthPatch(recipe);
    if (patch.atLoad && !everyRecipe) {
      out.atLoad.push_back(recipe);
      continue;
    }
    const std::string file = (fs::path(outFolder) / WavNameForRecipe(recipe)).string();
    WriteFileBytes(file, RenderSynthWav(patch));
    out.written.push_back(file);
  }
  return out;
}

}  // namespace engine
