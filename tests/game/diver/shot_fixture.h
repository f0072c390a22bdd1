#pragma once
// A shot on a diver built in code: the game manager, the screens' settings toggles (haptics on), the
// diver, and its gun standing apart at the origin facing +z (the diver's reset moves the diver, not
// the gun), with the muzzle, the rope and its line, and the harpoon with its hit-check point and
// catch holder. The trace is captured: the shot's events are how the tests see the rope come back.

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "engine/core/scene_object.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/diver/grapple_effect.h"
#include "game/diver/harpoon.h"
#include "game/diver/player_movement.h"
#include "game/flow/game_manager.h"
#include "game/sea/shootable.h"
#include "game/services/trace.h"
#include "game/ui/ui_manager.h"
#include "tests/support/game_rig.h"
#include "tests/support/harness.h"

namespace shot_testing {

inline constexpr int kCatchLayer = 8;
inline constexpr int kObstacleLayer = 9;

// A catchable that counts what is asked of it.
class CountingCatch final : public engine::Component, public IShootable {
 public:
  int hits = 0;
  int collects = 0;
  const char* kind = "fish";
  void HarpoonHit() override { ++hits; }
  void Collect() override { ++collects; }
  const char* CatchKind() const override { return kind; }
};

class ShotTest : public ::testing::Test {
 protected:
  ShotTest() {
    gm = &testing_support::MakeGameManager();
    ui = &h.Make("UIManager").AddComponent<UIManager>();
    ui->muteToggle = &h.Make("MuteToggle").AddComponent<engine::Toggle>();
    ui->hapticToggle = &h.Make("HapticToggle").AddComponent<engine::Toggle>();
    ui->hapticToggle->SetIsOn(true);
    ui->moneyText = &h.Make("MoneyText").AddComponent<engine::Text>();

    engine::SceneObject& gunObject = h.Make("Gun");
    engine::SceneObject& muzzle = h.Make("ShootPos", &gunObject);
    engine::SceneObject& ropeObject = h.Make("Rope", &gunObject);
    line = &ropeObject.AddComponent<engine::LineRenderer>();
    line->SetEnabled(false);
    rope = &ropeObject.AddComponent<GrappleEffect>();
    engine::SceneObject& harpoonObject = h.Make("Harpoon", &gunObject);
    h.Make("HitCheck", &harpoonObject, engine::Vec3(0, 0, 0.3f));
    harpoon = &harpoonObject.AddComponent<Harpoon>();
    fishCatcher = &h.Make("FishCatcher", &harpoonObject, engine::Vec3(0, 0, 0.1f));

    engine::SceneObject& diverObject = h.Make("Diver");
    diver = &diverObject.AddComponent<PlayerMovement>();
    diver->grappleEffect = rope;
    diver->shootPos = &muzzle.GetTransform();
    diver->gunTransform = &gunObject.GetTransform();
    diver->harpoonTransform = &harpoonObject.GetTransform();
    diver->fishCatcher = &fishCatcher->GetTransform();
    diver->allShotableLayers =
        static_cast<int>(engine::Physics::LayerBit(kCatchLayer) | engine::Physics::LayerBit(kObstacleLayer));
    diver->harpoonScript = harpoon;
    gm->SetPlayer(&diverObject);
    gm->SetPlayerScript(diver);
    h.Step();  // first-frame hooks: the diver's reset, the harpoon's level-change handler
  }

  engine::Vec3 Tip() const { return line->GetPosition(line->PositionCount() - 1); }
  // Shots that came back so far.
  size_t RopesBack() const { return game::Trace::Events("rope_back").size(); }
  // Fires as the diver does, then, for a target other than 50 ahead, sends the rope there instead.
  void Fire(const engine::Vec3* target = nullptr) {
    diver->ShootHook();
    if (target) rope->DoGrapple(*target);
  }
  void Fire(const engine::Vec3& target) { Fire(&target); }

  testing_support::Harness h;
  game::ScopedTraceCapture trace;
  GameManager* gm = nullptr;
  UIManager* ui = nullptr;
  PlayerMovement* diver = nullptr;
  engine::LineRenderer* line = nullptr;
  GrappleEffect* rope = nullptr;
  Harpoon* harpoon = nullptr;
  engine::SceneObject* fishCatcher = nullptr;
};

}  // namespace shot_testing
