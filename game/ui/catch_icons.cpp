#include "game/ui/catch_icons.h"

#include <stdexcept>
#include <string>

#include "engine/core/transform.h"
#include "engine/data/registry.h"

KELTRONA_REGISTER_COMPONENT(CatchIcons, 0) {}

const std::vector<CatchIcons::Slot>& CatchIcons::Slots() const {
  if (!_slots.empty()) return _slots;
  const engine::Transform& row = GetTransform();
  for (size_t i = 0; i < row.ChildCount(); ++i) {
    const engine::Transform& slot = row.GetChild(i);
    if (slot.ChildCount() < 2) {
      throw std::runtime_error(slot.Owner().Path() + ": a catch icon slot needs the fish picture (child 0) and the gem picture (child 1)");
    }
    _slots.push_back({&slot.Owner(), &slot.GetChild(0).Owner(), &slot.GetChild(1).Owner()});
  }
  if (_slots.empty()) throw std::runtime_error(Owner().Path() + ": CatchIcons has no slots");
  return _slots;
}

void CatchIcons::Show(int fish, int gems) {
  const std::vector<Slot>& slots = Slots();
  for (size_t i = 0; i < slots.size(); ++i) {
    const int at = static_cast<int>(i);
    const bool isFish = at < fish;
    const bool isGem = !isFish && at < fish + gems;
    slots[i].fish->SetActive(isFish);
    slots[i].gem->SetActive(isGem);
    slots[i].slot->SetActive(isFish || isGem);
  }
}

CatchIcons::Icon CatchIcons::Shown(int index) const {
  if (index < 0 || index >= SlotCount()) return Icon::None;
  const Slot& s = Slots()[static_cast<size_t>(index)];
  if (!s.slot->ActiveSelf()) return Icon::None;
  if (s.fish->ActiveSelf()) return Icon::Fish;
  if (s.gem->ActiveSelf()) return Icon::Gem;
  return Icon::None;
}
