#pragma once
// Level: on each level template, above its zones. It tells the game what it needs: the diver's
// start height (when asked), its number of hunts (slow-motion zones) for the progress bar, and its
// fish and gem goals. A spawned level does so when it is enabled; a level placed by hand under the
// level tester is enabled while the scene loads, before the diver and the screens have registered,
// so the level handler has it tell the game at the handler's first frame instead.

#include "engine/core/component.h"

class Level final : public engine::Component {
 public:
  int targetFishCount = 0;
  int targetGemCount = 0;
  bool changeStartOffset = false;
  float player_Y_Offset = 0.0f;

  void OnEnable() override;

  // Sets the diver's start height (when asked), counts the hunts and hands them and the goals to
  // the progress bar and the goal labels (when the scene has them).
  void TellTheGame();

  int HuntCount() const { return _huntCount; }

 private:
  int _huntCount = 0;
};
