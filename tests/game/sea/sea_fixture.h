#pragma once
// Sea life in code: the real diver (with its basket and catch holder) and the game manager, a sound
// manager, and fish, gems, sharks and birds built by the test with their colliders and highlights.
// Catches are driven as the harpoon and the diver would: HarpoonHit, then Collect.

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/render/outline.h"
#include "game/sea/bird.h"
#include "game/sea/collecter_basket.h"
#include "game/sea/diamond.h"
#include "game/sea/fish.h"
#include "game/sea/shark.h"
#include "game/services/audio_manager.h"
#include "tests/game/diver/diver_fixture.h"
#include "tests/game/sea/drawn_parts.h"

namespace engine {
class Text;
}

namespace sea_testing {

// In a file of their own: the physics and render headers cannot share one translation unit.
void AddSphereCollider(engine::SceneObject& object, float radius);
void AddMesh(engine::SceneObject& object);
// The item's renderer as the basket finds it is enabled (false when it has none).
bool RendererShown(const engine::SceneObject& item);
// The mesh renderer on the object itself, switched on or off, and whether it is on.
void SetMeshShown(engine::SceneObject& object, bool on);
bool MeshShown(const engine::SceneObject& object);

// The label of a floating money text.
std::string MoneyTextOf(const engine::SceneObject& text);

class SeaFixture : public level_testing::DiverFixture {
 public:
  SeaFixture() {
    engine::SceneObject& sound = h.Make("Sound");
    sound.AddComponent<engine::AudioSource>();
    AudioManager& audio = sound.AddComponent<AudioManager>();
    audio.weaponHit = library.Load<engine::AudioClip>("sounds/harpoon_hit.synth.json");
    audio.collected = library.Load<engine::AudioClip>("sounds/item_collected.synth.json");
    basket = diver->Basket();
  }

  // A catchable's body: inactive while it is put together, so its enable hook sees its fields.
  engine::SceneObject& Catchable(const std::string& name, engine::Vec3 at, engine::SceneObject* parent = nullptr,
                                 bool rendererOnChild = false) {
    engine::SceneObject& o = h.Make(name, parent, at);
    o.SetActive(false);
    o.SetTag("ShootAble");
    o.SetLayer(9);
    AddSphereCollider(o, 0.4f);
    o.AddComponent<engine::Outline>().SetEnabled(false);
    engine::SceneObject& meshHolder = rendererOnChild ? h.Make("Body", &o) : o;
    AddMesh(meshHolder);
    return o;
  }
  Fish& MakeFish(const std::string& name, engine::Vec3 at, MoveModifier* zone = nullptr, bool moveable = false,
                 float speed = 0.0f, std::vector<engine::Vec3> path = {}, engine::SceneObject* parent = nullptr) {
    engine::SceneObject& o = Catchable(name, at, parent);
    Fish& fish = o.AddComponent<Fish>();
    fish.triggerModifier = zone;
    fish.isMoveable = moveable;
    fish.moveSpeed = speed;
    fish.path = std::move(path);
    o.SetActive(true);
    return fish;
  }
  Diamond& MakeGem(const std::string& name, engine::Vec3 at, MoveModifier* zone = nullptr,
                   engine::SceneObject* parent = nullptr, bool rendererOnChild = false) {
    engine::SceneObject& o = Catchable(name, at, parent, rendererOnChild);
    Diamond& gem = o.AddComponent<Diamond>();
    gem.modifier = zone;
    o.SetActive(true);
    return gem;
  }
  Shark& MakeShark(const std::string& name, engine::Vec3 at, MoveModifier* zone, float speed = 4.0f) {
    engine::SceneObject& o = h.Make(name, nullptr, at);
    o.SetActive(false);
    o.AddComponent<engine::Outline>().SetEnabled(false);
    o.AddComponent<engine::Animator>().controller = library.Load<engine::AnimatorController>("animation/shark.controller.json");
    h.Make("Jaw", &o);
    h.Make("Tail", &o);
    h.Make("Body", &o);
    Shark& shark = o.AddComponent<Shark>();
    shark.moveModifier = zone;
    shark.moveSpeed = speed;
    o.SetActive(true);
    return shark;
  }
  // A bird with a holder below it; `carried` (made by the caller under Holder()) is set up before
  // the bird is created, as a level file would have it.
  engine::SceneObject& BirdBody(const std::string& name, engine::Vec3 at) {
    engine::SceneObject& o = h.Make(name, nullptr, at);
    o.SetActive(false);
    o.AddComponent<engine::Animator>().controller = library.Load<engine::AnimatorController>("animation/bird.controller.json");
    h.Make("LeftWing", &o);
    h.Make("RightWing", &o);
    h.Make("Holder", &o, engine::Vec3(0, -0.5f, 0));
    return o;
  }
  Bird& FinishBird(engine::SceneObject& body, MoveModifier* zone, float speed = 5.0f) {
    Bird& bird = body.AddComponent<Bird>();
    bird.trigerModifier = zone;
    bird.carryHolder = body.GetTransform().Find("Holder");
    bird.moveSpeed = speed;
    body.SetActive(true);
    return bird;
  }

  // The whole road of a harpoon catch up to the basket: hit, one physics step, back at the diver.
  void HitAndCollect(ShootableBase& item) {
    item.HarpoonHit();
    h.Step();
    item.Collect();
  }
  // Frames until the item has reached the basket (at most `limit`); false if it never did.
  bool UntilInBasket(const ShootableBase& item, int limit = 600) {
    const int before = basket->ItemsInBasket();
    for (int i = 0; i < limit; ++i) {
      h.Step();
      if (basket->ItemsInBasket() > before && item.UpdatePhase.Empty()) return true;
    }
    return false;
  }
  size_t Plays(const std::string& clip) const { return engine::AudioMixer::Get().Plays().CountOf(clip); }
  // The diver runs into a zone placed just ahead of it.
  void EnterZone(float zoneZ) {
    SetPath({engine::Vec3(0, 1, zoneZ + 2.0f)});
    gm->OnLevelStart.Raise();
    h.Step(120);
  }

  // The screens of a payout (sea_fixture_screens.cpp): the screen manager with its toggles and the
  // collected-money label, and a pool of this many floating money texts on the particle manager.
  void MakeScreens(int moneyTexts);
  void SetHaptics(bool on);
  std::string CollectedMoneyLabel() const;

  CollecterBasket* basket = nullptr;
  engine::Text* collectedMoneyLabel = nullptr;
  std::vector<engine::SceneObject*> moneyTextPool;
};

}  // namespace sea_testing
