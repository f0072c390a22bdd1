#pragma once
// The desktop test ad on screen: a full-screen card on a canvas of its own over the game, with the
// ad's kind and ad-unit identifier, a countdown and a close button ("TestAdClose"). A rewarded ad
// counts down to its reward; closing it earlier gives none. The card is made in the current scene
// when an ad is shown and removes itself when closed; its clock is real time, so slow motion in the
// game does not stretch it.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/platform/ad_sdk.h"
#include "engine/ui/text.h"

namespace engine {

class TestAdCardView final : public Component {
 public:
  AdFormat format = AdFormat::Rewarded;
  float secondsLeft = 0.0f;
  std::function<void()> watched;
  std::function<void()> closed;
  Ref<Text> countdown;

  void OnFrame() override;
  // The close button.
  void Close();
  bool Finished() const { return finished_; }

 private:
  void ShowCountdown();
  bool finished_ = false;
  bool closedOnce_ = false;
  int shownSeconds_ = -1;
};

// The screen the desktop SDK puts its ads on.
class TestAdCards final : public AdScreen {
 public:
  void Present(AdFormat format, const std::string& adUnitId, float seconds, std::function<void()> watched,
               std::function<void()> closed) override;
};

// Puts test ads of the current engine's SDK on cards.
void InstallTestAdCards();

}  // namespace engine
