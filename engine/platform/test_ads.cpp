/*
 * Load either answers at once or queues the ad with a countdown that Update runs down; Show hands
 * the ad to the screen with two callbacks, or runs them itself. Queue and callbacks hold ads
 * weakly, so an ad dropped meanwhile gets no report. Each draw advances the one random state, so
 * the order of answers decides which loads fill.
 */
#include "engine/platform/test_ads.h"

#include <algorithm>

namespace engine {

bool TestAdBackend::DrawFill(float rate) {
  // xorshift64*: a few lines, and the same sequence on every machine.
  random_ ^= random_ >> 12;
  random_ ^= random_ << 25;
  random_ ^= random_ >> 27;
  const uint64_t draw = random_ * 0x2545F4914F6CDD1Dull;
  // The top 53 bits fit a double exactly and give a value from 0 up to but not including 1, so
  // rate 0 never fills and rate 1 always does.
  const double unit = static_cast<double>(draw >> 11) / static_cast<double>(1ull << 53);
  return unit < static_cast<double>(rate);
}

void TestAdBackend::Load(AdSdk& sdk, const std::shared_ptr<AdState>& ad) {
  switch (sdk.FillMode()) {
    case AdFillMode::Off:
      return;  // no network: the load is never answered
    case AdFillMode::Instant:
      sdk.ReportLoaded(ad, true);
      return;
    case AdFillMode::Fail:
      sdk.ReportLoaded(ad, false);
      return;
    case AdFillMode::Settings:
      if (sdk.Settings().loadDelaySeconds <= 0.0f) {
        sdk.ReportLoaded(ad, DrawFill(sdk.Settings().fillRate));
      } else {
        loading_.push_back({ad, sdk.Settings().loadDelaySeconds});
      }
      return;
  }
}

void TestAdBackend::Update(AdSdk& sdk, float unscaledDelta) {
  if (loading_.empty()) return;
  // A delay of 0.5 with updates of 0.3 leaves 0.2, then -0.1, and is answered on the second
  // update.
  for (Loading& l : loading_) l.left -= unscaledDelta;
  // In request order, so the fill draws repeat.
  for (Loading& l : loading_) {
    if (l.left > 0.0f) continue;
    // An expired ad takes no draw, which leaves the sequence untouched for the next one.
    if (std::shared_ptr<AdState> ad = l.ad.lock()) sdk.ReportLoaded(ad, DrawFill(sdk.Settings().fillRate));
  }
  std::erase_if(loading_, [](const Loading& l) { return l.left <= 0.0f || l.ad.expired(); });
}

void TestAdBackend::Show(AdSdk& sdk, const std::shared_ptr<AdState>& ad) {
  const bool rewarded = ad->format == AdFormat::Rewarded;
  std::weak_ptr<AdState> weak = ad;
  AdSdk* owner = &sdk;
  auto watched = [owner, weak, rewarded] {
    if (std::shared_ptr<AdState> a = weak.lock(); a && rewarded) owner->ReportEarned(a);
  };
  auto closed = [owner, weak] {
    if (std::shared_ptr<AdState> a = weak.lock()) owner->ReportClosed(a);
  };
  AdScreen* screen = sdk.Screen();
  if (!screen) {
    watched();
    closed();
    return;
  }
  const float seconds = rewarded ? sdk.Settings().rewardedSeconds : sdk.Settings().interstitialSeconds;
  screen->Present(ad->format, ad->id, seconds, watched, closed);
}

}  // namespace engine
