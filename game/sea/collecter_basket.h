#pragma once
// CollecterBasket: the basket on the diver's back. It keeps the level's catch from the moment of each
// hit (so the list also holds items still on their way), hides what arrives with a sound, a short
// animation and a light pulse, pays out a won level by popping the items up in front of the camera
// with floating +10 texts, and destroys them between levels.

#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"

class ShootableBase;
namespace engine {
class MeshRenderer;
class RenderComponent;
}  // namespace engine

class CollecterBasket final : public engine::Component {
 public:
  static constexpr int kMoneyPerItem = 10;
  static constexpr float kPayoutInterval = 0.15f;
  static constexpr float kPayoutSpread = 0.5f;    // left and right of the spawn point
  static constexpr float kPayoutJumpHeight = 4.0f;
  static constexpr float kPayoutJumpSeconds = 1.0f;

  // Every item caught in this level, in the order of the hits; the catchables append themselves.
  std::vector<engine::Ref<ShootableBase>>& CollectedItems() { return _collectedItems; }
  const std::vector<engine::Ref<ShootableBase>>& CollectedItems() const { return _collectedItems; }

  // Between levels: destroys the caught items and starts an empty list.
  void ResetBasket();
  // An item's arrival: hidden whole (every renderer and emitter of its tree), with the collect
  // sound, the "Collected" animation and a light pulse.
  void PutItemToBasket(engine::SceneObject& collectedItem);
  // A won level's payout in front of the main camera.
  void ReleaseItemsFromBasket();
  engine::Routine DelayJumper(engine::Vec3 spawnPos, int reverser);

  // Items that have reached the basket since the last reset.
  int ItemsInBasket() const { return _itemsInBasket; }
  engine::Animator* Anim() const { return anim.Get(); }

  // The renderer every catchable must have, on itself or its first child (a designer rule); null
  // if neither.
  static engine::MeshRenderer* ItemMeshRenderer(const engine::SceneObject& item);

 private:
  // Something the basket switched off in an item's tree, and whether it was an emitter at play.
  struct HiddenPart {
    engine::Ref<engine::SceneObject> item;
    engine::Ref<engine::RenderComponent> part;
    bool wasPlaying = false;
  };

  // Switches off every mesh, sprite and line renderer and every emitter of the item's tree that is
  // on; an item with nothing drawn is logged and left as it is.
  void Hide(engine::SceneObject& item);
  // Switches back on what Hide switched off, each emitter playing again if it was.
  void Show(engine::SceneObject& item);

  std::vector<engine::Ref<ShootableBase>> _collectedItems;
  engine::Ref<engine::Animator> anim;
  std::vector<HiddenPart> _hidden;
  int _itemsInBasket = 0;
};
