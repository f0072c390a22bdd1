#include "game/flow/game_manager.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/registry.h"
#include "game/flow/execution_order.h"
#include "game/flow/level_handler.h"
#include "game/sea/ocean_disabler.h"
#include "game/services/trace.h"
#include "game/save/save_load_handler.h"

using Keltrona::SaveLoad::SaveFileError;
using Keltrona::SaveLoad::SaveLoadHandler;

// Before every other component: the managers register and the progress is loaded in the creation
// hooks, and everything else reads them from its first-frame hook on.
KELTRONA_REGISTER_COMPONENT(GameManager, ExecutionOrder::kManagers) {
  type.Field("playerFollowCam", &GameManager::playerFollowCam);
  type.Field("underwaterFollowcam", &GameManager::underwaterFollowcam);
  type.Field("shopCam", &GameManager::shopCam);
  type.Field("levelEndCam", &GameManager::levelEndCam);
  type.Operation("Load", &GameManager::Load);
  type.Operation("Save", &GameManager::Save);
}

void GameManager::OnCreate() {
  Singleton::OnCreate();
  levelHandler = GetComponent<LevelHandler>();
  _mainCam = GetScene().FindWithTag("MainCamera");
  camOffsetValue = engine::Vec3(0.0f);
  oceanDisabler = _mainCam ? _mainCam->GetComponent<OceanDisabler>() : nullptr;
  saveData = std::make_shared<SaveData>();
  Load();
  SetLevelCounter(saveData->levelCount);

  // Appended here, before any other component adds its handlers, so that everything after them on
  // level complete already sees the number of the next level, and the progress is written before
  // the next level is spawned.
  OnLevelComplete.Append(this, [this] { SetLevelCounter(LevelCounter() + 1); });
  OnBetweenLevels.Append(this, &GameManager::Save);
}

void GameManager::SetLevelCounter(int32_t value) { _levelCounter = std::clamp(value, kFirstLevel, kLastLevel); }

void GameManager::Load() {
  std::unique_ptr<Keltrona::SaveLoad::GameData> stored = SaveLoadHandler::LoadGameData();
  if (stored) {
    auto* record = dynamic_cast<SaveData*>(stored.get());
    if (!record) throw std::logic_error("the save file layer returned a record that is not a SaveData");
    saveData = std::make_shared<SaveData>(*record);
    return;
  }
  // A first start: level 1 (after the clamp), nothing owned, sound on, haptics on.
  saveData = std::make_shared<SaveData>();
  saveData->haptic = true;
}

void GameManager::Save() {
  // Each field comes from the component that owns it; the record keeps what it holds for owners
  // that are not in the game yet (money, meter and toggles of the screen manager, the level
  // handler's last level index, the hat shop's hats).
  saveData->levelCount = LevelCounter();
  if (LevelHandler* handler = levelHandler.Get()) saveData->lastLevelIndex = handler->lastLevelIndex;
  try {
    SaveLoadHandler::SaveGameData(*saveData);
  } catch (const SaveFileError& e) {
    engine::Log(std::string("could not save the progress (") + e.what() +
                "); it stays in memory and the next save tries again");
    if (game::Trace::On()) game::Trace::Event("save", {{"ok", false}});
    return;
  }
  if (game::Trace::On()) game::Trace::Event("save", {{"ok", true}});
}
