#include "game/sea/collecter_basket.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/registry.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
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

namespace {

// The parts of an item that draw: found in the whole tree, since a catchable is built of many.
void DrawnParts(const engine::SceneObject& item, std::vector<engine::RenderComponent*>& out) {
  const auto add = [&out](const auto& parts) { out.insert(out.end(), parts.begin(), parts.end()); };
  add(item.GetComponentsInChildren<engine::MeshRenderer>(true));
  add(item.GetComponentsInChildren<engine::SpriteRenderer>(true));
  add(item.GetComponentsInChildren<engine::LineRenderer>(true));
  add(item.GetComponentsInChildren<engine::ParticleSystem>(true));
}

}  // namespace

void CollecterBasket::Hide(engine::SceneObject& item) {
  std::vector<engine::RenderComponent*> parts;
  DrawnParts(item, parts);
  if (parts.empty()) {
    engine::Log("CollecterBasket on " + Owner().Path() + ": " + item.Path() +
                " has no MeshRenderer, SpriteRenderer, LineRenderer or ParticleSystem in its tree; nothing is hidden or shown");
    return;
  }
  for (engine::RenderComponent* part : parts) {
    if (!part->Enabled()) continue;  // off by design: it stays off at the payout too
    HiddenPart hidden{item, part, false};
    if (auto* emitter = dynamic_cast<engine::ParticleSystem*>(part)) {
      hidden.wasPlaying = emitter->IsPlaying();
      // Its live particles would hang where the item arrived until it is shown again.
      emitter->StopAndClear();
    }
    part->SetEnabled(false);
    _hidden.push_back(hidden);
  }
}

void CollecterBasket::Show(engine::SceneObject& item) {
  const engine::Ref<engine::SceneObject> which(item);
  for (const HiddenPart& hidden : _hidden) {
    if (!(hidden.item == which)) continue;
    engine::RenderComponent* part = hidden.part.Get();
    if (!part) continue;
    part->SetEnabled(true);
    if (auto* emitter = dynamic_cast<engine::ParticleSystem*>(part)) {
      // Enabling starts an emitter that plays on awake; each ends as it was when hidden.
      if (hidden.wasPlaying && !emitter->IsPlaying()) emitter->Play();
      if (!hidden.wasPlaying && emitter->IsPlaying()) emitter->StopAndClear();
    }
  }
  std::erase_if(_hidden, [&which](const HiddenPart& hidden) { return hidden.item == which; });
}

void CollecterBasket::ResetBasket() {
  for (const engine::Ref<ShootableBase>& item : _collectedItems) {
    if (ShootableBase* i = item.Get()) GetScene().Destroy(i->Owner());
  }
  _collectedItems = {};
  _hidden = {};
  _itemsInBasket = 0;
  if (!anim) anim = GetComponent<engine::Animator>();
}

void CollecterBasket::PutItemToBasket(engine::SceneObject& collectedItem) {
  Hide(collectedItem);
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

engine::Routine CollecterBasket::DelayJumper(Vec3 spawnPos, int reverser) {
  if (_collectedItems.empty()) co_return;
  // The live list at every step: a reset during the payout replaces it, and the payout then ends.
  for (size_t i = 0; i < _collectedItems.size(); ++i) {
    reverser = -reverser;
    if (ShootableBase* item = _collectedItems[i].Get()) {
      item->UpdatePhase.Clear();
      item->EndHop();
      const GameManager* gm = GameManager::instance.Get();
      const engine::SceneObject* camera = gm ? gm->MainCam().Get() : nullptr;
      const Vec3 right = camera ? camera->GetTransform().Right() : engine::kRight;
      engine::Transform& t = item->GetTransform();
      t.SetPosition(spawnPos + right * kPayoutSpread * static_cast<float>(reverser));
      Show(item->Owner());
      if (ParticleManager* particles = ParticleManager::instance.Get()) particles->PlayFloatingMoneyText(kMoneyPerItem);
      engine::Jump(t, spawnPos, kPayoutJumpHeight, 1, kPayoutJumpSeconds);
      catch_links::PlayCollectSound();
    }
    co_await engine::WaitSeconds(kPayoutInterval);
    const UIManager* ui = UIManager::instance.Get();
    if (engine::Text* label = ui ? ui->collectedMoneyText.Get() : nullptr) {
      label->SetText(std::to_string(static_cast<int>(i) * kMoneyPerItem + kMoneyPerItem));
    }
  }
}
