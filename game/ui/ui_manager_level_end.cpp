// The screen manager's level end: the level-complete screen with its payout, the unlock meter and its
// free hat, the level-fail screen, the end buttons and the reward functions.

#include <string>

#include "engine/tween/tween.h"
#include "game/diver/player_movement.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_handler.h"
#include "game/save/progress_counters.h"
#include "game/services/ad_manager.h"
#include "game/services/trace.h"
#include "game/ui/catch_icons.h"
#include "game/ui/level_end_catch.h"
#include "game/ui/level_need_tracker.h"
#include "game/ui/progress_tracker.h"
#include "game/ui/shop.h"
#include "game/ui/ui_manager.h"

void UIManager::OpenEndScreen(EndScreen screen) {
  _endScreen = screen;
  ++_endSerial;
  _catchCounted = false;
  // Whatever an earlier screen or the shop's unlock panel left on stays off until this screen shows it.
  SetActive(levelCompletePanel_WatchAdButton, false);
  SetActive(levelCompletePanel_NoThanksButton, false);
  SetActive(failTryAgainButton, false);
}

// The gate for every way out. It succeeds once per opened screen: a second press, or a reward
// arriving after the player has left, finds None and gets false, so the caller must stop there.
bool UIManager::LeaveEndScreen(EndScreen screen) {
  if (_endScreen != screen) return false;
  _endScreen = EndScreen::None;
  // Routines and tweens started for the screen see a new serial and do nothing.
  ++_endSerial;
  return true;
}

void UIManager::ShowLevelCompletePanel() {
  HideGamePanels();
  // The level's labels go with the level: the level-end shot puts the diver where they stand, and
  // they would show through the dimmer. The menu brings them back.
  SetActive(gamePanel, false);
  OpenEndScreen(EndScreen::Complete);
  StartRoutine(ShowLevelCompletePanel(levelCompletePanel, _endSerial));
}

engine::Routine UIManager::ShowLevelCompletePanel(engine::Ref<engine::SceneObject> panel, int serial) {
  co_await engine::WaitSeconds(kCompleteScreenDelay);
  if (!Current(serial)) co_return;
  // Counted before the basket lets its items go.
  _collectedItems = CaughtItemCount();
  _unlockProgressHolder = _unlockProgressValue + kMeterPerItem * _collectedItems;
  CalculateCollectedMoney();
  _catchCounted = true;
  // The payout counts the label up from here; without this a level with no catch would show the
  // last level's money.
  if (engine::Text* label = collectedMoneyText.Get()) label->SetText("0");
  if (CatchIcons* icons = catchIcons.Get()) {
    const CaughtKinds kinds = CaughtItemKinds();
    icons->Show(kinds.fish, kinds.gems);
  }
  ReleaseCaughtItems();
  if (engine::SceneObject* p = panel.Get()) p->SetActive(true);

  const int32_t from = _unlockProgressValue;
  engine::Ref<engine::Object> self(this);
  engine::TweenInt([this] { return _unlockProgressValue; }, [this](int v) { SetUnlockProgressValue(v); }, _unlockProgressHolder,
                   kMeterFillSeconds)
      .OnUpdate([this] { UnlockProgressSetter(); })
      .OnComplete([this, serial, from] {
        if (game::Trace::On()) game::Trace::Event("meter", {{"from", from}, {"to", _unlockProgressValue}});
        if (Current(serial)) UnlockProgressChecker();
      })
      .SetOwner(self);
}

int32_t UIManager::UnpaidPayout() const {
  if (_endScreen != EndScreen::Complete) return 0;
  // Before the screen counts the basket, its list is the count the screen will take.
  return _catchCounted ? _collectedMoney : kMoneyPerItem * CaughtItemCount();
}

std::string UIManager::MissingGoalsText(int fish, int targetFish, int gems, int targetGems) {
  std::string text;
  const auto add = [&text](const char* kind, int caught, int target) {
    if (caught >= target) return;
    if (!text.empty()) text += "   ";
    text += kind;
    text += " " + std::to_string(caught) + "/" + std::to_string(target);
  };
  add("FISH", fish, targetFish);
  add("GEMS", gems, targetGems);
  return text;
}

// Seven items give 70 money and an offer of "+210". kOfferPerItem must stay kMoneyPerItem times
// kRewardMultiplier, or the offer will differ from what TripleCoinRewardedFunction pays.
void UIManager::CalculateCollectedMoney() {
  _collectedMoney = kMoneyPerItem * _collectedItems;
  if (engine::Text* offer = collectMoney_x3_Text.Get()) offer->SetText("+" + std::to_string(kOfferPerItem * _collectedItems));
}

// The slider takes a fraction and the label a whole percentage: 54 becomes 0.54 and "54%".
void UIManager::UnlockProgressSetter() {
  if (engine::Slider* slider = unlockProgressSlider.Get()) slider->SetValue(static_cast<float>(UnlockProgressValue()) / 100.0f);
  if (engine::Text* label = unlockProgressText.Get()) label->SetText(std::to_string(UnlockProgressValue()) + "%");
}

// A full meter with a hat still to unlock leads to the free hat, and the end buttons are held back
// until that panel is declined. With no shop or no hat left, a full meter takes the normal path
// below.
void UIManager::UnlockProgressChecker() {
  Shop* hats = shop.Get();
  if (UnlockProgressValue() >= kMeterFull && hats && hats->TryToFindRandomUnlockItem()) {
    hats->UnlockRandomNewItem(false);
    return;
  }
  // The triple offer appears after 0.5 seconds; the ad and the no-thanks button are both timed at
  // 1.2. Leaving earlier cancels whatever is still waiting.
  StartRoutine(ShowWithDelay(levelCompletePanel_WatchAdButton, kTripleButtonDelay, _endSerial));
  StartRoutine(ShowLevelEndAdWithDelay(_endSerial));
  StartRoutine(ShowWithDelay(levelCompletePanel_NoThanksButton, kNoThanksDelay, _endSerial));
}

// The serial is compared after the wait, as the screen may be left in the meantime.
engine::Routine UIManager::ShowWithDelay(engine::Ref<engine::SceneObject> panel, float delay, int serial) {
  co_await engine::WaitSeconds(delay);
  if (!Current(serial)) co_return;
  if (engine::SceneObject* p = panel.Get()) p->SetActive(true);
}

// The fail screen's ad; ShowLevelEndAdWithDelay differs from it in the delay alone.
engine::Routine UIManager::ShowAdWithDelay(int serial) {
  co_await engine::WaitSeconds(kFailAdDelay);
  if (!Current(serial)) co_return;
  if (AdManager* ads = AdManager::instance.Get()) ads->ShowLevelEndAd();
}

engine::Routine UIManager::ShowLevelEndAdWithDelay(int serial) {
  co_await engine::WaitSeconds(kCompleteAdDelay);
  if (!Current(serial)) co_return;
  if (AdManager* ads = AdManager::instance.Get()) ads->ShowLevelEndAd();
}

// A bought hat gets its collect button at once. A free one gets the ad button after 1 second and
// the no-thanks button after 1.8. The delayed buttons are switched off first because the panel is
// reused and may still show them.
void UIManager::SetUnlockedPanel(const engine::Asset<engine::Sprite>& itemSprite, bool isPaid) {
  SetActive(unlock_WatchAdCollectButton, false);
  SetActive(unlock_NoThanksButton, false);
  _freeHatOffered = !isPaid;
  if (isPaid) {
    SetActive(unlock_CollectButton, true);
  } else {
    SetActive(unlock_CollectButton, false);
    // The free hat comes with a level end: its buttons belong to that screen.
    StartRoutine(ShowWithDelay(unlock_WatchAdCollectButton, kUnlockWatchAdDelay, _endSerial));
    StartRoutine(ShowWithDelay(unlock_NoThanksButton, kUnlockNoThanksDelay, _endSerial));
  }
  if (engine::Image* image = unlockItemImage.Get()) image->sprite = itemSprite;
  SetActive(unlockPanel, true);
}

void UIManager::UnlockPanelNoThanksButton(bool isPaid) {
  if (engine::Image* image = unlockItemImage.Get()) image->sprite = nullptr;
  SetActive(unlockPanel, false);
  _freeHatOffered = false;
  if (!isPaid) {
    if (game::Trace::On()) game::Trace::Event("meter", {{"from", _unlockProgressValue}, {"to", 0}});
    SetUnlockProgressValue(0);
    // The level-complete screen behind the panel shows the emptied meter, not the full one.
    UnlockProgressSetter();
  }
  SetActive(levelCompletePanel_WatchAdButton, true);
  SetActive(levelCompletePanel_NoThanksButton, true);
  GameManager::instance->Save();
}

void UIManager::Payout(int32_t money) {
  SetCurrentMoney(Keltrona::SaveLoad::AddToCounter(CurrentMoney(), money));
  if (game::Trace::On()) game::Trace::Event("payout", {{"money", money}, {"items", _collectedItems}});
}

// The common last step of leaving a screen. Raising the event runs ResetCanvas among its handlers,
// so callers must finish paying, setting the reload flag or raising the level counter first.
void UIManager::GoOn() {
  GameManager& game = *GameManager::instance;
  if (PlayerMovement* diver = game.PlayerScript().Get()) diver->ResetAnimator();
  if (!game.OnBetweenLevels.Empty()) game.OnBetweenLevels.Raise();
}

// Leaving comes before paying, so a double press pays once.
void UIManager::LevelCompletePanel_NoThanksButton() {
  if (!LeaveEndScreen(EndScreen::Complete)) return;
  Payout(_collectedMoney);
  GoOn();
}

// Tests the screen without leaving it. If the ad brings no reward, the no-thanks button still
// works; the reward itself arrives through TripleCoinRewardedFunction.
void UIManager::LevelCompletedPanel_WatchAdButton() {
  if (_endScreen != EndScreen::Complete) return;
  if (AdManager* ads = AdManager::instance.Get()) ads->ShowRewardedTripleCoinAd();
}

// Shares its gate with the no-thanks button, so a level pays either the single or the triple
// amount: 70 or 210 for seven items.
void UIManager::TripleCoinRewardedFunction() {
  if (!LeaveEndScreen(EndScreen::Complete)) return;
  // The triple replaces the single amount.
  Payout(kRewardMultiplier * _collectedMoney);
  GoOn();
}

void UIManager::LevelFailPanel_TryAgainButton() {
  if (!LeaveEndScreen(EndScreen::Fail)) return;
  SetActive(failTryAgainButton, false);
  GameManager& game = *GameManager::instance;
  // Set before GoOn, so the between-levels handlers already see the request to reload.
  if (LevelHandler* handler = game.levelHandler.Get()) handler->isReloadLevel = true;
  GoOn();
}

// Leaves the fail screen open while the ad runs, so trying again remains possible without a
// reward.
void UIManager::LevelFailPanel_LevelPassButton() {
  if (_endScreen != EndScreen::Fail) return;
  if (AdManager* ads = AdManager::instance.Get()) ads->ShowRewardedPassLevelAd();
}

// The counter moves on by one before the between-levels event, so its handlers see the next level.
void UIManager::LevelPassRewardedFunction() {
  if (!LeaveEndScreen(EndScreen::Fail)) return;
  GameManager& game = *GameManager::instance;
  game.SetLevelCounter(game.LevelCounter() + 1);
  GoOn();
}

void UIManager::ShowLevelFailPanel() {
  HideGamePanels();
  OpenEndScreen(EndScreen::Fail);
  _collectedItems = 0;
  _collectedMoney = 0;
  if (const LevelNeedTracker* needs = levelNeeds.Get(); needs && failReasonText) {
    const std::string missing = MissingGoalsText(needs->CollectedFish(), needs->TargetFishCount(), needs->CollectedGem(),
                                                 needs->TargetGemCount());
    failReasonText->SetText(missing.empty() ? _failReasonDefault : missing);
  }
  SetActive(gamePanel, false);
  SetActive(levelFailPanel, true);
  StartRoutine(ShowAdWithDelay(_endSerial));
  StartRoutine(ShowWithDelay(failTryAgainButton, kTryAgainDelay, _endSerial));
}
