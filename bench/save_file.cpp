// The save file: encoding and parsing a record, and a whole durable save (write, flush, rename).
// Saves run between levels and on menu presses, never per frame; these show what one costs.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "engine/core/log.h"
#include "engine/platform/data_dir.h"
#include "game/save/save_load_handler.h"
#include "game/save/save_record_reader.h"
#include "game/save/save_record_writer.h"

using namespace Keltrona::SaveLoad;

namespace {

SaveData Sample() {
  SaveData d;
  d.money = 98765;
  d.levelCount = 321;
  d.lastLevelIndex = 4;
  d.unlockProgress = 60;
  d.inUseHatIndex = 7;
  d.unlockHatInfos = 0x2DFF;
  d.haptic = true;
  return d;
}

void BM_WriteSaveRecord(benchmark::State& state) {
  const SaveData d = Sample();
  const uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(WriteSaveRecord(d));
  state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(bench_support::AllocationCount() - before),
                                                   benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WriteSaveRecord);

void BM_ReadSaveRecord(benchmark::State& state) {
  const std::vector<uint8_t> bytes = WriteSaveRecord(Sample());
  const uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(ReadSaveRecord(bytes));
  state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(bench_support::AllocationCount() - before),
                                                   benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReadSaveRecord);

// Dominated by the flush to disk, which is what keeps a crash from damaging the previous save.
void BM_SaveGameData(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "keltrona-bench-save-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  engine::SetCurrentDataDir(folder);
  const SaveData d = Sample();
  for (auto _ : state) SaveLoadHandler::SaveGameData(d);
  engine::ClearCurrentDataDir();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveGameData)->Unit(benchmark::kMicrosecond);

}  // namespace
