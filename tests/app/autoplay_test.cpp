// The bot in a hunt of the real game scene: it presses the shoot button, through the pointer path,
// when the harpoon would reach a catchable along the aim line before an obstacle, and not otherwise.

#include "app/autoplay.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "game/diver/player_movement.h"
#include "game/sea/shootable.h"
#include "game/services/trace.h"
#include "tests/game/ui/game_scene_fixture.h"

namespace {

// A catch that only counts the hit (the rope comes back on its own).
class StillCatch final : public engine::Component, public IShootable {
 public:
  int hits = 0;
  void HarpoonHit() override { ++hits; }
  void Collect() override {}
};

class AutoplayShootingTest : public ::testing::Test {
 protected:
  AutoplayShootingTest() {
    app::LevelRunOptions options;
    options.autoplay = true;
    options.level = 0;
    app::StartLevelRun(scene.h.Engine(), options);
    scene.h.Step();  // first-frame hooks: the diver registers
    // The level's own fish and gems would be targets too: the balls below are the only ones.
    if (engine::SceneObject* life = scene.h.Scene().Find("/LevelTester/Harbour/SeaLife")) scene.h.Scene().Destroy(*life);
    diver = GameManager::instance->PlayerScript().Get();
    // Menu, start, and on into the first hunt.
    for (int i = 0; i < 60 * 40 && !diver->CanAttack(); ++i) scene.h.Step();
  }
  // A ball `ahead` units along the gun's line, on one of the diver's shot layers.
  engine::SceneObject& Ball(const std::string& name, const std::string& tag, int layer) {
    engine::SceneObject& o = scene.h.Make(name);
    o.SetTag(tag);
    o.SetLayer(layer);
    o.AddComponent<engine::SphereCollider>().radius = 0.6f;
    return o;
  }
  // Keeps a ball on the aim line as the diver swims and the arm sweeps (the test moves it; the bot
  // only looks), for up to `frames` frames or, when `untilShot`, until a shot leaves.
  void HoldInLine(engine::SceneObject& o, float ahead, int frames, bool untilShot = true) {
    for (int i = 0; i < frames && !(untilShot && !game::Trace::Events("shot").empty()); ++i) {
      const engine::Transform& muzzle = *diver->shootPos;
      o.GetTransform().SetPosition(muzzle.Position() + muzzle.Forward() * ahead);
      engine::Physics::SyncTransforms();
      scene.h.Step();
    }
  }
  size_t ShootPresses() const {
    size_t n = 0;
    for (const auto& e : game::Trace::Events("button")) n += e["name"] == "ShootButton";
    return n;
  }

  game::ScopedTraceCapture trace;
  game_scene_test::GameScene scene;
  PlayerMovement* diver = nullptr;
};

TEST_F(AutoplayShootingTest, TheBotShootsAtACatchableInTheAimLine) {
  ASSERT_TRUE(diver->CanAttack()) << "the first level has a hunt";
  scene.h.Step(30);
  EXPECT_EQ(ShootPresses(), 0u) << "nothing to shoot at";
  engine::SceneObject& fish = Ball("Fish", "ShootAble", 9);
  StillCatch& catchable = fish.AddComponent<StillCatch>();
  HoldInLine(fish, 6.0f, 30);
  EXPECT_EQ(ShootPresses(), 1u) << "pressed through the pointer, as a thumb would";
  ASSERT_EQ(game::Trace::Events("shot").size(), 1u);
  HoldInLine(fish, 6.0f, 20, false);  // the harpoon flies into it
  EXPECT_EQ(catchable.hits, 1);
}

TEST_F(AutoplayShootingTest, TheBotHoldsFireWhenAnObstacleIsInFront) {
  ASSERT_TRUE(diver->CanAttack());
  engine::SceneObject& rock = Ball("Rock", "NonShootAble", 8);
  engine::SceneObject& fish = Ball("Fish", "ShootAble", 9);
  fish.AddComponent<StillCatch>();
  for (int i = 0; i < 60; ++i) {
    const engine::Transform& muzzle = *diver->shootPos;
    rock.GetTransform().SetPosition(muzzle.Position() + muzzle.Forward() * 4.0f);
    fish.GetTransform().SetPosition(muzzle.Position() + muzzle.Forward() * 8.0f);
    engine::Physics::SyncTransforms();
    scene.h.Step();
  }
  EXPECT_EQ(ShootPresses(), 0u);
  EXPECT_TRUE(game::Trace::Events("shot").empty());
}

TEST_F(AutoplayShootingTest, ACatchableCollidersWithoutACatchIsNoTarget) {
  ASSERT_TRUE(diver->CanAttack());
  engine::SceneObject& decoy = Ball("Decoy", "ShootAble", 9);
  HoldInLine(decoy, 6.0f, 30);
  EXPECT_EQ(ShootPresses(), 0u);
}

}  // namespace
