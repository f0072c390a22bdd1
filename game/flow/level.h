#pragma once
// Level: on each level template, above its zones. When the spawned level is enabled it tells the
// game what it needs: the diver's start height (when asked), its number of hunts (slow-motion
// zones) for the progress bar, and its fish and gem goals.

#include "engine/core/component.h"

class Level final : public engine::Component {
 public:
  int targetFishCount = 0;
  int targetGemCount = 0;
  bool changeStartOffset = false;
  float player_Y_Offset = 0.0f;

  void OnEnable() override;

  int HuntCount() const { return _huntCount; }

 private:
  int _huntCount = 0;
};
