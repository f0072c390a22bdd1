#pragma once
// AdManager: the five ad placements. Four rewarded ads (triple coin, add coin, collect hat, pass
// level) and one interstitial (level end), each on the ad-unit identifier the scene gives it. It
// keeps them loaded, shows them on request, and turns an earned reward into a call of the screen
// manager or the hat shop one frame later.
//
// A show grants at most one reward, whatever the SDK sends; the interstitial waits out no rewarded
// ad: it is not shown while one is on screen.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/routine.h"
#include "engine/platform/ad_sdk.h"
#include "game/flow/singleton.h"

class AdManager final : public Singleton<AdManager> {
 public:
  enum Placement : int { kTripleCoin, kAddCoin, kCollectHat, kPassLevel, kLevelEnd, kPlacementCount };
  static const char* PlacementName(Placement placement);

  // Designer-set: the ad-unit identifiers and the desktop test ads' settings.
  std::string _tripleCoinAdID = "test-rewarded-triple-coin";
  std::string _addCoinAdID = "test-rewarded-add-coin";
  std::string _collectHatAdID = "test-rewarded-collect-hat";
  std::string _passLevelAdID = "test-rewarded-pass-level";
  std::string _completeFailAdID = "test-interstitial-level-end";
  float testAdLoadDelay = 2.0f;        // seconds from a load request to its answer
  float testAdFillRate = 0.9f;         // share of loads that fill
  float testAdRewardedSeconds = 5.0f;  // length of a rewarded test ad
  float testAdInterstitialSeconds = 3.0f;

  void OnFirstFrame() override;

  // Loads.
  void LoadTripleCoinAd();
  void LoadAddCoinReward();
  void LoadCollectHatAd();
  void LoadPassLevelAd();
  void LoadCompleteFailAd();

  // Shows: the ad when it is loaded, else a load.
  void ShowRewardedTripleCoinAd();
  void ShowRewardedAddCoinAd();
  void ShowRewardedCollectHatAd();
  void ShowRewardedPassLevelAd();
  void ShowLevelEndAd();

  // Reward and close handlers, attached to the ads' events.
  void HandleTripleCoinRewarded();
  void HandlerAddCoinRewarded();
  void HandlerCollectHatRewarded();
  void HandlerLevelPassRewarded();
  void HandleTripleCoinClosed();
  void HandleAddCoinClosed();
  void HandlerCollectHatClosed();
  void HandlerLevelPassClosed();
  void HandlerLevelEndAdClosed();

  // The placement's ad (null before the first-frame hook).
  engine::Ad* PlacementAd(Placement placement) const { return ads_[placement].get(); }
  // True while one of the rewarded ads is on screen.
  bool RewardedOnScreen() const;

 private:
  engine::Routine WaitForFrame(std::function<void()> func);
  void Load(Placement placement);
  void Show(Placement placement);
  void Rewarded(Placement placement, std::function<void()> action);
  void Closed(Placement placement);

  std::array<std::unique_ptr<engine::Ad>, kPlacementCount> ads_;
  // This show's reward is granted; true before the first show, so a reward with no show gives nothing.
  std::array<bool, kPlacementCount> rewardGiven_{true, true, true, true, true};
};
