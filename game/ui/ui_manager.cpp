#include "game/ui/ui_manager.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/data/registry.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "game/flow/execution_order.h"
#include "game/flow/game_manager.h"
#include "game/services/audio_manager.h"
#include "game/services/trace.h"
#include "game/ui/catch_icons.h"
#include "game/ui/level_need_tracker.h"
#include "game/ui/main_buttons_mover.h"
#include "game/ui/progress_tracker.h"
#include "game/ui/shop.h"

KELTRONA_REGISTER_COMPONENT(UIManager, ExecutionOrder::kManagers) {
  type.Field("buttonMover", &UIManager::buttonMover);
  type.Field("MainPanel", &UIManager::MainPanel);
  type.Field("ShootButton", &UIManager::ShootButton);
  type.Field("SettingsPanel", &UIManager::SettingsPanel);
  type.Field("startButton", &UIManager::startButton);
  type.Field("progressBar", &UIManager::progressBar);
  type.Field("levelNeeds", &UIManager::levelNeeds);
  type.Field("levelCompletePanel", &UIManager::levelCompletePanel);
  type.Field("levelFailPanel", &UIManager::levelFailPanel);
  type.Field("levelCompletePanel_WatchAdButton", &UIManager::levelCompletePanel_WatchAdButton);
  type.Field("levelCompletePanel_NoThanksButton", &UIManager::levelCompletePanel_NoThanksButton);
  type.Field("collectedMoneyText", &UIManager::collectedMoneyText);
  type.Field("collectMoney_x3_Text", &UIManager::collectMoney_x3_Text);
  type.Field("failTryAgainButton", &UIManager::failTryAgainButton);
  type.Field("unlockPanel", &UIManager::unlockPanel);
  type.Field("unlockItemImage", &UIManager::unlockItemImage);
  type.Field("unlock_WatchAdCollectButton", &UIManager::unlock_WatchAdCollectButton);
  type.Field("unlock_NoThanksButton", &UIManager::unlock_NoThanksButton);
  type.Field("unlock_CollectButton", &UIManager::unlock_CollectButton);
  type.Field("unlockProgressSlider", &UIManager::unlockProgressSlider);
  type.Field("unlockProgressText", &UIManager::unlockProgressText);
  type.Field("moneyText", &UIManager::moneyText);
  type.Field("muteToggle", &UIManager::muteToggle);
  type.Field("hapticToggle", &UIManager::hapticToggle);
  type.Field("shop", &UIManager::shop);
  type.Field("gamePanel", &UIManager::gamePanel);
  type.Field("catchIcons", &UIManager::catchIcons);
  type.Field("failReasonText", &UIManager::failReasonText);
  type.Field("menuLevelText", &UIManager::menuLevelText);
  type.Field("menuTitle", &UIManager::menuTitle);
  type.Operation("ResetCanvas", &UIManager::ResetCanvas);
  type.Operation("HideGamePanels", &UIManager::HideGamePanels);
  type.Operation("StartGameButton", &UIManager::StartGameButton);
  type.Operation("HatsButton", &UIManager::HatsButton);
  type.Operation("HatsPanelCloseButon", &UIManager::HatsPanelCloseButon);
  type.Operation("SettingsButton", &UIManager::SettingsButton);
  type.Operation("SettingsPanelCloseButton", &UIManager::SettingsPanelCloseButton);
  type.Operation("UnlockPanelNoThanksButton", static_cast<void (UIManager::*)()>(&UIManager::UnlockPanelNoThanksButton));
  type.Operation("LevelCompletePanel_NoThanksButton", &UIManager::LevelCompletePanel_NoThanksButton);
  type.Operation("LevelCompletedPanel_WatchAdButton", &UIManager::LevelCompletedPanel_WatchAdButton);
  type.Operation("LevelFailPanel_TryAgainButton", &UIManager::LevelFailPanel_TryAgainButton);
  type.Operation("LevelFailPanel_LevelPassButton", &UIManager::LevelFailPanel_LevelPassButton);
}

void UIManager::SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
  // A screen the scene does not have yet (the level-end screens) is left out.
  if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

// A second UIManager stops after the singleton step, so it adds no click observer and clicks are
// not traced twice.
void UIManager::OnCreate() {
  Singleton::OnCreate();
  if (instance.Get() != this) return;
  // Every click goes into the game's trace, named after its widget, before the widget acts.
  clickObserver_ = engine::EventSystem::Get().AddClickObserver([](engine::Selectable& clicked) {
    if (!game::Trace::On()) return;
    if (auto* toggle = dynamic_cast<engine::Toggle*>(&clicked)) {
      // The observer runs before the toggle acts, so the state is negated: a toggle that is off
      // when clicked is logged as on.
      game::Trace::Event("toggle", {{"name", clicked.Owner().Name()}, {"on", !toggle->IsOn()}});
    } else {
      game::Trace::Event("button", {{"name", clicked.Owner().Name()}});
    }
  });
}

// Uses Find and tests the result because the event system may already be gone. A manager that
// never registered has the number 0 and skips this.
void UIManager::OnDestroy() {
  if (clickObserver_) {
    if (engine::EventSystem* events = engine::EventSystem::Find()) events->RemoveClickObserver(clickObserver_);
    clickObserver_ = 0;
  }
}

void UIManager::OnFirstFrame() {
  GameManager& game = *GameManager::instance;
  const SaveData& save = *game.saveData;
  engine::Toggle& mute = *muteToggle;
  engine::Toggle& haptic = *hapticToggle;

  // 1-4: the settings toggles from the record; the mute toggle drives the sound source directly.
  mute.AddListener([this](bool) {
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Source()->SetMute(muteToggle->IsOn());
  });
  mute.SetIsOn(save.mute);
  haptic.SetIsOn(save.haptic);
  if (AudioManager* audio = AudioManager::instance.Get()) audio->Source()->SetMute(mute.IsOn());

  // 5-8: the level-end screens; between levels the level-complete screen's offers go and the menu
  // comes back.
  game.OnLevelComplete.Append(this, static_cast<void (UIManager::*)()>(&UIManager::ShowLevelCompletePanel));
  game.OnLevelFail.Append(this, &UIManager::ShowLevelFailPanel);
  game.OnBetweenLevels.Append(this, [this] {
    SetActive(levelCompletePanel_WatchAdButton, false);
    SetActive(levelCompletePanel_NoThanksButton, false);
  });
  game.OnBetweenLevels.Append(this, &UIManager::ResetCanvas);

  // 9-10: the meter and the money, shown at once.
  SetUnlockProgressValue(save.unlockProgress);
  _currentMoney = save.money;
  moneyText->SetText(std::to_string(_currentMoney));
  if (Shop* hats = shop.Get()) hats->ShowBuyLook(_currentMoney);
  if (const engine::Text* reason = failReasonText.Get()) _failReasonDefault = reason->text;
  ShowMenuLevel();
}

std::string UIManager::MenuLevelText(int32_t levelCounter) { return "LEVEL " + std::to_string(levelCounter); }

void UIManager::ShowMenuLevel() {
  const GameManager* game = GameManager::instance.Get();
  if (engine::Text* label = menuLevelText.Get(); label && game) label->SetText(MenuLevelText(game->LevelCounter()));
}

// A level end can ask for more than the meter holds: from 96, five items ask for 106 and 100 is
// stored.
void UIManager::SetUnlockProgressValue(int32_t value) { _unlockProgressValue = std::clamp(value, 0, 100); }

void UIManager::SetCurrentMoney(int32_t value) {
  // Each write counts from the money before it; the label ends at the latest write because every
  // count lasts as long.
  auto oldMoney = std::make_shared<int32_t>(_currentMoney);
  _currentMoney = value;
  if (Shop* hats = shop.Get()) hats->ShowBuyLook(_currentMoney);
  engine::Ref<engine::Text> label = moneyText;
  engine::TweenInt([oldMoney] { return *oldMoney; }, [oldMoney](int v) { *oldMoney = v; }, value, kMoneyCountSeconds)
      .OnUpdate([oldMoney, label] {
        if (engine::Text* text = label.Get()) text->SetText(std::to_string(*oldMoney));
      })
      .SetOwner(engine::Ref<engine::Object>(this));
}

void UIManager::ResetCanvas() {
  SetActive(unlockPanel, false);
  SetActive(levelCompletePanel, false);
  SetActive(levelFailPanel, false);
  SetActive(ShootButton, false);
  SetActive(startButton, true);
  SetActive(MainPanel, true);
  SetActive(gamePanel, true);
  ShowMenuLevel();
}

// Both level-end screens call this first. progressBar has no null test, unlike the objects passed
// to SetActive.
void UIManager::HideGamePanels() {
  SetActive(ShootButton, false);
  progressBar->DisableBar();
}

// The layout changes before the event is raised, so level-start handlers find the menu hidden and
// the shoot button shown.
void UIManager::StartGameButton() {
  SetActive(MainPanel, false);
  SetActive(ShootButton, true);
  GameManager& game = *GameManager::instance;
  if (!game.OnLevelStart.Empty()) game.OnLevelStart.Raise();
}

void UIManager::HatsButton() {
  buttonMover->StartButtonMovements();
  SetActive(startButton, false);
  // The shop camera shows the diver wearing the hats the player taps; the title would cover his face.
  SetActive(menuTitle, false);
  GameManager::instance->SetShopCam();
}

void UIManager::HatsPanelCloseButon() {
  buttonMover->RemoveButtonMovements();
  SetActive(menuTitle, true);
  GameManager::instance->ShopToGameCam();
}

void UIManager::SettingsButton() {
  buttonMover->StartSettingsPanelMovements();
  SetActive(startButton, false);
}

// The mute listener just mutes the source; saving happens here, once, when the panel closes.
void UIManager::SettingsPanelCloseButton() {
  GameManager::instance->Save();
  buttonMover->RemoveSettingsPanelMovements();
}
