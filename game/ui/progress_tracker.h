#pragma once
// ProgressTracker: the in-level progress bar, one cell per hunt of the level, each filled when its
// hunt ends, and the level number beside the cells.
//
// Hierarchy, by child position: child 0 is the cell container (its children are the cells, each
// with its fill mark as child 0); child 1 carries the level label.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

class ProgressTracker : public engine::Component {
 public:
  void OnCreate() override;
  void OnFirstFrame() override;

  int32_t HuntCounter() const { return _huntCounter; }
  // Fills the cell of the old count, then stores the new one.
  void SetHuntCounter(int32_t value);
  int32_t HuntCount() const { return _huntCount; }
  void SetHuntCount(int32_t value) { _huntCount = value; }

  // Fills cell `progress`; an index outside the bar fills nothing (and says so in the log), so the
  // caller's remaining work goes on.
  void AddNewProgress(int progress);
  void SetBar();
  void ResetBar();
  void ResetCell(engine::SceneObject& cell);
  void DisableBar();

  size_t CellCount() const { return _cells.size(); }
  engine::SceneObject* Cell(size_t index) const { return index < _cells.size() ? _cells[index].Get() : nullptr; }

 private:
  engine::SceneObject& Child(size_t index) const;

  int32_t _huntCounter = 0;
  std::vector<engine::Ref<engine::SceneObject>> _cells;
  int32_t _huntCount = 0;
};
