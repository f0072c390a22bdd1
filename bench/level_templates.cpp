// Every level template of the game scene's list, played headless in the real game scene from the
// level start to its end zone: the time of a whole level, one benchmark per template (the goal is at
// most 50 ms a level).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "engine/platform/data_dir.h"
#include "game/diver/player_movement.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_handler.h"

namespace {

const std::string kAssets = std::string(KELTRONA_SOURCE_DIR) + "/assets";

// The LevelHandler's list in the game scene file.
std::vector<std::string> GameLevels() {
  std::ifstream in(kAssets + "/scenes/game.json");
  const nlohmann::json scene = nlohmann::json::parse(in);
  std::vector<std::string> levels;
  std::function<void(const nlohmann::json&)> find = [&](const nlohmann::json& node) {
    if (node.is_array()) {
      for (const auto& child : node) find(child);
      return;
    }
    if (!node.is_object()) return;
    if (const auto components = node.find("components"); components != node.end()) {
      for (const auto& c : *components) {
        if (c.value("type", "") == "LevelHandler") {
          for (const auto& level : c["Levels"]) levels.push_back(level);
        }
      }
    }
    if (const auto children = node.find("children"); children != node.end()) find(*children);
  };
  find(scene);
  return levels;
}

void UseScratchDataDir() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "keltrona-bench-templates";
  std::filesystem::create_directories(dir);
  std::filesystem::remove(dir / "Keltrona.save");
  engine::SetCurrentDataDir(dir.string());
}

void BM_Template(benchmark::State& state, int index) {
  for (auto _ : state) {
    state.PauseTiming();
    UseScratchDataDir();
    engine::Engine engine;
    engine::AssetLibrary library(kAssets, "assets");
    engine::LoadScene(library, "scenes/game.json");
    GameManager& gm = *GameManager::instance;
    LevelHandler& handler = *gm.levelHandler;
    // The first frame spawns the pick; template K replaces it, as a spawn between levels would.
    engine.Tick(1.0f / 60.0f);
    for (engine::Transform* level : handler.levelHolder->Children()) engine.GetScene().Destroy(level->Owner());
    handler.SetNewLevel(index);
    engine.Tick(1.0f / 60.0f);
    PlayerMovement& diver = *gm.PlayerScript();
    state.ResumeTiming();

    gm.OnLevelStart.Raise();
    int frames = 0;
    auto running = [&] { return diver.UpdatePhase.Contains(&diver, &PlayerMovement::PlayerMover); };
    while (running() && frames < 60 * 600) {
      engine.Tick(1.0f / 60.0f);
      ++frames;
    }
    state.counters["frames"] = frames;
    if (running()) state.SkipWithError("the level did not end");
  }
}

const bool kRegistered = [] {
  const std::vector<std::string> levels = GameLevels();
  for (size_t i = 0; i < levels.size(); ++i) {
    const std::string stem = std::filesystem::path(levels[i]).stem().string();
    benchmark::RegisterBenchmark(("BM_Template/" + std::to_string(i) + "_" + stem).c_str(), BM_Template, static_cast<int>(i))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  }
  return true;
}();

}  // namespace
