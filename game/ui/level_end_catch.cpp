#include "game/ui/level_end_catch.h"

#include "game/ui/level_need_tracker.h"
#include "game/ui/ui_manager.h"

// Until the diver carries the basket, the catch is what the level's goals counted: every fish and
// gem the harpoon brought in.
int CaughtItemCount() {
  const UIManager* ui = UIManager::instance.Get();
  const LevelNeedTracker* needs = ui ? ui->levelNeeds.Get() : nullptr;
  return needs ? needs->CollectedFish() + needs->CollectedGem() : 0;
}

void ReleaseCaughtItems() {}
