// An aiming stretch of the level test scene headless: the hunt's slow motion, the arm rig after the
// zone's sweeping target, the aim line, and a harpoon in flight on its waving rope. One frame's cost
// and its allocations (frames where the rope turns round or comes back edit the phase lists, which
// allocates; they are counted apart).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "engine/core/engine.h"
#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "engine/platform/data_dir.h"
#include "game/diver/bone_handler.h"
#include "game/diver/grapple_effect.h"
#include "game/diver/player_movement.h"
#include "game/flow/game_manager.h"

namespace {

struct Hunt {
  Hunt() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "keltrona-bench-shooting";
    std::filesystem::create_directories(dir);
    std::filesystem::remove(dir / "Keltrona.save");
    engine::SetCurrentDataDir(dir.string());
    engine::LoadScene(library, "scenes/level_test.json");
    Tick();
    gm = GameManager::instance.Get();
    diver = gm->PlayerScript().Get();
    gm->OnLevelStart.Raise();
    // Into the first hunt of the seed-1 level, with the arm on its target.
    for (int i = 0; i < 660 && !(diver->CanAttack() && Aiming()); ++i) Tick();
    for (int i = 0; i < 30; ++i) Tick();
  }
  void Tick() { engine.Tick(1.0f / 60.0f); }
  bool Aiming() const { return diver->PlayerBoneHandler() && diver->PlayerBoneHandler()->IsFollowing(); }
  bool Outward() const { return diver->grappleEffect->IsOutward() && diver->IsHarpoonOutward(); }
  // Waits for the rope to be back, then fires and lets the first outward frame pass.
  void Fire() {
    for (int i = 0; i < 600 && diver->IsHarpoonOnAir(); ++i) Tick();
    diver->Shoot();
    Tick();
  }
  engine::Engine engine;
  engine::AssetLibrary library{std::string(KELTRONA_SOURCE_DIR) + "/assets", "assets"};
  GameManager* gm = nullptr;
  PlayerMovement* diver = nullptr;
};

void BM_AimingFrameWithRopeInFlight(benchmark::State& state) {
  Hunt hunt;
  if (!hunt.diver->CanAttack() || !hunt.Aiming()) {
    state.SkipWithError("the level test scene has no aiming stretch where expected");
    return;
  }
  hunt.Fire();
  uint64_t steadyAllocs = 0, steadyFrames = 0, turnAllocs = 0, turnFrames = 0;
  for (auto _ : state) {
    const uint64_t before = bench_support::AllocationCount();
    hunt.Tick();
    const uint64_t used = bench_support::AllocationCount() - before;
    if (hunt.Outward()) {
      steadyAllocs += used;
      ++steadyFrames;
    } else {
      turnAllocs += used;
      ++turnFrames;
      state.PauseTiming();
      hunt.Fire();
      state.ResumeTiming();
    }
  }
  if (!hunt.diver->CanAttack()) state.SkipWithError("the hunt ended during the measured frames");
  state.counters["rope_frames"] = static_cast<double>(steadyFrames);
  state.counters["allocs_per_rope_frame"] = steadyFrames ? static_cast<double>(steadyAllocs) / steadyFrames : 0.0;
  state.counters["turn_frames"] = static_cast<double>(turnFrames);
  state.counters["allocs_per_turn"] = turnFrames ? static_cast<double>(turnAllocs) / turnFrames : 0.0;
}
BENCHMARK(BM_AimingFrameWithRopeInFlight)->Iterations(120);

}  // namespace
