#pragma once
// A small game in code: the game manager and time manager, the real diver prefab, and zones and
// paths built by the test.

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "engine/physics/box_collider.h"
#include "game/diver/move_modifier.h"
#include "game/diver/player_movement.h"
#include "game/flow/game_manager.h"
#include "game/flow/time_manager.h"
#include "tests/support/game_rig.h"
#include "tests/support/harness.h"

namespace level_testing {

class DiverFixture {
 public:
  DiverFixture() : library(testing_support::SourcePath("assets"), "assets") {
    gm = &testing_support::MakeGameManager("Game");
    gm->Owner().AddComponent<TimeManager>();
    diverObject = &engine::Instantiate(library.Load<engine::Prefab>("prefabs/diver.json"), nullptr);
    diver = diverObject->GetComponent<PlayerMovement>();
    h.Step();  // first-frame hooks: the diver resets and registers
  }
  // A path handed to the game manager as a level's master would.
  void SetPath(std::vector<engine::Vec3> points) { gm->pathPositions = std::make_shared<std::vector<engine::Vec3>>(std::move(points)); }
  // A zone with a trigger box and an aim target child, at a world position.
  MoveModifier& MakeZone(const std::string& name, engine::Vec3 at, engine::SceneObject* parent = nullptr, bool withTarget = true) {
    engine::SceneObject& o = h.Make(name, parent, at);
    if (withTarget) h.Make("Target", &o, engine::Vec3(0, 0, 5));
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = engine::Vec3(6, 8, 1);
    return o.AddComponent<MoveModifier>();
  }
  engine::Vec3 Position() const { return diver->GetTransform().Position(); }

  testing_support::Harness h;
  engine::AssetLibrary library;
  GameManager* gm = nullptr;
  engine::SceneObject* diverObject = nullptr;
  PlayerMovement* diver = nullptr;
};

}  // namespace level_testing
