#pragma once
// The real game scene, loaded headless, with presses through the pointer path.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "engine/platform/input.h"
#include "engine/ui/selectable.h"
#include "engine/ui/widget_press.h"
#include "game/flow/game_manager.h"
#include "game/save/save_data.h"
#include "game/save/save_load_handler.h"
#include "game/ui/ui_manager.h"
#include "tests/support/harness.h"

namespace game_scene_test {

class GameScene {
 public:
  // Loads the scene; with a record given, the save file holds it first.
  explicit GameScene(const SaveData* stored = nullptr) {
    if (stored) Keltrona::SaveLoad::SaveLoadHandler::SaveGameData(*stored);
    engine::Input::Get().SetWindowSize(engine::Vec2(540, 960));
    library_ = std::make_unique<engine::AssetLibrary>(testing_support::SourcePath("assets"), "assets");
    engine::LoadScene(*library_, "scenes/game.json");
  }

  UIManager& Ui() { return *UIManager::instance; }
  GameManager& Game() { return *GameManager::instance; }
  engine::SceneObject& Object(const std::string& path) {
    engine::SceneObject* o = h.Scene().Find(path);
    if (!o) throw std::runtime_error("no " + path + " in the game scene");
    return *o;
  }
  // Taps a button by name at the next frame and runs that frame; false when it could not be pressed.
  bool Press(const std::string& name) {
    engine::Selectable* widget = engine::FindPressable(h.Scene(), name);
    if (!widget || !engine::QueueTap(*widget)) return false;
    h.Step();
    return true;
  }
  void Seconds(float s) { h.Step(static_cast<int>(s * 60.0f + 0.5f)); }
  // The record in the save file now.
  SaveData Stored() {
    auto data = Keltrona::SaveLoad::SaveLoadHandler::LoadGameData();
    auto* record = dynamic_cast<SaveData*>(data.get());
    return record ? *record : SaveData{};
  }

  testing_support::Harness h;

 private:
  std::unique_ptr<engine::AssetLibrary> library_;
};

}  // namespace game_scene_test
