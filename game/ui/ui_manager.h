#pragma once
// UIManager: the screen manager. It holds every panel, button and label of the game's screens, the
// money and the unlock meter; switches between the menu and the in-level layout; counts the money
// label towards each new value; connects the settings toggles to sound and haptics; and forwards the
// menu buttons to the panel motions.
//
// At a level's end it runs the level-complete and level-fail screens (ui_manager_level_end.cpp):
// the payout, the unlock meter and its free hat, the end buttons and the two reward functions. Each
// screen is left once: the first way out wins, and a reward, a delayed button, the meter check or an
// interstitial that comes after it does nothing.

#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/data/asset.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/flow/singleton.h"

class MainButtonsMover;
class ProgressTracker;
class LevelNeedTracker;
class Shop;
class CatchIcons;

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
  engine::Ref<Shop> shop;
  // The screens' dressing: the in-level labels a panel hides while it is open, the level-complete
  // screen's catch icons, the fail screen's line naming the missing goals, the menu's level number.
  engine::Ref<engine::SceneObject> gamePanel;
  engine::Ref<CatchIcons> catchIcons;
  engine::Ref<engine::Text> failReasonText;
  engine::Ref<engine::Text> menuLevelText;
  engine::Ref<engine::SceneObject> menuTitle;  // the game's name over the menu; off while the shop shows the diver

  // The level end's amounts and timings (seconds of scaled time).
  static constexpr int32_t kMoneyPerItem = 10;
  static constexpr int32_t kOfferPerItem = 30;
  static constexpr int32_t kRewardMultiplier = 3;
  static constexpr int32_t kMeterPerItem = 2;
  static constexpr int32_t kMeterFull = 100;
  static constexpr float kCompleteScreenDelay = 0.95f;
  static constexpr float kMeterFillSeconds = 1.8f;
  static constexpr float kTripleButtonDelay = 0.5f;
  static constexpr float kCompleteAdDelay = 1.2f;
  static constexpr float kNoThanksDelay = 1.2f;
  static constexpr float kFailAdDelay = 1.15f;
  static constexpr float kTryAgainDelay = 1.2f;
  static constexpr float kUnlockWatchAdDelay = 1.0f;
  static constexpr float kUnlockNoThanksDelay = 1.8f;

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

  // Level end (ui_manager_level_end.cpp).
  void ShowLevelCompletePanel();
  void ShowLevelFailPanel();
  void CalculateCollectedMoney();
  void UnlockProgressSetter();
  void UnlockProgressChecker();
  void SetUnlockedPanel(const engine::Asset<engine::Sprite>& itemSprite, bool isPaid);
  void UnlockPanelNoThanksButton(bool isPaid);
  // The unlock panel's no-thanks button: the free hat is given up and the meter emptied.
  void UnlockPanelNoThanksButton() { UnlockPanelNoThanksButton(false); }
  void LevelCompletePanel_NoThanksButton();
  void LevelCompletedPanel_WatchAdButton();
  void TripleCoinRewardedFunction();
  void LevelFailPanel_TryAgainButton();
  void LevelFailPanel_LevelPassButton();
  void LevelPassRewardedFunction();

  // Which level-end screen is open and not yet left.
  enum class EndScreen { None, Complete, Fail };
  EndScreen OpenEndScreen() const { return _endScreen; }
  // The unlock panel shows a free hat (from the meter), not a bought one.
  bool FreeHatOffered() const { return _freeHatOffered; }
  int32_t CollectedMoney() const { return _collectedMoney; }
  int32_t CollectedItemCount() const { return _collectedItems; }
  // The single payout of the level-complete screen while it is open and not yet left (0 otherwise).
  // The level counter counts the level as passed from the screen's first moment, so a save made
  // before the player takes single or triple money (the unlock panel's close) stores this with the
  // money; leaving the screen adds the chosen amount to the money itself.
  int32_t UnpaidPayout() const;

  // The fail screen's line: each goal the level missed, as caught/target ("FISH 0/1"); empty when
  // every goal was met.
  static std::string MissingGoalsText(int fish, int targetFish, int gems, int targetGems);
  // The menu's line for the level the start button plays.
  static std::string MenuLevelText(int32_t levelCounter);

 private:
  static void SetActive(const engine::Ref<engine::SceneObject>& object, bool active);
  void ShowMenuLevel();

  engine::Routine ShowLevelCompletePanel(engine::Ref<engine::SceneObject> panel, int serial);
  engine::Routine ShowWithDelay(engine::Ref<engine::SceneObject> panel, float delay, int serial);
  engine::Routine ShowAdWithDelay(int serial);
  engine::Routine ShowLevelEndAdWithDelay(int serial);
  void OpenEndScreen(EndScreen screen);
  // Leaves the screen if it is the one open; false when it was already left.
  bool LeaveEndScreen(EndScreen screen);
  void Payout(int32_t money);
  void GoOn();
  bool Current(int serial) const { return serial == _endSerial; }

  EndScreen _endScreen = EndScreen::None;
  int _endSerial = 0;
  bool _freeHatOffered = false;
  bool _catchCounted = false;  // the open level-complete screen has counted the basket
  int32_t _collectedItems = 0;

  int32_t _unlockProgressValue = 0;
  int32_t _unlockProgressHolder = 0;
  int32_t _collectedMoney = 0;
  int32_t _currentMoney = 0;
  int clickObserver_ = 0;
  std::string _failReasonDefault;  // the fail line's designer text, for a fail with every goal met
};
