// A zone's sea-life effects when the diver enters it: sharks hunt, fish swim, sharks, fish and gems
// light up, birds take off; a later camera change back to the diver puts the lights out.

#include <gtest/gtest.h>

#include "game/diver/move_modifier.h"
#include "tests/game/sea/sea_fixture.h"

using engine::Vec3;

namespace {

class ZoneReleaseTest : public ::testing::Test, public sea_testing::SeaFixture {};

TEST_F(ZoneReleaseTest, TheZoneReleasesItsSeaLifeInOrderAndLightsWhatItShould) {
  MoveModifier& zone = MakeZone("Hunt", Vec3(0, 1, -8));
  // Made with the level, as every zone is: a zone's creation renews the shared list of lights.
  MoveModifier& back = MakeZone("Back", Vec3(0, 1, -4));
  back.changeCamera = true;
  back.moveCamToPlayer = true;
  Fish& fish = MakeFish("Fish", Vec3(3, 0, 6), &zone, true, 2.0f, {Vec3(3, 0, 12), Vec3(3, 0, 6)});
  Diamond& gem = MakeGem("Gem", Vec3(-3, 0, 6), &zone);
  Shark& shark = MakeShark("Shark", Vec3(8, 0, 6), &zone, 1.0f);
  Bird& bird = FinishBird(BirdBody("Bird", Vec3(0, 6, 6)), &zone);
  ASSERT_EQ(zone.sharks.size(), 1u);
  ASSERT_EQ(zone.fishes.size(), 1u);
  ASSERT_EQ(zone.diamonds.size(), 1u);
  ASSERT_EQ(zone.birds.size(), 1u);
  EXPECT_TRUE(MoveModifier::activeOutlineObjects.empty());

  EnterZone(-8);
  ASSERT_TRUE(zone.IsTriggered());
  EXPECT_TRUE(shark.IsChasing());
  EXPECT_TRUE(fish.UpdatePhase.Contains(&fish, &Fish::Move));
  EXPECT_TRUE(gem.UpdatePhase.Empty()) << "a gem gets its light and nothing else";
  EXPECT_TRUE(bird.IsFlying());
  ASSERT_EQ(MoveModifier::activeOutlineObjects.size(), 3u) << "sharks, fish, gems; no bird";
  EXPECT_EQ(MoveModifier::activeOutlineObjects[0].Get(), &shark.Owner());
  EXPECT_EQ(MoveModifier::activeOutlineObjects[1].Get(), &fish.Owner());
  EXPECT_EQ(MoveModifier::activeOutlineObjects[2].Get(), &gem.Owner());
  for (const auto& o : MoveModifier::activeOutlineObjects) EXPECT_TRUE(o->GetComponent<engine::Outline>()->Enabled());

  SetPath({Vec3(0, 1, -6), Vec3(0, 1, -2)});  // the first point is where the diver rests
  h.Step(120);
  ASSERT_TRUE(back.IsTriggered());
  EXPECT_FALSE(shark.GetComponent<engine::Outline>()->Enabled());
  EXPECT_FALSE(fish.GetComponent<engine::Outline>()->Enabled());
  EXPECT_FALSE(gem.GetComponent<engine::Outline>()->Enabled());
  EXPECT_TRUE(MoveModifier::activeOutlineObjects.empty());
}

TEST_F(ZoneReleaseTest, SeaLifeGoneBeforeTheZoneIsPassedOver) {
  MoveModifier& zone = MakeZone("Hunt", Vec3(0, 1, -8));
  Fish& fish = MakeFish("Fish", Vec3(3, 0, 6), &zone, true, 2.0f, {Vec3(3, 0, 12)});
  Fish& kept = MakeFish("Kept", Vec3(-3, 0, 6), &zone, true, 2.0f, {Vec3(-3, 0, 12)});
  h.Scene().Destroy(fish.Owner());
  h.Step();
  EnterZone(-8);
  ASSERT_TRUE(zone.IsTriggered());
  EXPECT_TRUE(kept.UpdatePhase.Contains(&kept, &Fish::Move));
  EXPECT_EQ(MoveModifier::activeOutlineObjects.size(), 1u);
}

}  // namespace

namespace {

TEST_F(ZoneReleaseTest, AGemCaughtBeforeItsZoneIsLeftDark) {
  MoveModifier& zone = MakeZone("Hunt", Vec3(0, 1, -8));
  Diamond& gem = MakeGem("Gem", Vec3(0, 1, -6), &zone);
  gem.HarpoonHit();
  EnterZone(-8);
  ASSERT_TRUE(zone.IsTriggered());
  EXPECT_FALSE(gem.GetComponent<engine::Outline>()->Enabled());
  EXPECT_TRUE(MoveModifier::activeOutlineObjects.empty());
}

}  // namespace
