// The game scene drawn at 540 x 960 on the GLES backend (mesa's software renderer under Xvfb when
// there is no GPU): the menu, and a running level (the start button tapped, then ten seconds in).
// Reports frames a second, draw calls, allocations per frame and how many frames allocated at all; the *Fill benchmarks finish every
// batch before the next and report the milliseconds each material takes, to show where the fill
// goes. The allocations are the C++ heap's (operator new): the game's and the engine's own. The
// driver's are not among them: mesa's software rasteriser and the X connection under it call malloc
// inside their own calls (the draws, the swap), 23 times a frame in the menu and 18 in the level
// (counted with gdb under Xvfb). Pin it for comparable figures: taskset -c 0,1 with LP_NUM_THREADS=2 (or 1). Skipped without
// a display.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
#include "engine/ui/selectable.h"
#include "engine/ui/widget_press.h"

namespace {

using bench_support::SourceRoot;

// A fresh save in a folder of the benchmark's own, so every run starts at the same level.
void UseScratchDataDir() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "keltrona-bench-render";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  engine::SetCurrentDataDir(dir.string());
}

// Pixels each material's triangles cover on screen in a frame, back faces and hidden parts included,
// in millions (a full screen of 540 x 960 is 0.52): the overdraw the rasteriser faces.
void CountCoverage(const engine::FrameBatches& f, benchmark::State& state) {
  const engine::Mat4 ui = glm::mat4(2.0f / f.canvasSize.x, 0, 0, 0, 0, 2.0f / f.canvasSize.y, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1);
  double pixels[engine::GlesRenderer::kFillEntries] = {};
  auto area = [&](const engine::Mat4& m, const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c) {
    std::vector<engine::Vec2> poly;
    for (const engine::Vec3* v : {&a, &b, &c}) {
      const engine::Vec4 clip = m * engine::Vec4(*v, 1.0f);
      if (clip.w <= 1e-4f) return 0.0;  // crosses the eye plane: rare here, left out
      poly.push_back((engine::Vec2(clip) / clip.w * 0.5f + 0.5f) * f.viewport);
    }
    // Clipped to the screen, one edge of it at a time.
    for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
      const int axis = edge % 2;
      const float limit = edge < 2 ? 0.0f : f.viewport[axis];
      auto inside = [&](const engine::Vec2& p) { return edge < 2 ? p[axis] >= limit : p[axis] <= limit; };
      std::vector<engine::Vec2> out;
      for (size_t i = 0; i < poly.size(); ++i) {
        const engine::Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
        if (inside(p)) out.push_back(p);
        if (inside(p) != inside(q)) out.push_back(p + (q - p) * ((limit - p[axis]) / (q[axis] - p[axis])));
      }
      poly = std::move(out);
    }
    double twice = 0.0;
    for (size_t i = 0; i < poly.size(); ++i) {
      const engine::Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
      twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return std::abs(twice) * 0.5;
  };
  for (const engine::Batch& b : f.batches) {
    double sum = 0.0;
    for (uint32_t i = b.first; i + 2 < b.first + b.count; i += 3) {
      switch (b.material) {
        case engine::Material::Lit:
        case engine::Material::LitOutlined:
        case engine::Material::LitTransparent:
          sum += area(f.viewProjection, f.lit[i].position, f.lit[i + 1].position, f.lit[i + 2].position);
          break;
        case engine::Material::OutlineHull:
          sum += area(f.viewProjection, f.outline[i].position, f.outline[i + 1].position, f.outline[i + 2].position);
          break;
        case engine::Material::UiAtlas:
        case engine::Material::UiImage:
        case engine::Material::UiSolid:
        case engine::Material::UiDisc:
          sum += area(ui, f.ui[i].position, f.ui[i + 1].position, f.ui[i + 2].position);
          break;
        default:
          sum += area(f.viewProjection, f.unlit[i].position, f.unlit[i + 1].position, f.unlit[i + 2].position);
          break;
      }
    }
    pixels[static_cast<size_t>(b.material)] += sum;
  }
  for (size_t e = 0; e + 1 < engine::GlesRenderer::kFillEntries; ++e) {
    if (pixels[e] > 0.0) state.counters[std::string("Mpx_") + engine::GlesRenderer::FillEntryName(e)] = pixels[e] / 1e6;
  }
}

double ProcessCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

enum class Screen { Menu, Level };

void DrawGame(benchmark::State& state, Screen screen, bool fill) {
  engine::SetLogEcho(false);
  std::unique_ptr<engine::Window> window = bench_support::OpenBenchWindow(state);
  if (!window) return;
  UseScratchDataDir();
  {
    engine::Engine engine;
    engine::RenderSystem& render = engine::RenderSystem::Get();
    auto owned = std::make_unique<engine::GlesRenderer>(*window);
    engine::GlesRenderer& gles = *owned;
    render.SetRenderer(std::move(owned));
    engine::Input::Get().SetWindowSize(engine::Vec2(window->Size()));
    engine::AssetLibrary library(SourceRoot() / "assets", "assets");
    engine::LoadScene(library, "scenes/game.json");
    auto frame = [&] {
      engine.Tick(1.0f / 60.0f);
      window->SwapBuffers();
    };
    for (int i = 0; i < 120; ++i) frame();
    if (screen == Screen::Level) {
      engine::Selectable* start = engine::FindPressable(engine.GetScene(), "StartButton");
      if (!start || !engine::QueueTap(*start)) {
        state.SkipWithError("the start button cannot be pressed");
        render.SetRenderer(nullptr);
        return;
      }
      for (int i = 0; i < 600; ++i) frame();
    }
    gles.SetFillProfile(fill);
    const uint64_t before = bench_support::AllocationCount();
    const double cpuBefore = ProcessCpuMilliseconds();
    // The frames that allocate at all: a steady frame allocates nothing, a game event (fish let loose,
    // a gate passed) may.
    uint64_t last = before;
    int allocatingFrames = 0;
    for (auto _ : state) {
      frame();
      const uint64_t now = bench_support::AllocationCount();
      allocatingFrames += now != last ? 1 : 0;
      last = now;
    }
    // Read before any counter is set: the counters' map allocates its entries.
    const uint64_t allocations = bench_support::AllocationCount() - before;
    const double frames = static_cast<double>(state.iterations());
    // All threads' processor time (the rasteriser's too): the work, apart from waiting on a busy machine.
    state.counters["cpu_ms_per_frame"] = (ProcessCpuMilliseconds() - cpuBefore) / frames;
    if (fill) {
      CountCoverage(render.LastBatches(), state);
      for (size_t e = 0; e < engine::GlesRenderer::kFillEntries; ++e) {
        const double ms = gles.FillMilliseconds()[e] / frames;
        if (ms > 0.0) state.counters[std::string("ms_") + engine::GlesRenderer::FillEntryName(e)] = ms;
      }
    } else {
      // The game's and the engine's (operator new); the GL driver's mallocs are not counted.
      state.counters["game_allocs_per_frame"] = static_cast<double>(allocations) / frames;
      state.counters["game_frames_allocating"] = allocatingFrames;
      state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    }
    state.counters["draw_calls"] = render.LastFrame().drawCalls;
    state.counters["triangles"] = render.LastFrame().triangles;
    render.SetRenderer(nullptr);
  }
}

void BM_RenderMenu(benchmark::State& state) { DrawGame(state, Screen::Menu, false); }
void BM_RenderLevel(benchmark::State& state) { DrawGame(state, Screen::Level, false); }
void BM_RenderMenuFill(benchmark::State& state) { DrawGame(state, Screen::Menu, true); }
void BM_RenderLevelFill(benchmark::State& state) { DrawGame(state, Screen::Level, true); }
// A fixed count of frames, so the level frames measured are the same stretch of the same level.
BENCHMARK(BM_RenderMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);
BENCHMARK(BM_RenderLevel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);
BENCHMARK(BM_RenderMenuFill)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120);
BENCHMARK(BM_RenderLevelFill)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120);

}  // namespace
