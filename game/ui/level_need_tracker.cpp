/*
 * Counts caught fish and gems against the level's targets and shows both on labels. OnCreate finds
 * the labels and bursts by child position, and OnFirstFrame ties hiding and showing to the game
 * manager's level events. SetLevelNeeds has to run before ShowLevelNeeds, which decides from the
 * targets which groups appear. Each catch then goes through Add, and the success check compares
 * the resulting counts.
 */
#include "game/ui/level_need_tracker.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/data/registry.h"
#include "game/flow/game_manager.h"
#include "game/services/trace.h"

KELTRONA_REGISTER_COMPONENT(LevelNeedTracker, 0) {
  type.Operation("ShowLevelNeeds", &LevelNeedTracker::ShowLevelNeeds);
  type.Operation("ResetLevelNeeds", &LevelNeedTracker::ResetLevelNeeds);
  type.Operation("AddFishToNeeds", &LevelNeedTracker::AddFishToNeeds);
  type.Operation("AddGemToNeeds", &LevelNeedTracker::AddGemToNeeds);
}

namespace {

engine::Transform& ChildOf(const engine::Transform& parent, size_t index, const char* what) {
  // Tested before GetChild so that a wrongly built hierarchy is reported with the parent's path
  // and the expected child.
  if (index >= parent.ChildCount()) {
    throw std::runtime_error(parent.Owner().Path() + ": LevelNeedTracker needs " + what + " as child " +
                             std::to_string(index) + ", and there are only " + std::to_string(parent.ChildCount()));
  }
  return parent.GetChild(index);
}

}  // namespace

engine::SceneObject& LevelNeedTracker::Group(size_t index) const {
  return ChildOf(GetTransform(), index, index == 0 ? "the fish goal group" : "the gem goal group").Owner();
}

// Both groups are checked here, so a missing label or burst stops at creation and later code can
// use the labels without a test.
void LevelNeedTracker::OnCreate() {
  for (size_t g = 0; g < 2; ++g) {
    engine::Transform& group = Group(g).GetTransform();
    engine::Transform& labelHolder = ChildOf(ChildOf(group, 0, "a label holder"), 0, "the goal label");
    engine::Text* label = labelHolder.Owner().GetComponent<engine::Text>();
    if (!label) throw std::runtime_error(labelHolder.Owner().Path() + ": LevelNeedTracker's goal label needs a Text");
    engine::SceneObject& burst = ChildOf(group, 1, "the goal burst").Owner();
    engine::ParticleSystem* effect = burst.GetComponent<engine::ParticleSystem>();
    if (!effect) throw std::runtime_error(burst.Path() + ": LevelNeedTracker's goal burst needs a ParticleSystem");
    (g == 0 ? _fishText : _gemText) = label;
    (g == 0 ? _fishEffect : _gemEffect) = effect;
  }
}

void LevelNeedTracker::OnFirstFrame() {
  // The manager is dereferenced without a check, so it must exist by the first frame.
  GameManager& game = *GameManager::instance;
  game.OnBetweenLevels.Append(this, &LevelNeedTracker::ResetLevelNeeds);
  game.OnLevelStart.Append(this, &LevelNeedTracker::ShowLevelNeeds);
}

void LevelNeedTracker::WriteLabel(engine::Text& label, int32_t collected, int32_t target) {
  label.SetText(std::to_string(collected) + "/" + std::to_string(target));
}

// Restarts the counts and rewrites the labels but leaves the colours and played flags alone;
// ResetLevelNeeds restores those. A new level needs both calls.
void LevelNeedTracker::SetLevelNeeds(int targetFish, int targetGem) {
  _collectedFish = 0;
  _collectedGem = 0;
  // A negative goal would make the count's clamp run with its bounds reversed.
  _targetFishCount = std::max(targetFish, 0);
  _targetGemCount = std::max(targetGem, 0);
  WriteLabel(*_fishText, _collectedFish, _targetFishCount);
  WriteLabel(*_gemText, _collectedGem, _targetGemCount);
}

// The references let one body serve fish and gems. With a target of 3, the third catch turns the
// label green and plays the burst; a fourth is clamped from 4 to 3, finds `played` set, and only
// writes "3/3" again.
void LevelNeedTracker::Add(int32_t& collected, int32_t target, bool& played, engine::Text& label,
                           engine::ParticleSystem* effect, const char* kind) {
  collected = std::clamp(collected + 1, 0, target);
  if (collected != target) {
    label.color = kNormal;
  } else if (!played) {
    played = true;
    label.color = kReached;
    if (effect) effect->Play();
    if (game::Trace::On()) game::Trace::Event("goal_reached", {{"kind", kind}, {"count", target}});
  }
  WriteLabel(label, collected, target);
}

void LevelNeedTracker::AddFishToNeeds() {
  Add(_collectedFish, _targetFishCount, _fishEffectPlayed, *_fishText, _fishEffect.Get(), "fish");
}

void LevelNeedTracker::AddGemToNeeds() {
  Add(_collectedGem, _targetGemCount, _gemEffectPlayed, *_gemText, _gemEffect.Get(), "gem");
}

// Only switches groups on. A goal of 0 stays hidden because ResetLevelNeeds has hidden both groups
// before.
void LevelNeedTracker::ShowLevelNeeds() {
  if (_targetFishCount > 0) Group(0).SetActive(true);
  if (_targetGemCount > 0) Group(1).SetActive(true);
}

// The counts, targets and label texts stay as they are until SetLevelNeeds replaces them.
void LevelNeedTracker::ResetLevelNeeds() {
  Group(0).SetActive(false);
  Group(1).SetActive(false);
  _gemText->color = kNormal;
  _fishText->color = kNormal;
  if (engine::ParticleSystem* e = _fishEffect.Get()) e->Clear();
  if (engine::ParticleSystem* e = _gemEffect.Get()) e->Clear();
  // Without clearing the flags, a goal reached in the next level would neither turn green nor play
  // its burst.
  _fishEffectPlayed = false;
  _gemEffectPlayed = false;
}

bool LevelNeedTracker::CheckLevelSuccessConditions() const {
  // Both goals must be met: 3 of 3 fish with 1 of 2 gems fails, while a target of 0 passes from
  // the start.
  return _collectedFish >= _targetFishCount && _collectedGem >= _targetGemCount;
}
