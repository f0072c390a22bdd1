#pragma once
// A scripted ad backend for tests: it records every load and show request, and the test answers
// them (or lets loads fill at once with autoFill).

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/ad_sdk.h"

namespace engine {

class ScriptedAdBackend final : public AdBackend {
 public:
  bool autoFill = false;  // answer every load at once with an ad

  void Load(AdSdk& sdk, const std::shared_ptr<AdState>& ad) override;
  void Show(AdSdk& sdk, const std::shared_ptr<AdState>& ad) override;

  // The ad-unit identifiers asked to load and to show, in order.
  const std::vector<std::string>& Loads() const { return loads_; }
  const std::vector<std::string>& Shows() const { return shows_; }
  int LoadCount(const std::string& id) const;
  int ShowCount(const std::string& id) const;

  // Answers: false when no ad of that identifier waits for one.
  bool AnswerLoad(const std::string& id, bool filled);
  bool Earn(const std::string& id);   // the ad on screen sends a reward (as often as asked)
  bool Close(const std::string& id);  // the ad on screen closes

 private:
  std::shared_ptr<AdState> Find(const std::string& id, bool showing) const;
  AdSdk* sdk_ = nullptr;
  std::vector<std::weak_ptr<AdState>> pendingLoads_;
  std::vector<std::weak_ptr<AdState>> onScreen_;
  std::vector<std::string> loads_;
  std::vector<std::string> shows_;
};

}  // namespace engine
