#include "engine/platform/ad_sdk.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/time.h"
#include "engine/platform/test_ads.h"

namespace engine {
namespace {
AdFillMode g_defaultFillMode = AdFillMode::Settings;
}

AdFillMode ParseAdFillMode(const std::string& word) {
  if (word == "off") return AdFillMode::Off;
  if (word == "instant") return AdFillMode::Instant;
  if (word == "fail") return AdFillMode::Fail;
  throw std::invalid_argument("--ads takes off, instant or fail, not '" + word + "'");
}

const char* AdFillModeName(AdFillMode mode) {
  switch (mode) {
    case AdFillMode::Settings: return "settings";
    case AdFillMode::Off: return "off";
    case AdFillMode::Instant: return "instant";
    case AdFillMode::Fail: return "fail";
  }
  return "?";
}

AdSdk& AdSdk::Get() {
  Engine& engine = Engine::Current();
  if (AdSdk* sdk = engine.FindSystem<AdSdk>()) return *sdk;
  return engine.AddSystem<AdSdk>();
}

void AdSdk::SetDefaultFillMode(AdFillMode mode) { g_defaultFillMode = mode; }
AdFillMode AdSdk::DefaultFillMode() { return g_defaultFillMode; }

AdSdk::AdSdk() : fillMode_(g_defaultFillMode), backend_(std::make_unique<TestAdBackend>()) {
  // Room for every answer the game's handful of ads can have in flight at once, in both queues (they
  // trade places at each delivery) and for the ads themselves, so an answer arriving in a frame
  // allocates nothing.
  constexpr size_t kAnswersInFlight = 16;
  queue_.reserve(kAnswersInFlight);
  delivering_.reserve(kAnswersInFlight);
  ads_.reserve(kAnswersInFlight);
}
AdSdk::~AdSdk() = default;

void AdSdk::Initialize(const AdSettings& settings, std::function<void()> done) {
  // NaN fails every ordered comparison, so the negated tests reject it too; settings_ changes only
  // after all of them pass.
  if (!(settings.loadDelaySeconds >= 0.0f)) throw std::invalid_argument("ad settings: the load delay must be 0 or more seconds");
  if (!(settings.fillRate >= 0.0f && settings.fillRate <= 1.0f)) throw std::invalid_argument("ad settings: the fill rate must lie in 0..1");
  if (!(settings.rewardedSeconds > 0.0f) || !(settings.interstitialSeconds > 0.0f)) {
    throw std::invalid_argument("ad settings: an ad's length must be above 0 seconds");
  }
  settings_ = settings;
  initialized_ = std::move(done);
}

AdBackend& AdSdk::UseBackend(std::unique_ptr<AdBackend> backend) {
  if (!backend) throw std::invalid_argument("the ad SDK needs a backend");
  backend_ = std::move(backend);
  return *backend_;
}

void AdSdk::Load(const std::shared_ptr<AdState>& ad) {
  if (std::none_of(ads_.begin(), ads_.end(), [&](const std::weak_ptr<AdState>& w) { return w.lock() == ad; })) {
    ads_.push_back(ad);
  }
  // One load at a time, and none while an ad waits to be shown or is on screen.
  if (ad->loading || ad->loaded || ad->showing) return;
  // Stays set until a Loaded or Failed answer is delivered, so a repeated request before then is
  // dropped.
  ad->loading = true;
  backend_->Load(*this, ad);
}

void AdSdk::Show(const std::shared_ptr<AdState>& ad) {
  if (!ad->loaded || ad->showing) return;
  // One load pays for one showing: after this the ad must be loaded again.
  ad->loaded = false;
  ad->showing = true;
  backend_->Show(*this, ad);
}

bool AdSdk::AnyShowing(AdFormat format) const {
  for (const std::weak_ptr<AdState>& w : ads_) {
    if (std::shared_ptr<AdState> ad = w.lock(); ad && ad->format == format && ad->showing) return true;
  }
  return false;
}

void AdSdk::ReportLoaded(const std::shared_ptr<AdState>& ad, bool filled) {
  queue_.push_back({ad, filled ? Answer::Loaded : Answer::Failed});
}
void AdSdk::ReportEarned(const std::shared_ptr<AdState>& ad) { queue_.push_back({ad, Answer::Earned}); }
void AdSdk::ReportClosed(const std::shared_ptr<AdState>& ad) { queue_.push_back({ad, Answer::Closed}); }

void AdSdk::ProcessInput() {
  // Updating first lets answers reported during this update go out in the same call.
  backend_->Update(*this, Time::UnscaledDeltaTime());
  Deliver();
}

void AdSdk::Deliver() {
  if (initialized_) {
    // Emptied before the call, so done can pass a new callback to Initialize; that one waits for
    // the next delivery.
    std::function<void()> done = std::move(initialized_);
    initialized_ = nullptr;
    done();
  }
  if (queue_.empty()) return;
  // Answers that a handler causes (a reload on close) wait for the next delivery.
  delivering_.swap(queue_);
  for (const Pending& p : delivering_) {
    // The lock also keeps the ad's state alive if a handler destroys the Ad that owns it.
    std::shared_ptr<AdState> ad = p.ad.lock();
    if (!ad) continue;
    switch (p.answer) {
      case Answer::Loaded:
        // Flags change before the event, so a handler already sees the new state and may call Show
        // right there.
        ad->loading = false;
        ad->loaded = true;
        if (!ad->loadedEvent.Empty()) ad->loadedEvent.Raise();
        break;
      case Answer::Failed:
        ad->loading = false;
        ad->loaded = false;
        if (!ad->failedEvent.Empty()) ad->failedEvent.Raise();
        break;
      case Answer::Earned:
        if (!ad->earnedEvent.Empty()) ad->earnedEvent.Raise();
        break;
      case Answer::Closed:
        // Load returns early while this is set; clearing it first lets a close handler ask for the
        // next ad.
        ad->showing = false;
        if (!ad->closedEvent.Empty()) ad->closedEvent.Raise();
        break;
    }
  }
  delivering_.clear();
}

Ad::Ad(AdFormat format, std::string adUnitId) : state_(std::make_shared<AdState>()) {
  if (adUnitId.empty()) throw std::invalid_argument("an ad needs an ad-unit identifier");
  state_->id = std::move(adUnitId);
  state_->format = format;
}

void Ad::Load() { AdSdk::Get().Load(state_); }
void Ad::Show() { AdSdk::Get().Show(state_); }

}  // namespace engine
