#pragma once
// A shot without the diver: a game manager, a small gun standing in for the diver (it turns the rope
// round and counts the hand-overs), the rope with its line, and the harpoon with its hit-check point.

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "engine/core/scene_object.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "game/diver/grapple_effect.h"
#include "game/diver/harpoon.h"
#include "game/diver/harpoon_gun.h"
#include "game/flow/game_manager.h"
#include "game/ui/ui_manager.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/support/harness.h"

namespace shot_testing {

inline constexpr int kCatchLayer = 8;
inline constexpr int kObstacleLayer = 9;

class TestGun final : public engine::Component, public HarpoonGun {
 public:
  engine::Ref<engine::Transform> shootPos;
  engine::Ref<GrappleEffect> rope;
  engine::Ref<Harpoon> harpoon;
  engine::Ref<engine::Transform> fishCatcher;
  engine::Ref<engine::Transform> basket;
  uint32_t layers = engine::Physics::LayerBit(kCatchLayer) | engine::Physics::LayerBit(kObstacleLayer);
  int pullBacks = 0;
  int handOvers = 0;
  bool failHandOver = false;  // the hand-over throws, as a broken catch would

  void PullBack() override {
    ++pullBacks;
    if (GrappleEffect* r = rope.Get()) r->DoPullBack();
  }
  void RemoveHarpoonFromLine() override {
    ++handOvers;
    if (failHandOver) throw std::runtime_error("the catch holder's first child is not a catchable");
  }
  engine::Transform* ShootPos() const override { return shootPos.Get(); }
  Harpoon* HarpoonScript() const override { return harpoon.Get(); }
  uint32_t AllShotableLayers() const override { return layers; }
  engine::Transform* FishCatcher() const override { return fishCatcher.Get(); }
  engine::Transform* BasketTransform() const override { return basket.Get(); }
};

class ShotTest : public ::testing::Test {
 protected:
  ShotTest() {
    gm = &h.Make("GameManager").AddComponent<GameManager>();
    // The screen manager, for its settings toggles (haptics on, as at a first start).
    ui = &h.Make("UIManager").AddComponent<UIManager>();
    ui->muteToggle = &h.Make("MuteToggle").AddComponent<engine::Toggle>();
    ui->hapticToggle = &h.Make("HapticToggle").AddComponent<engine::Toggle>();
    ui->hapticToggle->SetIsOn(true);
    ui->moneyText = &h.Make("MoneyText").AddComponent<engine::Text>();
    engine::SceneObject& diver = h.Make("Diver");
    gun = &diver.AddComponent<TestGun>();
    gm->SetPlayer(&diver);
    engine::SceneObject& muzzle = h.Make("ShootPos", &diver);
    gun->shootPos = &muzzle.GetTransform();
    engine::SceneObject& ropeObject = h.Make("Rope", &muzzle);
    line = &ropeObject.AddComponent<engine::LineRenderer>();
    line->SetEnabled(false);
    rope = &ropeObject.AddComponent<GrappleEffect>();
    gun->rope = rope;
    engine::SceneObject& harpoonObject = h.Make("Harpoon", &muzzle);
    h.Make("HitCheck", &harpoonObject, engine::Vec3(0, 0, 0.3f));
    harpoon = &harpoonObject.AddComponent<Harpoon>();
    gun->harpoon = harpoon;
    gun->fishCatcher = &h.Make("FishCatcher", &harpoonObject).GetTransform();
    gun->basket = &h.Make("Basket", &diver, engine::Vec3(0, 1, -0.5f)).GetTransform();
  }

  engine::Vec3 Tip() const { return line->GetPosition(line->PositionCount() - 1); }

  testing_support::Harness h;
  GameManager* gm = nullptr;
  UIManager* ui = nullptr;
  TestGun* gun = nullptr;
  engine::LineRenderer* line = nullptr;
  GrappleEffect* rope = nullptr;
  Harpoon* harpoon = nullptr;
};

}  // namespace shot_testing
