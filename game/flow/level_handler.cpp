#include "game/flow/level_handler.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/data/instantiate.h"
#include "engine/data/registry.h"
#include "game/flow/game_manager.h"
#include "game/flow/level.h"
#include "game/services/trace.h"

// After the diver (execution order): the diver's reset must run before a level is spawned, so the
// level's start height stands.
KELTRONA_REGISTER_COMPONENT(LevelHandler, 0) {
  type.Field("Levels", &LevelHandler::Levels);
  type.Field("levelHolder", &LevelHandler::levelHolder);
  type.Field("levelTester", &LevelHandler::levelTester);
  type.Operation("GetNewLevelIndex", &LevelHandler::GetNewLevelIndex);
}

void LevelHandler::OnFirstFrame() {
  _started = true;
  GameManager& gm = *GameManager::instance;
  lastLevelIndex = gm.saveData->lastLevelIndex;
  isReloadLevel = false;
  gm.OnBetweenLevels.Append(this, &LevelHandler::GetNewLevelIndex);
  gm.OnBetweenLevels.Append(this, [this] { isReloadLevel = false; });
  GetNewLevelIndex();
}

int LevelHandler::PickIndex(int levelCounter, int lastIndex, int count) {
  engine::Random::InitState(levelCounter);
  int index = engine::Random::Range(0, count);
  // One template has no other to move to: it follows itself.
  if (count > 1 && index == lastIndex) index = index < count - 1 ? index + 1 : index - 1;
  return index;
}

void LevelHandler::DestroyPlacedLevels() {
  engine::Transform* holder = levelHolder.Get();
  if (!holder) return;
  // Every child not yet marked: a second spawn in the same frame must not leave two live levels.
  for (engine::Transform* child : holder->Children()) {
    if (!child->Owner().IsMarkedForDestruction()) GetScene().Destroy(child->Owner());
  }
}

void LevelHandler::GetNewLevelIndex() {
  // Cleared on the way out whatever happens: a spawn that throws must not make every later exit
  // repeat this level.
  struct ClearReload {
    bool& flag;
    ~ClearReload() { flag = false; }
  } clearReload{isReloadLevel};

  const int count = static_cast<int>(Levels.size());
  int index;
  if (isReloadLevel) {
    DestroyPlacedLevels();
    index = lastLevelIndex;
  } else {
    if (count == 0) {
      engine::Log(Owner().Path() + ": LevelHandler.Levels is empty; no level is spawned");
      return;
    }
    index = PickIndex(GameManager::instance->LevelCounter(), lastLevelIndex, count);
    DestroyPlacedLevels();
    lastLevelIndex = index;
  }
  SetNewLevel(index);
}

engine::SceneObject* LevelHandler::TestedLevel() const {
  const engine::Transform* tester = levelTester.Get();
  if (!tester) return nullptr;
  for (engine::Transform* child : tester->Children()) {
    if (!child->Owner().IsMarkedForDestruction()) return &child->Owner();
  }
  return nullptr;
}

engine::SceneObject* LevelHandler::CurrentLevel() const {
  if (engine::SceneObject* tested = TestedLevel()) return tested;
  return _currentLevel.Get();
}

void LevelHandler::SetNewLevel(int levelIndex) {
  if (engine::Transform* tester = levelTester.Get(); tester && tester->ChildCount() > 0) {
    if (engine::SceneObject* tested = TestedLevel()) {
      for (Level* level : tested->GetComponentsInChildren<Level>()) level->TellTheGame();
    }
    return;
  }
  if (levelIndex < 0 || levelIndex >= static_cast<int>(Levels.size())) {
    throw std::out_of_range(Owner().Path() + ": LevelHandler.Levels has no template " + std::to_string(levelIndex) +
                            " (it has " + std::to_string(Levels.size()) + ")");
  }
  const engine::Asset<engine::Prefab>& level = Levels[static_cast<size_t>(levelIndex)];
  if (game::Trace::On()) {
    game::Trace::Event("level_spawned", {{"level", GameManager::instance ? GameManager::instance->LevelCounter() : 0},
                                         {"template", levelIndex},
                                         {"name", level ? level->Name() : std::string()}});
  }
  _currentLevel = &engine::Instantiate(level, levelHolder.Get(), engine::Vec3(0.0f), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
}
