#pragma once
// The ad SDK: rewarded and interstitial ads per ad-unit identifier. An ad is loaded, reports whether
// it is loaded, and is shown; the SDK answers with events (loaded, failed to load, reward earned,
// closed) that are always delivered on the main thread, at the input stage of a frame after the
// answer came, never inside the call that asked.
//
// Behind it sits a backend: the desktop build's test ads (test_ads.h: a load takes a settable delay
// and fills at a settable rate; a shown ad is a full-screen card with a countdown), or a scripted
// one that tests drive (scripted_ads.h). The fill mode of the command line (--ads) overrides the
// scene's settings: off (no answer ever), instant (every load fills at once), fail (every load
// fails).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event_list.h"

namespace engine {

enum class AdFormat : uint8_t { Rewarded, Interstitial };
enum class AdFillMode : uint8_t { Settings, Off, Instant, Fail };

// Parses "off", "instant" or "fail"; std::invalid_argument naming the word otherwise.
AdFillMode ParseAdFillMode(const std::string& word);
const char* AdFillModeName(AdFillMode mode);

struct AdSettings {
  float loadDelaySeconds = 2.0f;     // real seconds from a load request to its answer
  float fillRate = 1.0f;             // share of loads that get an ad, 0..1
  float rewardedSeconds = 5.0f;      // a rewarded ad's length; the reward needs all of it
  float interstitialSeconds = 3.0f;  // an interstitial's length
};

// One ad as the SDK keeps it; the ad objects below share it with the SDK's queue, so an answer that
// comes after its ad is gone is dropped.
struct AdState {
  std::string id;
  AdFormat format = AdFormat::Rewarded;
  bool loading = false;
  bool loaded = false;
  bool showing = false;
  EventList loadedEvent;
  EventList failedEvent;
  EventList earnedEvent;
  EventList closedEvent;
};

class AdSdk;

// What serves the ads. It answers through the SDK's Report* calls, at once or later.
class AdBackend {
 public:
  virtual ~AdBackend() = default;
  virtual void Load(AdSdk& sdk, const std::shared_ptr<AdState>& ad) = 0;
  virtual void Show(AdSdk& sdk, const std::shared_ptr<AdState>& ad) = 0;
  virtual void Update(AdSdk& /*sdk*/, float /*unscaledDelta*/) {}
};

// Where a desktop test ad is put on screen (engine/ui's card). `watched` is called when the ad has
// run to its end, `closed` when the player closes it; each at most once.
class AdScreen {
 public:
  virtual ~AdScreen() = default;
  virtual void Present(AdFormat format, const std::string& adUnitId, float seconds, std::function<void()> watched,
                       std::function<void()> closed) = 0;
};

class AdSdk final : public EngineSystem {
 public:
  // The current engine's SDK, added on first use with the test-ad backend.
  static AdSdk& Get();
  // The fill mode for every SDK made from now on (the command line's --ads).
  static void SetDefaultFillMode(AdFillMode mode);
  static AdFillMode DefaultFillMode();
  AdSdk();
  ~AdSdk() override;

  // Takes the settings; `done` runs at the next delivery.
  void Initialize(const AdSettings& settings, std::function<void()> done = nullptr);
  const AdSettings& Settings() const { return settings_; }
  AdFillMode FillMode() const { return fillMode_; }
  void SetFillMode(AdFillMode mode) { fillMode_ = mode; }
  // Replaces the backend; returns it.
  AdBackend& UseBackend(std::unique_ptr<AdBackend> backend);
  AdBackend& Backend() { return *backend_; }
  AdScreen* Screen() const { return screen_.get(); }
  void SetScreen(std::unique_ptr<AdScreen> screen) { screen_ = std::move(screen); }

  // Requests from the ads.
  void Load(const std::shared_ptr<AdState>& ad);
  void Show(const std::shared_ptr<AdState>& ad);
  // True while any ad of the format is on screen.
  bool AnyShowing(AdFormat format) const;

  // Answers from the backend, queued for the next delivery.
  void ReportLoaded(const std::shared_ptr<AdState>& ad, bool filled);
  void ReportEarned(const std::shared_ptr<AdState>& ad);
  void ReportClosed(const std::shared_ptr<AdState>& ad);

  // Runs the backend's clock and delivers what has come in (the frame's input stage).
  void ProcessInput() override;
  void Deliver();

 private:
  enum class Answer : uint8_t { Loaded, Failed, Earned, Closed };
  struct Pending {
    std::weak_ptr<AdState> ad;
    Answer answer;
  };

  AdSettings settings_;
  AdFillMode fillMode_;
  std::unique_ptr<AdBackend> backend_;
  std::unique_ptr<AdScreen> screen_;
  std::vector<Pending> queue_;
  std::vector<Pending> delivering_;
  std::vector<std::weak_ptr<AdState>> ads_;  // every ad asked about, for AnyShowing
  std::function<void()> initialized_;
};

// An ad of one ad-unit identifier. Copies are not allowed: the ad's state and events are its own.
class Ad {
 public:
  Ad(AdFormat format, std::string adUnitId);
  Ad(const Ad&) = delete;
  Ad& operator=(const Ad&) = delete;

  const std::string& AdUnitId() const { return state_->id; }
  void Load();
  bool IsLoaded() const { return state_->loaded; }
  bool IsShowing() const { return state_->showing; }
  // Shows the ad when it is loaded; nothing otherwise.
  void Show();

  EventList& OnAdLoaded() { return state_->loadedEvent; }
  EventList& OnAdFailedToLoad() { return state_->failedEvent; }
  EventList& OnAdClosed() { return state_->closedEvent; }

 protected:
  std::shared_ptr<AdState> state_;
};

class RewardedAd final : public Ad {
 public:
  explicit RewardedAd(std::string adUnitId) : Ad(AdFormat::Rewarded, std::move(adUnitId)) {}
  // The player watched the ad to its end.
  EventList& OnUserEarnedReward() { return state_->earnedEvent; }
};

class InterstitialAd final : public Ad {
 public:
  explicit InterstitialAd(std::string adUnitId) : Ad(AdFormat::Interstitial, std::move(adUnitId)) {}
};

}  // namespace engine
