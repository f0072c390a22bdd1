// A level of the level test scene headless: one steady frame of the running diver (cost and
// allocations), and a whole level from the start to the end zone.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "engine/core/engine.h"
#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "engine/platform/data_dir.h"
#include "game/diver/player_movement.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_handler.h"

namespace {

// The save between levels goes to a folder of the benchmark's own.
void UseScratchDataDir() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "keltrona-bench-level";
  std::filesystem::create_directories(dir);
  engine::SetCurrentDataDir(dir.string());
}

struct Game {
  Game() {
    UseScratchDataDir();
    std::filesystem::remove(std::filesystem::temp_directory_path() / "keltrona-bench-level" / "Keltrona.save");
    engine::LoadScene(library, "scenes/level_test.json");
    engine.Tick(1.0f / 60.0f);
    gm = GameManager::instance.Get();
  }
  bool Ended() const { return !gm->PlayerScript()->UpdatePhase.Contains(gm->PlayerScript().Get(), &PlayerMovement::PlayerMover); }
  engine::Engine engine;
  engine::AssetLibrary library{std::string(KELTRONA_SOURCE_DIR) + "/assets", "assets"};
  GameManager* gm = nullptr;
};

void BM_LevelSteadyFrame(benchmark::State& state) {
  Game game;
  game.gm->OnLevelStart.Raise();
  // Into the first hunt of the first level (the seed-1 pick), a stretch of slow-motion swim with no
  // zone for the 240 measured frames: what most of a level's frames are.
  for (int i = 0; i < 660; ++i) game.engine.Tick(1.0f / 60.0f);
  const uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) game.engine.Tick(1.0f / 60.0f);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LevelSteadyFrame)->Iterations(240);

void BM_WholeLevel(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Game game;
    state.ResumeTiming();
    game.gm->OnLevelStart.Raise();
    int frames = 0;
    while (!game.Ended() && frames < 60 * 120) {
      game.engine.Tick(1.0f / 60.0f);
      ++frames;
    }
    state.counters["frames"] = frames;
    if (!game.Ended()) state.SkipWithError("the level did not end");
  }
}
BENCHMARK(BM_WholeLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
