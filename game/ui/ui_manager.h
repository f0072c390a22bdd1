#pragma once
// UIManager: the screen manager. It holds every panel, button and label of the game's screens, the
// money and the unlock meter; switches between the menu and the in-level layout; counts the money
// label towards each new value; connects the settings toggles to sound and haptics; and forwards the
// menu buttons to the panel motions.

#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/flow/singleton.h"

class MainButtonsMover;
class ProgressTracker;
class LevelNeedTracker;

class UIManager : public Singleton<UIManager> {
 public:
  static constexpr float kMoneyCountSeconds = 0.8f;

  // Designer-set.
  engine::Ref<MainButtonsMover> buttonMover;
  engine::Ref<engine::SceneObject> MainPanel;
  engine::Ref<engine::SceneObject> ShootButton;
  engine::Ref<engine::SceneObject> SettingsPanel;  // kept for the scene; the mover slides the panel
  engine::Ref<engine::SceneObject> startButton;
  engine::Ref<ProgressTracker> progressBar;
  engine::Ref<LevelNeedTracker> levelNeeds;
  engine::Ref<engine::SceneObject> levelCompletePanel;
  engine::Ref<engine::SceneObject> levelFailPanel;
  engine::Ref<engine::SceneObject> levelCompletePanel_WatchAdButton;
  engine::Ref<engine::SceneObject> levelCompletePanel_NoThanksButton;
  engine::Ref<engine::Text> collectedMoneyText;
  engine::Ref<engine::Text> collectMoney_x3_Text;
  engine::Ref<engine::SceneObject> failTryAgainButton;
  engine::Ref<engine::SceneObject> unlockPanel;
  engine::Ref<engine::Image> unlockItemImage;
  engine::Ref<engine::SceneObject> unlock_WatchAdCollectButton;
  engine::Ref<engine::SceneObject> unlock_NoThanksButton;
  engine::Ref<engine::SceneObject> unlock_CollectButton;
  engine::Ref<engine::Slider> unlockProgressSlider;
  engine::Ref<engine::Text> unlockProgressText;
  engine::Ref<engine::Text> moneyText;
  engine::Ref<engine::Toggle> muteToggle;    // on: sound off
  engine::Ref<engine::Toggle> hapticToggle;  // on: haptic pulses on

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;

  // The unlock meter, 0 to 100; a write is clamped.
  int32_t UnlockProgressValue() const { return _unlockProgressValue; }
  void SetUnlockProgressValue(int32_t value);
  // The money: a write takes effect at once; the label counts to it over kMoneyCountSeconds.
  int32_t CurrentMoney() const { return _currentMoney; }
  void SetCurrentMoney(int32_t value);

  // Layouts.
  void ResetCanvas();
  void HideGamePanels();

  // Button operations (bound in the scene).
  void StartGameButton();
  void HatsButton();
  void HatsPanelCloseButon();
  void SettingsButton();
  void SettingsPanelCloseButton();

 private:
  static void SetActive(const engine::Ref<engine::SceneObject>& object, bool active);

  int32_t _unlockProgressValue = 0;
  int32_t _unlockProgressHolder = 0;
  int32_t _collectedMoney = 0;
  int32_t _currentMoney = 0;
  int clickObserver_ = 0;
};
