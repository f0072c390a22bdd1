// The render demo scene: a whole frame drawn at 540 x 960 on the GLES backend (mesa's software
// renderer under Xvfb when there is no GPU), and the frame building alone, headless. Reports draw
// calls, triangles and allocations per frame. The drawn benchmark is skipped without a display.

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
#include "engine/platform/window.h"
#include "engine/render/gles_renderer.h"
#include "engine/render/render_system.h"

namespace {

// The source tree: KELTRONA_SOURCE_DIR, or the folder above this file's.
using bench_support::SourceRoot;

void LoadDemo() {
  engine::AssetLibrary library(SourceRoot() / "assets", "assets");
  engine::LoadScene(library, "scenes/demo.json");
}

void BM_RenderDemoFrame(benchmark::State& state) {
  engine::SetLogEcho(false);
  std::unique_ptr<engine::Window> window = bench_support::OpenBenchWindow(state);
  if (!window) return;
  {
    engine::Engine engine;
    engine::RenderSystem& render = engine::RenderSystem::Get();
    render.SetRenderer(std::make_unique<engine::GlesRenderer>(*window));
    LoadDemo();
    // Five seconds in, the bubbles have reached their steady count and every buffer its size.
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
    state.counters["draw_calls"] = render.LastFrame().drawCalls;
    state.counters["triangles"] = render.LastFrame().triangles;
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    render.SetRenderer(nullptr);
  }
}
BENCHMARK(BM_RenderDemoFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildDemoFrameHeadless(benchmark::State& state) {
  engine::SetLogEcho(false);
  engine::Engine engine;
  engine::RenderSystem& render = engine::RenderSystem::Get();
  LoadDemo();
  engine.RunFrames(300);
  engine.GetScene().RunLateFrameHooks();
  render.BuildFrame();
  const uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) {
    render.BuildFrame();
    benchmark::DoNotOptimize(render.LastBatches().batches.data());
  }
  state.counters["allocs_per_build"] =
      static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(state.iterations());
  state.counters["batches"] = static_cast<double>(render.LastBatches().batches.size());
  state.counters["triangles"] = static_cast<double>(render.LastBatches().TriangleCount());
}
BENCHMARK(BM_BuildDemoFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_TickDemoHeadless(benchmark::State& state) {
  engine::SetLogEcho(false);
  engine::Engine engine;
  LoadDemo();
  engine.RunFrames(300);
  const uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) engine.Tick(1.0f / 60.0f);
  state.counters["allocs_per_tick"] =
      static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TickDemoHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace
