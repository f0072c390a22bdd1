#include "game/flow/game_manager.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/camera/camera_brain.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/registry.h"
#include "game/flow/execution_order.h"
#include "game/flow/level_handler.h"
#include "game/sea/ocean_disabler.h"
#include "game/services/trace.h"
#include "game/save/binary_formatter_extensions.h"
#include "game/save/progress_counters.h"
#include "game/save/save_load_handler.h"
#include "game/ui/shop.h"
#include "game/ui/ui_manager.h"

using Keltrona::SaveLoad::SaveFileError;
using Keltrona::SaveLoad::SaveRefused;
using Keltrona::SaveLoad::SaveLoadHandler;

// Before every other component: the managers register and the progress is loaded in the creation
// hooks, and everything else reads them from its first-frame hook on.
KELTRONA_REGISTER_COMPONENT(GameManager, ExecutionOrder::kManagers) {
  type.Field("playerFollowCam", &GameManager::playerFollowCam);
  type.Field("underwaterFollowcam", &GameManager::underwaterFollowcam);
  type.Field("shopCam", &GameManager::shopCam);
  type.Field("levelEndCam", &GameManager::levelEndCam);
  type.Field("virtualTargetGroup", &GameManager::virtualTargetGroup);
  type.Field("virtualCameraLockSettings", &GameManager::virtualCameraLockSettings);
  type.Operation("SwitchCamToUnderWater", &GameManager::SwitchCamToUnderWater);
  type.Operation("SwitchCamToPlayer", &GameManager::SwitchCamToPlayer);
  type.Operation("SetDefaultUnderwaterCameraSettings", &GameManager::SetDefaultUnderwaterCameraSettings);
  type.Operation("ShopToGameCam", &GameManager::ShopToGameCam);
  type.Operation("ResetCameras", &GameManager::ResetCameras);
  type.Operation("SetLevelCompleteCamera", &GameManager::SetLevelCompleteCamera);
  type.Operation("SetShopCam", &GameManager::SetShopCam);
  type.Operation("Load", &GameManager::Load);
  type.Operation("Save", &GameManager::Save);
}

void GameManager::OnCreate() {
  Singleton::OnCreate();
  levelHandler = GetComponent<LevelHandler>();
  _mainCam = GetScene().FindWithTag("MainCamera");
  camOffsetValue = engine::Vec3(0.0f);
  TakeFollowComponents();
  oceanDisabler = _mainCam ? _mainCam->GetComponent<OceanDisabler>() : nullptr;
  saveData = std::make_shared<SaveData>();
  Load();
  SetLevelCounter(saveData->levelCount);

  // Appended here, before any other component adds its handlers, so that everything after them on
  // level complete already sees the number of the next level and the level-end camera, and the
  // cameras are reset and the progress written before the next level is spawned.
  OnLevelComplete.Append(this, &GameManager::SetLevelCompleteCamera);
  OnLevelFail.Append(this, &GameManager::SetLevelCompleteCamera);
  OnLevelComplete.Append(this, [this] { SetLevelCounter(LevelCounter() + 1); });
  OnBetweenLevels.Append(this, &GameManager::ResetCameras);
  OnBetweenLevels.Append(this, &GameManager::Save);
  engine::CameraBrain::Get().liveCameraChanged.Append(this, [this] { TraceLiveCamera(); });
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
  // Each field comes from the component that owns it, in the record's order; a scene without one of
  // the owners (a test scene) keeps what the record holds for it.
  const UIManager* ui = UIManager::instance.Get();
  // A level already counted as passed whose payout the player has not taken yet is stored with the
  // money, so no save holds the raised counter without the money it earned.
  if (ui) saveData->money = Keltrona::SaveLoad::AddToCounter(ui->CurrentMoney(), ui->UnpaidPayout());
  saveData->levelCount = LevelCounter();
  if (LevelHandler* handler = levelHandler.Get()) saveData->lastLevelIndex = handler->lastLevelIndex;
  if (ui) saveData->unlockProgress = ui->UnlockProgressValue();
  // The hats only once the shop has restored them at its first frame: before that the flags are not
  // this game's yet.
  if (const Shop* shop = ui ? ui->shop.Get() : nullptr; shop && shop->HasRestored()) {
    saveData->inUseHatIndex = shop->InUseHatIndex();
    saveData->unlockHatInfos = Keltrona::SaveLoad::BinaryFormatterExtensions::ToInt(Shop::hatUnlockInfos);
  }
  if (ui) {
    if (const engine::Toggle* mute = ui->muteToggle.Get()) saveData->mute = mute->IsOn();
    if (const engine::Toggle* haptic = ui->hapticToggle.Get()) saveData->haptic = haptic->IsOn();
  }
  bool stored = false;
  try {
    SaveLoadHandler::SaveGameData(*saveData);
    stored = true;
  } catch (const SaveRefused& e) {
    engine::Log(std::string("could not save the progress (") + e.what() + "); it stays in memory for this run");
  } catch (const SaveFileError& e) {
    engine::Log(std::string("could not save the progress (") + e.what() +
                "); it stays in memory and the next save tries again");
  }
  // The money is the record's, payout held included: what the file holds when ok.
  if (game::Trace::On()) game::Trace::Event("save", {{"ok", stored}, {"money", saveData->money}});
}
