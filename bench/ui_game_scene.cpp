// A frame of the game scene with the menu canvas up: the UI's own cost (layout and painting into
// the UI pass), the whole frame built headless, and the frame drawn on the GLES backend (mesa's
// software renderer under Xvfb when there is no GPU). Reports draw calls, UI commands and
// allocations per frame (steady frames allocate nothing). The drawn benchmark is skipped without a
// display.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/input.h"
#include "engine/platform/window.h"
#include "engine/render/gles_renderer.h"
#include "engine/render/render_system.h"
#include "engine/ui/event_system.h"

namespace {

using bench_support::SourceRoot;

// The save file goes to a folder of the benchmark's own, never the player's.
void UseScratchDataDir() {
  // The folder name is fixed, so the benchmarks here share it. An existing folder is accepted, and
  // a save left by an earlier run stays in it.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "keltrona-bench-ui";
  std::filesystem::create_directories(dir);
  engine::SetCurrentDataDir(dir.string());
}

// LoadScene is given no engine, so callers create their Engine before calling this.
void LoadGame() {
  engine::AssetLibrary library(SourceRoot() / "assets", "assets");
  engine::LoadScene(library, "scenes/game.json");
}

// The game ticks for 120 frames first, then stands still, so the timed loop paints the same moment
// again and again.
void BM_PaintGameCanvas(benchmark::State& state) {
  engine::SetLogEcho(false);
  UseScratchDataDir();
  engine::Engine engine;
  engine::UiPass& pass = engine::RenderSystem::Get().Ui();
  LoadGame();
  engine.RunFrames(120);
  engine::EventSystem& events = engine::EventSystem::Get();
  // One paint is made before the count is read, so what the first paint allocates stays out of the
  // result.
  pass.Clear();
  events.Paint(pass);
  const uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) {
    // Clearing first means the command count read after the loop is that of a single paint, not
    // the sum of them all.
    pass.Clear();
    events.Paint(pass);
    benchmark::DoNotOptimize(pass.Commands().data());
  }
  state.counters["allocs_per_paint"] =
      static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(state.iterations());
  state.counters["ui_commands"] = static_cast<double>(pass.Commands().size());
}
BENCHMARK(BM_PaintGameCanvas)->Unit(benchmark::kMicrosecond);

// No renderer is set and no tick runs in the loop: the same settled scene is turned into batches
// each time.
void BM_BuildGameFrameHeadless(benchmark::State& state) {
  engine::SetLogEcho(false);
  UseScratchDataDir();
  engine::Engine engine;
  engine::RenderSystem& render = engine::RenderSystem::Get();
  LoadGame();
  engine.RunFrames(300);
  render.BuildFrame();
  const uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) {
    render.Ui().Clear();
    render.BuildFrame();
    benchmark::DoNotOptimize(render.LastBatches().batches.data());
  }
  state.counters["allocs_per_build"] =
      static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(state.iterations());
  state.counters["batches"] = static_cast<double>(render.LastBatches().batches.size());
  // Three entries make a triangle, so 3000 entries are reported as 1000.
  state.counters["ui_triangles"] = static_cast<double>(render.LastBatches().ui.size() / 3);
}
BENCHMARK(BM_BuildGameFrameHeadless)->Unit(benchmark::kMicrosecond);

// Time moves on while this is measured, so the figures are an average over whatever the game does
// from 5 simulated seconds (300 frames) onwards.
void BM_TickGameHeadless(benchmark::State& state) {
  engine::SetLogEcho(false);
  UseScratchDataDir();
  engine::Engine engine;
  LoadGame();
  engine.RunFrames(300);
  const uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) engine.Tick(1.0f / 60.0f);
  state.counters["allocs_per_tick"] =
      static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TickGameHeadless)->Unit(benchmark::kMicrosecond);

void BM_RenderGameFrame(benchmark::State& state) {
  engine::SetLogEcho(false);
  UseScratchDataDir();
  // Declared outside the inner block so that the window outlives the engine and the renderer,
  // which is built on a reference to it.
  std::unique_ptr<engine::Window> window = bench_support::OpenBenchWindow(state);
  if (!window) return;
  {
    engine::Engine engine;
    engine::RenderSystem& render = engine::RenderSystem::Get();
    render.SetRenderer(std::make_unique<engine::GlesRenderer>(*window));
    engine::Input::Get().SetWindowSize(engine::Vec2(window->Size()));
    LoadGame();
    // The warm-up ticks and swaps just as the timed loop does, so one-time costs of drawing fall
    // before the count.
    for (int i = 0; i < 300; ++i) {
      engine.Tick(1.0f / 60.0f);
      window->SwapBuffers();
    }
    const uint64_t before = bench_support::AllocationCount();
    for (auto _ : state) {
      engine.Tick(1.0f / 60.0f);
      window->SwapBuffers();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(bench_support::AllocationCount() - before) / frames;
    // Draw calls and triangles describe the last frame alone, while the allocations above are
    // averaged over all timed frames.
    state.counters["draw_calls"] = render.LastFrame().drawCalls;
    state.counters["triangles"] = render.LastFrame().triangles;
    // A rate counter is divided by the elapsed time: 300 frames in 5 seconds show as 60.
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    // Drops the renderer while both the engine and the window still exist.
    render.SetRenderer(nullptr);
  }
}
// Wall time is used because waiting in a buffer swap, or work on other threads, does not show in
// this thread's CPU time.
BENCHMARK(BM_RenderGameFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
