// Designer rules for the sea life, run by `keltrona check`: what a catchable needs to be caught and
// shown, a swim path for a moving fish, and the file order that lets sea life find its zone's lists.

#include <string>
#include <unordered_map>

#include "engine/core/scene_object.h"
#include "engine/data/checks.h"
#include "engine/physics/collider.h"
#include "game/diver/move_modifier.h"
#include "game/sea/bird.h"
#include "game/sea/collecter_basket.h"
#include "game/sea/diamond.h"
#include "game/sea/fish.h"
#include "game/sea/shark.h"

namespace {

// Every object of the file in the order the game's hooks reach them: depth-first, in file order.
using FileOrder = std::unordered_map<const engine::SceneObject*, size_t>;

void Number(const engine::SceneObject& object, FileOrder& order) {
  order.emplace(&object, order.size());
  for (const engine::Transform* child : object.GetTransform().Children()) Number(child->Owner(), order);
}

void CheckCatchable(const engine::CheckedFile& file, const ShootableBase& item, const char* type, engine::CheckReport& report) {
  const engine::SceneObject& o = item.Owner();
  if (!o.CompareTag("ShootAble")) {
    report.Error(file, o, type, "a catchable needs the tag ShootAble for the harpoon to catch it (it is " + o.Tag() + ")");
  }
  if (!o.GetComponent<engine::Collider>()) report.Error(file, o, type, "a catchable needs a collider for the harpoon's ray to meet");
  if (!CollecterBasket::ItemMeshRenderer(o)) {
    report.Error(file, o, type, "a catchable needs a MeshRenderer on itself or its first child, for the basket to hide and show");
  }
  if (item.isMoveable && item.path.empty()) {
    report.Error(file, o, std::string(type) + ".path", "a moveable catchable needs at least one path point");
  }
  if (item.isMoveable && !(item.moveSpeed > 0.0f)) {
    report.Error(file, o, std::string(type) + ".moveSpeed",
                 "must be above 0 when isMoveable is set (it is " + std::to_string(item.moveSpeed) + ")");
  }
}

// Sea life registers with its zone in its own hooks, which must come after the zone's creation (it
// empties the lists).
void CheckAfterZone(const engine::CheckedFile& file, const FileOrder& order, const engine::Component& who,
                    const MoveModifier* zone, const std::string& field, engine::CheckReport& report) {
  if (!zone) return;
  const auto self = order.find(&who.Owner());
  const auto z = order.find(&zone->Owner());
  if (self != order.end() && z != order.end() && self->second < z->second) {
    report.Error(file, who.Owner(), field,
                 "comes before its zone " + zone->Owner().Path() + " in the file; the zone's creation would drop it from its lists");
  }
}

void CheckSeaLife(const engine::CheckedFile& file, engine::CheckReport& report) {
  FileOrder order;
  for (const engine::SceneObject* root : file.Roots()) Number(*root, order);
  std::vector<Fish*> fishes;
  for (engine::SceneObject* root : file.Roots()) root->GetComponentsInChildren(fishes, true);
  for (engine::SceneObject* root : file.Roots()) {
    for (const Fish* fish : root->GetComponentsInChildren<Fish>(true)) {
      CheckCatchable(file, *fish, "Fish", report);
      CheckAfterZone(file, order, *fish, fish->triggerModifier.Get(), "Fish.triggerModifier", report);
    }
    for (const Diamond* gem : root->GetComponentsInChildren<Diamond>(true)) {
      CheckCatchable(file, *gem, "Diamond", report);
      CheckAfterZone(file, order, *gem, gem->modifier.Get(), "Diamond.modifier", report);
    }
    for (const Bird* bird : root->GetComponentsInChildren<Bird>(true)) {
      CheckAfterZone(file, order, *bird, bird->trigerModifier.Get(), "Bird.trigerModifier", report);
    }
    for (const Shark* shark : root->GetComponentsInChildren<Shark>(true)) {
      const MoveModifier* zone = shark->moveModifier.Get();
      CheckAfterZone(file, order, *shark, zone, "Shark.moveModifier", report);
      if (!zone) continue;
      // Its prey is what the zone lists when the shark is enabled: fish enabled later are never hunted.
      const size_t at = order.at(&shark->Owner());
      for (const Fish* fish : fishes) {
        if (fish->triggerModifier.Get() == zone && order.at(&fish->Owner()) > at) {
          report.Error(file, shark->Owner(), "Shark.moveModifier",
                       "comes before " + fish->Owner().Path() + " of its zone in the file, and so would never hunt it");
        }
      }
    }
  }
}
KELTRONA_REGISTER_CHECK(CheckSeaLife);

}  // namespace
