/*
 * Drives a row of cells and a level label found by child position. OnCreate checks the hierarchy,
 * collects the cells and hides them; from the first frame on, each level start resets the counter
 * and rebuilds the bar from _huntCount, which has to be set before that. During the level,
 * SetHuntCounter lights the fill marks one at a time.
 */
#include "game/ui/progress_tracker.h"

#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/data/registry.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager.h"

KELTRONA_REGISTER_COMPONENT(ProgressTracker, 0) {
  type.Operation("SetBar", &ProgressTracker::SetBar);
  type.Operation("ResetBar", &ProgressTracker::ResetBar);
  type.Operation("DisableBar", &ProgressTracker::DisableBar);
}

engine::SceneObject& ProgressTracker::Child(size_t index) const {
  const engine::Transform& t = GetTransform();
  if (index >= t.ChildCount()) {
    throw std::runtime_error(Owner().Path() + ": ProgressTracker needs " +
                             (index == 0 ? "the cell container as child 0" : "the level label as child 1"));
  }
  return t.GetChild(index).Owner();
}

void ProgressTracker::OnCreate() {
  const engine::Transform& container = Child(0).GetTransform();
  _cells.clear();
  for (size_t i = 0; i < container.ChildCount(); ++i) {
    engine::SceneObject& cell = container.GetChild(i).Owner();
    if (cell.GetTransform().ChildCount() == 0) throw std::runtime_error(cell.Path() + ": a progress cell needs its fill mark as child 0");
    _cells.emplace_back(&cell);
  }
  if (!Child(1).GetComponent<engine::Text>()) throw std::runtime_error(Child(1).Path() + ": the progress bar's level label needs a Text");
  ResetBar();
}

void ProgressTracker::OnFirstFrame() {
  GameManager& game = *GameManager::instance;
  game.OnLevelStart.Append([this] { SetHuntCounter(0); });
  // Has to follow the counter reset: SetHuntCounter(0) lights the mark of the old count's cell,
  // and the ResetBar inside SetBar puts it out again.
  game.OnLevelStart.Append(this, &ProgressTracker::SetBar);
}

void ProgressTracker::SetHuntCounter(int32_t value) {
  // Uses the old count as the index: going from 2 to 3 fills cell 2, the third one.
  AddNewProgress(_huntCounter);
  _huntCounter = value;
}

void ProgressTracker::AddNewProgress(int progress) {
  if (progress < 0 || static_cast<size_t>(progress) >= _cells.size()) {
    engine::Log(Owner().Path() + ": no progress cell " + std::to_string(progress) + " to fill (the bar has " +
                std::to_string(_cells.size()) + ")");
    return;
  }
  if (engine::SceneObject* cell = _cells[static_cast<size_t>(progress)].Get()) cell->GetTransform().GetChild(0).Owner().SetActive(true);
}

void ProgressTracker::ResetCell(engine::SceneObject& cell) {
  // Relies on OnCreate having refused cells without a child 0.
  cell.GetTransform().GetChild(0).Owner().SetActive(false);
  cell.SetActive(false);
}

void ProgressTracker::ResetBar() {
  const size_t n = Child(0).GetTransform().ChildCount();
  for (size_t i = 0; i < n && i < _cells.size(); ++i) {
    if (engine::SceneObject* cell = _cells[i].Get()) ResetCell(*cell);
  }
  Child(1).SetActive(false);
}

void ProgressTracker::SetBar() {
  ResetBar();
  // With 6 cells and a count of 4, cells 0 to 3 show and the last two stay hidden. A count above
  // the number of cells leaves both cells and label hidden.
  if (_huntCount >= 0 && _cells.size() >= static_cast<size_t>(_huntCount)) {
    for (int32_t i = 0; i < _huntCount; ++i) {
      if (engine::SceneObject* cell = _cells[static_cast<size_t>(i)].Get()) cell->SetActive(true);
    }
    Child(0).SetActive(true);
    engine::SceneObject& label = Child(1);
    label.GetComponent<engine::Text>()->SetText("LEVEL " + std::to_string(GameManager::instance->LevelCounter()));
    label.SetActive(true);
  }
  // Runs even when no cells are shown, and undoes an earlier DisableBar.
  Owner().SetActive(true);
}

void ProgressTracker::DisableBar() { Owner().SetActive(false); }
