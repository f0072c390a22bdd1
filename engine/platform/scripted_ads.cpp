/*
 * Load and Show log the ad's id and file a weak reference to it, so this backend does not keep an
 * ad alive. The answer methods later find that reference by id and report the outcome to the SDK
 * that made the latest request. An ad waits in one list from Load to AnswerLoad and in the other
 * from Show to Close.
 */
#include "engine/platform/scripted_ads.h"

#include <algorithm>

namespace engine {

void ScriptedAdBackend::Load(AdSdk& sdk, const std::shared_ptr<AdState>& ad) {
  sdk_ = &sdk;
  loads_.push_back(ad->id);
  if (autoFill) {
    sdk.ReportLoaded(ad, true);
  } else {
    pendingLoads_.push_back(ad);
  }
}

void ScriptedAdBackend::Show(AdSdk& sdk, const std::shared_ptr<AdState>& ad) {
  sdk_ = &sdk;
  shows_.push_back(ad->id);
  onScreen_.push_back(ad);
}

int ScriptedAdBackend::LoadCount(const std::string& id) const {
  return static_cast<int>(std::count(loads_.begin(), loads_.end(), id));
}
int ScriptedAdBackend::ShowCount(const std::string& id) const {
  return static_cast<int>(std::count(shows_.begin(), shows_.end(), id));
}

// The oldest live match wins, so requests sharing an id are answered in request order.
std::shared_ptr<AdState> ScriptedAdBackend::Find(const std::string& id, bool showing) const {
  const auto& list = showing ? onScreen_ : pendingLoads_;
  for (const std::weak_ptr<AdState>& w : list) {
    if (std::shared_ptr<AdState> ad = w.lock(); ad && ad->id == id) return ad;
  }
  return nullptr;
}

bool ScriptedAdBackend::AnswerLoad(const std::string& id, bool filled) {
  std::shared_ptr<AdState> ad = Find(id, false);
  if (!ad || !sdk_) return false;
  // The entry goes before the report: if the report led to a new Load of the same ad, erasing
  // afterwards would drop that request too.
  std::erase_if(pendingLoads_, [&](const std::weak_ptr<AdState>& w) { return w.lock() == ad || w.expired(); });
  sdk_->ReportLoaded(ad, filled);
  return true;
}

bool ScriptedAdBackend::Earn(const std::string& id) {
  std::shared_ptr<AdState> ad = Find(id, true);
  if (!ad || !sdk_) return false;
  sdk_->ReportEarned(ad);
  return true;
}

bool ScriptedAdBackend::Close(const std::string& id) {
  std::shared_ptr<AdState> ad = Find(id, true);
  if (!ad || !sdk_) return false;
  std::erase_if(onScreen_, [&](const std::weak_ptr<AdState>& w) { return w.lock() == ad || w.expired(); });
  sdk_->ReportClosed(ad);
  return true;
}

}  // namespace engine
