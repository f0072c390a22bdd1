/*
 * Takes every ad placement through one cycle: Load requests the ad, Show presents it or requests
 * it again, an earned reward queues its payout, and the close loads the next ad. The public
 * methods and handlers only bind a placement to these shared helpers, which keep their state in
 * ads_ and rewardGiven_, both indexed by placement. OnFirstFrame fills the slots; a load or show
 * asked for earlier finds an empty slot and does nothing.
 */
#include "game/services/ad_manager.h"

#include "engine/data/registry.h"
#include "game/flow/execution_order.h"
#include "game/services/trace.h"
#include "game/ui/shop.h"
#include "game/ui/ui_manager.h"

// The quoted names are separate from the C++ identifiers, so renaming a member does not rename its
// registered entry.
KELTRONA_REGISTER_COMPONENT(AdManager, ExecutionOrder::kManagers) {
  type.Field("_tripleCoinAdID", &AdManager::_tripleCoinAdID);
  type.Field("_addCoinAdID", &AdManager::_addCoinAdID);
  type.Field("_collectHatAdID", &AdManager::_collectHatAdID);
  type.Field("_passLevelAdID", &AdManager::_passLevelAdID);
  type.Field("_completeFailAdID", &AdManager::_completeFailAdID);
  type.Field("testAdLoadDelay", &AdManager::testAdLoadDelay);
  type.Field("testAdFillRate", &AdManager::testAdFillRate);
  type.Field("testAdRewardedSeconds", &AdManager::testAdRewardedSeconds);
  type.Field("testAdInterstitialSeconds", &AdManager::testAdInterstitialSeconds);
  type.Operation("ShowRewardedTripleCoinAd", &AdManager::ShowRewardedTripleCoinAd);
  type.Operation("ShowRewardedAddCoinAd", &AdManager::ShowRewardedAddCoinAd);
  type.Operation("ShowRewardedCollectHatAd", &AdManager::ShowRewardedCollectHatAd);
  type.Operation("ShowRewardedPassLevelAd", &AdManager::ShowRewardedPassLevelAd);
  type.Operation("ShowLevelEndAd", &AdManager::ShowLevelEndAd);
}

namespace {
// The check for an open trace sits here, so the callers below can report every outcome without a
// guard of their own.
void TraceAd(AdManager::Placement placement, const char* result) {
  if (game::Trace::On()) game::Trace::Event("ad", {{"placement", AdManager::PlacementName(placement)}, {"result", result}});
}
}  // namespace

const char* AdManager::PlacementName(Placement placement) {
  switch (placement) {
    case kTripleCoin: return "triple_coin";
    case kAddCoin: return "add_coin";
    case kCollectHat: return "collect_hat";
    case kPassLevel: return "pass_level";
    case kLevelEnd: return "level_end";
    // Listed in place of a default case, so a compiler that checks switches over enums can point
    // out a placement added without a name.
    case kPlacementCount: break;
  }
  return "?";
}

void AdManager::OnFirstFrame() {
  // 1: the SDK, with the scene's settings for the desktop's test ads.
  engine::AdSettings settings;
  settings.loadDelaySeconds = testAdLoadDelay;
  settings.fillRate = testAdFillRate;
  settings.rewardedSeconds = testAdRewardedSeconds;
  settings.interstitialSeconds = testAdInterstitialSeconds;
  // The completion callback is empty: nothing here waits for the SDK, and the loads at the end of
  // this method are requested straight away.
  engine::AdSdk::Get().Initialize(settings, [] {});

  // 2-3: the rewarded ads and their handlers, in placement order.
  ads_[kTripleCoin] = std::make_unique<engine::RewardedAd>(_tripleCoinAdID);
  ads_[kAddCoin] = std::make_unique<engine::RewardedAd>(_addCoinAdID);
  ads_[kCollectHat] = std::make_unique<engine::RewardedAd>(_collectHatAdID);
  ads_[kPassLevel] = std::make_unique<engine::RewardedAd>(_passLevelAdID);
  // The cast holds only for the four slots filled just above with RewardedAd objects. kLevelEnd
  // gets an InterstitialAd and must not go through this helper.
  auto rewarded = [this](Placement p) -> engine::RewardedAd& { return static_cast<engine::RewardedAd&>(*ads_[p]); };
  // The handlers are attached before the first load or show, so no reward or close event can come
  // before its listener.
  rewarded(kTripleCoin).OnUserEarnedReward().Append(this, &AdManager::HandleTripleCoinRewarded);
  rewarded(kTripleCoin).OnAdClosed().Append(this, &AdManager::HandleTripleCoinClosed);
  rewarded(kAddCoin).OnUserEarnedReward().Append(this, &AdManager::HandlerAddCoinRewarded);
  rewarded(kAddCoin).OnAdClosed().Append(this, &AdManager::HandleAddCoinClosed);
  rewarded(kCollectHat).OnUserEarnedReward().Append(this, &AdManager::HandlerCollectHatRewarded);
  rewarded(kCollectHat).OnAdClosed().Append(this, &AdManager::HandlerCollectHatClosed);
  rewarded(kPassLevel).OnUserEarnedReward().Append(this, &AdManager::HandlerLevelPassRewarded);
  rewarded(kPassLevel).OnAdClosed().Append(this, &AdManager::HandlerLevelPassClosed);

  // 4: the interstitial.
  ads_[kLevelEnd] = std::make_unique<engine::InterstitialAd>(_completeFailAdID);
  ads_[kLevelEnd]->OnAdClosed().Append(this, &AdManager::HandlerLevelEndAdClosed);

  // 5: the collect-hat and pass-level ads load at their first show request.
  LoadTripleCoinAd();
  LoadAddCoinReward();
  LoadCompleteFailAd();
}

void AdManager::Load(Placement placement) {
  if (engine::Ad* ad = ads_[placement].get()) ad->Load();
}

// A request for an ad that is not loaded only starts a load. Nothing remembers the request, so the
// ad appears only when it is asked for again after loading.
void AdManager::Show(Placement placement) {
  engine::Ad* ad = ads_[placement].get();
  if (!ad) return;
  if (!ad->IsLoaded()) {
    TraceAd(placement, "not loaded");
    ad->Load();
    return;
  }
  // Reset before the ad is shown: a reward reported from inside ad->Show() would otherwise meet
  // the old true value and be dropped.
  rewardGiven_[placement] = false;
  TraceAd(placement, "shown");
  ad->Show();
}

bool AdManager::RewardedOnScreen() const {
  // Relies on the enum order: the rewarded placements run from kTripleCoin to kPassLevel without a
  // gap, and the interstitial comes after them. A new rewarded placement has to go inside this
  // range.
  for (int p = kTripleCoin; p <= kPassLevel; ++p) {
    if (ads_[p] && ads_[p]->IsShowing()) return true;
  }
  return false;
}

void AdManager::Rewarded(Placement placement, std::function<void()> action) {
  // One reward per show: an SDK that reports twice, or after the close, gives no more.
  if (rewardGiven_[placement]) return;
  // Set now and not in the routine, so a second report in the same frame is refused as well. For
  // one show the flag goes from false to true at the first report, and later reports return above.
  rewardGiven_[placement] = true;
  TraceAd(placement, "rewarded");
  StartRoutine(WaitForFrame(std::move(action)));
}

// Leaves rewardGiven_ as it is until the next Show, so the reward and close events do not depend
// on which comes first.
void AdManager::Closed(Placement placement) {
  TraceAd(placement, "closed");
  Load(placement);
}

// The function is taken by value because the routine outlives the call that started it; a
// reference would dangle after the wait.
engine::Routine AdManager::WaitForFrame(std::function<void()> func) {
  co_await engine::WaitFrame();
  if (func) func();
}

void AdManager::LoadTripleCoinAd() { Load(kTripleCoin); }
void AdManager::LoadAddCoinReward() { Load(kAddCoin); }
void AdManager::LoadCollectHatAd() { Load(kCollectHat); }
void AdManager::LoadPassLevelAd() { Load(kPassLevel); }
void AdManager::LoadCompleteFailAd() { Load(kLevelEnd); }

void AdManager::ShowRewardedTripleCoinAd() { Show(kTripleCoin); }
void AdManager::ShowRewardedAddCoinAd() { Show(kAddCoin); }
void AdManager::ShowRewardedCollectHatAd() { Show(kCollectHat); }
void AdManager::ShowRewardedPassLevelAd() { Show(kPassLevel); }

// A request made while a rewarded ad is showing is dropped, not queued, and starts no load either.
void AdManager::ShowLevelEndAd() {
  if (RewardedOnScreen()) {
    TraceAd(kLevelEnd, "busy");
    return;
  }
  Show(kLevelEnd);
}

void AdManager::HandleTripleCoinRewarded() {
  // The lambda captures nothing and looks the screen manager up when it runs, a frame after the
  // event, so no pointer is held across the wait.
  Rewarded(kTripleCoin, [] {
    if (UIManager* ui = UIManager::instance.Get()) ui->TripleCoinRewardedFunction();
  });
}

void AdManager::HandlerAddCoinRewarded() {
  Rewarded(kAddCoin, [] {
    // The shop is reached through the screen manager, and both are tested at the moment of the
    // payout.
    if (UIManager* ui = UIManager::instance.Get(); ui && ui->shop) ui->shop->AddCoinRewardedButton();
  });
}

void AdManager::HandlerCollectHatRewarded() {
  Rewarded(kCollectHat, [] {
    if (UIManager* ui = UIManager::instance.Get(); ui && ui->shop) ui->shop->RewardedCollectHatFunction();
  });
}

void AdManager::HandlerLevelPassRewarded() {
  Rewarded(kPassLevel, [] {
    if (UIManager* ui = UIManager::instance.Get()) ui->LevelPassRewardedFunction();
  });
}

void AdManager::HandleTripleCoinClosed() { Closed(kTripleCoin); }
void AdManager::HandleAddCoinClosed() { Closed(kAddCoin); }
// From the first close on, this placement is reloaded like the others, although OnFirstFrame does
// not load it.
void AdManager::HandlerCollectHatClosed() { Closed(kCollectHat); }
void AdManager::HandlerLevelPassClosed() { Closed(kPassLevel); }
void AdManager::HandlerLevelEndAdClosed() { Closed(kLevelEnd); }
