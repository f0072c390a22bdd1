// Sound: the audio callback's work (one device buffer of mixing) and a frame that plays a one-shot,
// with allocation counts; both should allocate nothing.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_support.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

std::shared_ptr<const engine::AudioClip> LongClip() {
  std::vector<float> samples(2 * engine::kMixRate * 4);  // 4 s: no voice ends while measured
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i % 200) / 400.0f - 0.25f;
  return std::make_shared<const engine::AudioClip>("bench", std::move(samples));
}

// One 512-frame device buffer with N voices sounding, one of them mid volume change.
void BM_MixBuffer(benchmark::State& state) {
  engine::AudioMixer mixer;
  const auto group = mixer.CreateGroup(1.0f, false);
  const auto clip = LongClip();
  std::vector<float> out(512 * 2);
  const auto voices = static_cast<int>(state.range(0));
  for (int i = 0; i < voices; ++i) mixer.Play(clip, group);
  const uint64_t before = bench_support::AllocationCount();
  int64_t buffers = 0;
  for (auto _ : state) {
    if (++buffers % 256 == 0) {  // restart before the clips run out, and keep a ramp going
      state.PauseTiming();
      mixer.StopGroup(group);
      for (int i = 0; i < voices; ++i) mixer.Play(clip, group);
      state.ResumeTiming();
    }
    mixer.SetGroup(group, (buffers % 2) ? 0.5f : 1.0f, false);
    mixer.Mix(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["allocs_per_buffer"] =
      static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_MixBuffer)->Arg(1)->Arg(8)->Arg(32);

// A headless frame in which the game plays a one-shot, as a shot or a catch does.
void BM_FrameWithOneShot(benchmark::State& state) {
  engine::SetLogEcho(false);
  engine::Engine engine;
  engine::SceneObject& manager = engine.GetScene().CreateObject("AudioManager");
  auto& source = manager.AddComponent<engine::AudioSource>();
  const auto clip = engine::Asset<engine::AudioClip>::Make("sounds/harpoon_shot.wav",
                                                           std::make_shared<const engine::AudioClip>(
                                                               "sounds/harpoon_shot.wav", std::vector<float>(2 * 17000, 0.1f)));
  engine.RunFrames(3);
  const uint64_t before = bench_support::AllocationCount();
  int64_t frame = 0;
  for (auto _ : state) {
    source.SetVolume(++frame % 2 ? 1.0f : 0.4f);
    source.PlayOneShot(clip);
    engine.Tick(1.0f / 60.0f);
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWithOneShot);

}  // namespace
