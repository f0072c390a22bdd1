// A headless frame of the game scene in a hunt, with the game's presentation at work: the aim line
// and its reticle drawn, the shoot button's look kept, the music looping and ducking, the splash
// watching the water line. Reports allocations per frame (a steady frame allocates nothing) and
// the share of frames the reticle was shown.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/bench_support.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/input.h"
#include "engine/ui/widget_press.h"
#include "game/diver/bone_handler.h"
#include "game/diver/player_movement.h"
#include "game/feedback/aim_reticle.h"
#include "game/flow/game_manager.h"

namespace {

void BM_HuntFrameWithFeedback(benchmark::State& state) {
  engine::SetLogEcho(false);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "keltrona-bench-feedback";
  std::filesystem::create_directories(dir);
  engine::SetCurrentDataDir(dir.string());
  engine::Engine engine;
  engine::Input::Get().SetWindowSize(engine::Vec2(540, 960));
  engine::AssetLibrary library(bench_support::SourceRoot() / "assets", "assets");
  engine::LoadScene(library, "scenes/game.json");
  engine.RunFrames(30);
  engine::Selectable* start = engine::FindPressable(engine.GetScene(), "StartButton");
  if (!start || !engine::QueueTap(*start)) {
    state.SkipWithError("no start button to press");
    return;
  }
  const PlayerMovement* diver = nullptr;
  for (int i = 0; i < 60 * 60; ++i) {
    engine.Tick(1.0f / 60.0f);
    diver = GameManager::instance->PlayerScript().Get();
    if (diver && diver->CanAttack() && diver->PlayerBoneHandler()->IsFollowing()) break;
  }
  if (!diver || !diver->CanAttack()) {
    state.SkipWithError("the level has no hunt");
    return;
  }
  engine.RunFrames(30);
  const AimReticle* reticle = engine.GetScene().Find("/Feedback/AimReticle")->GetComponent<AimReticle>();
  int shown = 0;
  const uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) {
    engine.Tick(1.0f / 60.0f);
    shown += reticle->Shown() ? 1 : 0;
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(bench_support::AllocationCount() - before) / frames;
  state.counters["reticle_shown"] = shown / frames;
}
BENCHMARK(BM_HuntFrameWithFeedback)->Unit(benchmark::kMicrosecond)->Iterations(120);

}  // namespace
