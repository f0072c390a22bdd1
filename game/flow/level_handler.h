#pragma once
// LevelHandler: picks the level template for the level counter, destroys the level in place and
// spawns the picked one under the level holder; after try-again it spawns the same one again. It
// sits on the game manager's object.
//
// The pick: the shared random generator seeded with the level counter draws a template; a draw
// equal to the last one moves up by one (down at the last template), so a level never follows
// itself except through try-again. A reload does not seed.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/asset.h"
#include "engine/data/prefab.h"

class LevelHandler final : public engine::Component {
 public:
  std::vector<engine::Asset<engine::Prefab>> Levels;  // designer data: at least two
  int lastLevelIndex = 0;
  engine::Ref<engine::Transform> levelHolder;  // the spawned level's parent
  engine::Ref<engine::Transform> levelTester;  // while it has a child, no template is spawned
  bool isReloadLevel = false;

  void OnFirstFrame() override;

  // Picks (or repeats) a level and spawns it. With one template that one is spawned; with none
  // nothing is, and the fact is logged. isReloadLevel is cleared whether the spawn works or not.
  void GetNewLevelIndex();
  // Spawns Levels[levelIndex] at the origin under the holder. While the tester holds a level, none
  // is spawned and the tested level tells the game its goals, hunts and start height instead, as a
  // spawned one does when it is enabled (it was enabled as the scene loaded, before the diver and
  // the screens were there).
  void SetNewLevel(int levelIndex);

  // The index the pick gives for a counter after a last index, among `count` templates.
  static int PickIndex(int levelCounter, int lastIndex, int count);

  // The level in play: the tester's while it holds one, else the one spawned last (null before the
  // first spawn or once gone).
  engine::SceneObject* CurrentLevel() const;

  // The first-frame hook has begun: a level enabled from now on can tell the game what it needs.
  bool Started() const { return _started; }

 private:
  void DestroyPlacedLevels();
  engine::SceneObject* TestedLevel() const;
  engine::Ref<engine::SceneObject> _currentLevel;
  bool _started = false;
};
