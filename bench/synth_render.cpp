// Sounds synthesised at load: each recipe of assets/sounds marked "atLoad" rendered to the clip the
// game gets (samples rounded as a WAV's, converted to the mixer's format), the work the scene's
// loader thread does for it at start-up.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_generator.h"
#include "engine/audio/synth_patch.h"
#include "engine/audio/synth_render.h"

namespace {

void BM_SynthesiseAtLoad(benchmark::State& state, std::string path) {
  const engine::SynthPatch patch = engine::LoadSynthPatch(path);
  size_t frames = 0;
  for (auto _ : state) {
    const std::vector<float> mono = engine::RenderSynthAsWavSamples(patch);
    const auto clip = engine::AudioClip::FromSamples(path, mono, 1, patch.sampleRate, 16);
    frames = mono.size();
    benchmark::DoNotOptimize(clip);
  }
  state.counters["seconds_of_sound"] = static_cast<double>(frames) / patch.sampleRate;
  state.counters["layers"] = static_cast<double>(patch.layers.size());
}

const bool registered = [] {
  const std::string folder = std::string(KELTRONA_SOURCE_DIR) + "/assets/sounds";
  for (const std::string& recipe : engine::FindSynthRecipes(folder)) {
    if (!engine::LoadSynthPatch(recipe).atLoad) continue;
    const std::string name = std::filesystem::path(recipe).filename().string();
    benchmark::RegisterBenchmark(("BM_SynthesiseAtLoad/" + name).c_str(), BM_SynthesiseAtLoad, recipe)->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
