#pragma once
// CatchIcons: the level-complete screen's row of the catch, one icon per fish and per gem the basket
// holds, fish first. The row's layout centres whatever is shown.
//
// Hierarchy, by child position: each child is a slot, whose child 0 is the fish picture and child 1
// the gem picture. A catch larger than the slots shows as many as there are.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

class CatchIcons final : public engine::Component {
 public:
  // The slots are gathered at the first Show or query, since the screen that holds the row is
  // usually still off when the count comes in.
  // Shows `fish` fish icons and then `gems` gem icons; the other slots are hidden.
  void Show(int fish, int gems);

  int SlotCount() const { return static_cast<int>(Slots().size()); }
  // What slot `index` shows now.
  enum class Icon { None, Fish, Gem };
  Icon Shown(int index) const;

 private:
  struct Slot {
    engine::Ref<engine::SceneObject> slot;
    engine::Ref<engine::SceneObject> fish;
    engine::Ref<engine::SceneObject> gem;
  };
  const std::vector<Slot>& Slots() const;

  mutable std::vector<Slot> _slots;
};
