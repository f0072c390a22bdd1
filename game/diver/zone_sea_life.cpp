// A zone's sea life: the lists the sharks, fish, gems and birds fill, and what the zone does to them
// when the diver enters it (sharks hunt, fish swim, catchables light up, birds take off).

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/render/outline.h"
#include "game/diver/move_modifier.h"
#include "game/sea/bird.h"
#include "game/sea/diamond.h"
#include "game/sea/fish.h"
#include "game/sea/shark.h"

namespace {

template <class T>
void AddOnce(std::vector<engine::Ref<T>>& list, T& item) {
  const engine::Ref<T> ref(item);
  if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
}

// Listed for the next DisableOutlines, and lit when it has a highlight.
void Highlight(engine::SceneObject& object) {
  MoveModifier::activeOutlineObjects.emplace_back(object);
  if (auto* outline = object.GetComponent<engine::Outline>()) outline->SetEnabled(true);
}

}  // namespace

void MoveModifier::AddShark(Shark& shark) { AddOnce(sharks, shark); }
void MoveModifier::AddFish(Fish& fish) { AddOnce(fishes, fish); }
void MoveModifier::AddBird(Bird& bird) { AddOnce(birds, bird); }
void MoveModifier::AddDiamond(Diamond& diamond) { AddOnce(diamonds, diamond); }

void MoveModifier::ReleaseSeaLife() {
  // Index loops: a call below may reach back into the sea life, never into these lists, but an entry
  // may have been destroyed since it was listed.
  for (size_t i = 0; i < sharks.size(); ++i) {
    Shark* shark = sharks[i].Get();
    if (!shark) continue;
    shark->StartHunting();
    Highlight(shark->Owner());
  }
  for (size_t i = 0; i < fishes.size(); ++i) {
    Fish* fish = fishes[i].Get();
    // A fish already caught (hooked, hopping, in the basket, or bitten) no longer belongs to its zone.
    if (!fish || fish->isCatch) continue;
    fish->Trigger();
    Highlight(fish->Owner());
  }
  for (size_t i = 0; i < diamonds.size(); ++i) {
    Diamond* gem = diamonds[i].Get();
    if (!gem || gem->isCatch) continue;
    Highlight(gem->Owner());
  }
  for (size_t i = 0; i < birds.size(); ++i) {
    if (Bird* bird = birds[i].Get()) bird->Trigger();
  }
}
