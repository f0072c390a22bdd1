/*
 * Hides each caught item and counts it, then at the payout brings the items back before the camera
 * one by one. There are two tallies: PutItemToBasket raises _itemsInBasket, while the payout walks
 * _collectedItems and takes its sums from the position there. ResetBasket clears both, and also
 * fetches the animator that PutItemToBasket plays, so without a reset first there is no collect
 * animation.
 */
#include "game/sea/collecter_basket.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/registry.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager.h"
#include "game/flow/particle_manager.h"
#include "game/sea/catch_links.h"
#include "game/sea/shootable_base.h"
#include "game/services/audio_manager.h"
#include "game/services/trace.h"
#include "game/ui/ui_manager.h"

using engine::Vec3;

KELTRONA_REGISTER_COMPONENT(CollecterBasket, 0) {
  type.Operation("ResetBasket", &CollecterBasket::ResetBasket);
  type.Operation("ReleaseItemsFromBasket", &CollecterBasket::ReleaseItemsFromBasket);
}

// The item's own renderer wins, then the first child's; other children and deeper levels are not
// searched.
engine::MeshRenderer* CollecterBasket::ItemMeshRenderer(const engine::SceneObject& item) {
  if (auto* own = item.GetComponent<engine::MeshRenderer>()) return own;
  const engine::Transform& t = item.GetTransform();
  return t.ChildCount() > 0 ? t.GetChild(0).Owner().GetComponent<engine::MeshRenderer>() : nullptr;
}

engine::MeshRenderer* CollecterBasket::RendererOf(const engine::SceneObject& item) {
  engine::MeshRenderer* renderer = ItemMeshRenderer(item);
  if (!renderer) {
    // The list holds references to non-const objects, hence the cast; the item itself is not
    // changed. Remembering it keeps the log to one line per item until the next reset, although
    // both hiding and showing come through here.
    const engine::Ref<engine::SceneObject> ref(const_cast<engine::SceneObject&>(item));
    if (std::find(_loggedWithoutRenderer.begin(), _loggedWithoutRenderer.end(), ref) == _loggedWithoutRenderer.end()) {
      _loggedWithoutRenderer.push_back(ref);
      engine::Log("CollecterBasket on " + Owner().Path() + ": " + item.Path() +
                  " has no MeshRenderer on itself or its first child; it is neither hidden nor shown");
    }
  }
  return renderer;
}

void CollecterBasket::ResetBasket() {
  for (const engine::Ref<ShootableBase>& item : _collectedItems) {
    // An item may already be gone from the scene; its reference then yields null and is passed
    // over.
    if (ShootableBase* i = item.Get()) GetScene().Destroy(i->Owner());
  }
  // This also stops a payout in progress: DelayJumper compares its index with the list's size at
  // each step and finds it empty.
  _collectedItems = {};
  _loggedWithoutRenderer = {};
  _itemsInBasket = 0;
  if (!anim) anim = GetComponent<engine::Animator>();
}

void CollecterBasket::PutItemToBasket(engine::SceneObject& collectedItem) {
  // Only the drawing is switched off. The object stays in the scene because the payout shows it
  // again.
  if (engine::MeshRenderer* renderer = RendererOf(collectedItem)) renderer->SetEnabled(false);
  catch_links::PlayCollectSound();
  if (engine::Animator* a = anim.Get()) a->Play("Collected", 0, 0.0f);
  AudioManager::LightImpact();  // under the haptic toggle
  ++_itemsInBasket;
  if (game::Trace::On()) game::Trace::Event("basket", {{"items", _itemsInBasket}, {"item", collectedItem.Name()}});
}

void CollecterBasket::ReleaseItemsFromBasket() {
  const GameManager* gm = GameManager::instance.Get();
  const engine::SceneObject* camera = gm ? gm->MainCam().Get() : nullptr;
  if (!camera) throw std::runtime_error("CollecterBasket on " + Owner().Path() + ": the payout needs the main camera");
  const engine::Transform& c = camera->GetTransform();
  // The drop of 2 is doubled along with the forward step: a camera at the origin looking along +z
  // gives (0, -4, 2).
  const Vec3 spawnPos = c.Position() + (c.Forward() - Vec3(0.0f, 2.0f, 0.0f)) * 2.0f;
  if (game::Trace::On()) {
    game::Trace::Event("basket", {{"items", static_cast<int>(_collectedItems.size())}, {"release", true}});
  }
  // The point is worked out once, so the items land in the same place even if the camera moves
  // during the payout.
  StartRoutine(DelayJumper(spawnPos, 1));
}

// The parameters are taken by value because the routine outlives the call that starts it; a
// reference to the caller's spawnPos would dangle after the first wait.
engine::Routine CollecterBasket::DelayJumper(Vec3 spawnPos, int reverser) {
  if (_collectedItems.empty()) co_return;
  // The live list at every step: a reset during the payout replaces it, and the payout then ends.
  for (size_t i = 0; i < _collectedItems.size(); ++i) {
    // Flipped before use, so a start of 1 puts the first item at -kPayoutSpread, the second at
    // +kPayoutSpread, and so on. An item that is gone still takes its turn.
    reverser = -reverser;
    if (ShootableBase* item = _collectedItems[i].Get()) {
      // Ends the item's own per-frame work and its hop, so that neither goes on acting on it while
      // the payout jump moves it.
      item->UpdatePhase.Clear();
      item->EndHop();
      const GameManager* gm = GameManager::instance.Get();
      const engine::SceneObject* camera = gm ? gm->MainCam().Get() : nullptr;
      // Read anew for each item, unlike spawnPos; without a camera the world's right is used.
      const Vec3 right = camera ? camera->GetTransform().Right() : engine::kRight;
      engine::Transform& t = item->GetTransform();
      t.SetPosition(spawnPos + right * kPayoutSpread * static_cast<float>(reverser));
      if (engine::MeshRenderer* renderer = RendererOf(item->Owner())) renderer->SetEnabled(true);
      if (ParticleManager* particles = ParticleManager::instance.Get()) particles->PlayFloatingMoneyText(kMoneyPerItem);
      engine::Jump(t, spawnPos, kPayoutJumpHeight, 1, kPayoutJumpSeconds);
      catch_links::PlayCollectSound();
    }
    co_await engine::WaitSeconds(kPayoutInterval);
    const UIManager* ui = UIManager::instance.Get();
    if (engine::Text* label = ui ? ui->collectedMoneyText.Get() : nullptr) {
      // The running total, not this item's share: at i = 2 it shows three times kMoneyPerItem. It
      // follows the position in the list, so items that are gone are counted as well.
      label->SetText(std::to_string(static_cast<int>(i) * kMoneyPerItem + kMoneyPerItem));
    }
  }
}
