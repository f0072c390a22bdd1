#include "game/ui/shot_hint.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/time.h"
#include "engine/data/registry.h"
#include "game/diver/player_movement.h"
#include "game/diver/shot_line.h"
#include "game/flow/game_manager.h"
#include "game/services/trace.h"
#include "game/ui/level_need_tracker.h"
#include "game/ui/ui_manager.h"

KELTRONA_REGISTER_COMPONENT(ShotHint, 0) {
  type.Field("hint", &ShotHint::hint);
  type.Field("hand", &ShotHint::hand);
  type.Field("lastLevel", &ShotHint::lastLevel);
  type.Field("bobDistance", &ShotHint::bobDistance);
  type.Field("bobRate", &ShotHint::bobRate);
}

bool ShotHint::Shows(int32_t levelCounter, int32_t last, bool hitBefore, bool canShoot, bool catchableInLine) {
  return levelCounter >= GameManager::kFirstLevel && levelCounter <= last && !hitBefore && canShoot && catchableInLine;
}

void ShotHint::OnFirstFrame() {
  if (!hint.Get()) throw std::runtime_error("ShotHint on " + Owner().Path() + ": hint is not set");
  if (const engine::RectTransform* h = hand.Get()) _handHome = h->anchoredPosition;
  hint->SetActive(false);
}

void ShotHint::OnFrame() {
  const GameManager* gm = GameManager::instance.Get();
  const UIManager* ui = UIManager::instance.Get();
  if (!gm || !ui) return;
  if (!_hit) {
    // A hit counts its catch at once, so the level's counts show the first hit.
    if (const LevelNeedTracker* needs = ui->levelNeeds.Get()) _hit = needs->CollectedFish() + needs->CollectedGem() > 0;
  }
  const int32_t counter = gm->LevelCounter();
  bool show = false;
  // The ray is cast only where its answer could show the hint.
  if (Shows(counter, lastLevel, _hit, true, true)) {
    const PlayerMovement* diver = gm->PlayerScript().Get();
    const engine::SceneObject* button = ui->ShootButton.Get();
    const bool canShoot = diver && ShotPossible(*diver) && button && button->ActiveInHierarchy();
    show = Shows(counter, lastLevel, _hit, canShoot, canShoot && CatchableInLine(*diver).has_value());
  }
  Show(show);
  if (_showing) {
    if (engine::RectTransform* h = hand.Get()) {
      const float s = 0.5f * (1.0f + std::sin(static_cast<float>(engine::Time::UnscaledNow()) * bobRate));
      h->anchoredPosition = _handHome + engine::Vec2(-bobDistance * s, 0.0f);
    }
  }
}

void ShotHint::Show(bool show) {
  if (show == _showing) return;
  _showing = show;
  hint->SetActive(show);
  if (game::Trace::On()) game::Trace::Event("hint", {{"name", "tap_to_shoot"}, {"shown", show}});
}
