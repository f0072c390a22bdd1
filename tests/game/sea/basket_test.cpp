// The basket: arrivals hidden with their feedback, the payout in front of the camera with floating
// money texts and the label counting up, and the reset between levels.

#include "game/sea/collecter_basket.h"

#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/instantiate.h"
#include "engine/platform/haptics.h"
#include "engine/render/particle_system.h"
#include "game/flow/particle_manager.h"
#include "game/sea/floating_text.h"
#include "game/services/trace.h"
#include "tests/game/sea/sea_fixture.h"
#include "tests/support/expect_vec.h"

using engine::Vec3;

namespace {

class BasketTest : public ::testing::Test, public sea_testing::SeaFixture {
 protected:
  // Gems caught one after another and left to reach the basket.
  std::vector<Diamond*> CatchGems(int count, bool rendererOnChild = false) {
    std::vector<Diamond*> gems;
    for (int i = 0; i < count; ++i) {
      Diamond& gem = MakeGem("Gem " + std::to_string(i), Vec3(0.5f * i, 1, -7), nullptr, nullptr, rendererOnChild);
      // Each gem is in the basket before the next one is made, so the order of the returned vector
      // is also the order of arrival and payout.
      HitAndCollect(gem);
      EXPECT_TRUE(UntilInBasket(gem)) << gem.Owner().Name();
      gems.push_back(&gem);
    }
    return gems;
  }
  Vec3 SpawnPoint() const {
    // Works out the payout point from the camera: two units ahead of it and four units down, since
    // the 2 is subtracted before the doubling.
    const engine::Transform& c = gm->MainCam()->GetTransform();
    return c.Position() + (c.Forward() - Vec3(0, 2, 0)) * 2.0f;
  }
  Vec3 CameraRight() const { return gm->MainCam()->GetTransform().Right(); }
  int ActiveMoneyTexts() const {
    int n = 0;
    for (const engine::SceneObject* t : moneyTextPool) n += t->ActiveSelf() ? 1 : 0;
    return n;
  }
  game::ScopedTraceCapture trace;
};

TEST_F(BasketTest, TheResetDestroysTheCatchAndStartsEmpty) {
  std::vector<Diamond*> gems = CatchGems(2);
  // The references can be asked after the objects are gone; the plain pointers in gems would
  // dangle by then.
  engine::Ref<engine::SceneObject> first(gems[0]->Owner()), second(gems[1]->Owner());
  diver->PlayerResetFunction();
  EXPECT_TRUE(basket->CollectedItems().empty());
  EXPECT_EQ(basket->ItemsInBasket(), 0);
  // The list is empty right after the reset, but the objects themselves are checked only after a
  // step has run.
  h.Step();
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
}

TEST_F(BasketTest, ThePayoutGoesLeftRightLeftEveryFifteenHundredthsWithTheLabelCountingInTens) {
  // The argument sets how many money texts the pool holds; six are more than the three gems need.
  MakeScreens(6);
  std::vector<Diamond*> gems = CatchGems(3);
  const Vec3 spawn = SpawnPoint();
  const Vec3 right = CameraRight();
  basket->ReleaseItemsFromBasket();
  // The first item is out at once, half a unit to the left.
  EXPECT_TRUE(sea_testing::RendererShown(gems[0]->Owner()));
  testing_support::ExpectVec(gems[0]->GetTransform().Position(), spawn - right * 0.5f, 1e-4f);
  // The label lags one interval behind the items, so it has not changed yet although the first
  // text is out.
  EXPECT_EQ(CollectedMoneyLabel(), "untouched");
  ASSERT_EQ(ActiveMoneyTexts(), 1);
  EXPECT_EQ(sea_testing::MoneyTextOf(*moneyTextPool[0]), "+10");

  // Holds the frame in which each item was first seen, with -1 for not yet. The first item came
  // out before the loop, so it gets 0.
  std::vector<int> shownAt(3, -1);
  shownAt[0] = 0;
  std::vector<std::pair<int, std::string>> labels;
  // At 60 steps a second 0.15 s is 9 frames: the items come at 0, 9 and 18 and the last label at
  // 27, all within these 40 frames.
  for (int frame = 1; frame <= 40; ++frame) {
    h.Step();
    for (int i = 1; i < 3; ++i) {
      if (shownAt[i] < 0 && sea_testing::RendererShown(gems[i]->Owner())) {
        shownAt[i] = frame;
        // The projection onto the camera's right axis is positive on the right and negative on the
        // left, whichever way the camera looks.
        const float side = glm::dot(gems[i]->GetTransform().Position() - spawn, right);
        EXPECT_EQ(side > 0.0f, i == 1) << "item " << i << " comes out on the " << (i == 1 ? "right" : "left");
      }
    }
    // Adds an entry only when the text changes, so each label is stored with the frame in which it
    // first appeared.
    if (labels.empty() || labels.back().second != CollectedMoneyLabel()) labels.emplace_back(frame, CollectedMoneyLabel());
  }
  EXPECT_NEAR(shownAt[1], 9, 1) << "0.15 s apart";
  EXPECT_NEAR(shownAt[2], 18, 1);
  ASSERT_EQ(labels.size(), 4u);  // untouched, 10, 20, 30
  EXPECT_EQ(labels[1].second, "10");
  EXPECT_EQ(labels[2].second, "20");
  EXPECT_EQ(labels[3].second, "30");
  EXPECT_NEAR(labels[1].first, 9, 1);
  EXPECT_NEAR(labels[3].first, 27, 1) << "the last value 0.15 s after the third item";
  h.Step(80);
  for (Diamond* gem : gems) {
    testing_support::ExpectVec(gem->GetTransform().Position(), spawn, 1e-3f);  // the jumps end on the spawn point
  }
}

TEST_F(BasketTest, AWonLevelWithNoCatchShowsNothing) {
  MakeScreens(6);
  basket->ReleaseItemsFromBasket();
  // Thirty frames are more than three payout intervals, so a label or text that came late would
  // still be seen.
  h.Step(30);
  EXPECT_EQ(CollectedMoneyLabel(), "untouched");
  EXPECT_EQ(ActiveMoneyTexts(), 0);
}

TEST_F(BasketTest, WhenThePoolRunsOutATextIsSkippedAndThePayoutGoesOn) {
  MakeScreens(2);
  CatchGems(3);
  basket->ReleaseItemsFromBasket();
  // The third item comes out at about frame 18, while the first two texts are still rising, so
  // neither is back in the pool for it.
  h.Step(20);
  EXPECT_EQ(ActiveMoneyTexts(), 2) << "the third text found no free object";
  h.Step(10);
  EXPECT_EQ(CollectedMoneyLabel(), "30");
}

TEST_F(BasketTest, AnItemStillOnItsWayIsStoppedShownAndJumpedLikeTheOthers) {
  MakeScreens(6);
  Diamond& gem = MakeGem("Late", Vec3(0, 1, -4));
  HitAndCollect(gem);
  h.Step(70);  // past the hop, flying toward the basket
  // Makes sure that the gem really is in flight, or the test would prove nothing about stopping
  // it.
  ASSERT_TRUE(gem.UpdatePhase.Contains(&gem, &Diamond::BasketPhase));
  basket->ReleaseItemsFromBasket();
  // The flight has to be taken off the gem, or it would go on pulling toward the basket against
  // the payout jump.
  EXPECT_TRUE(gem.UpdatePhase.Empty());
  h.Step(120);
  EXPECT_EQ(basket->ItemsInBasket(), 0) << "it never reaches the basket now";
  EXPECT_TRUE(sea_testing::RendererShown(gem.Owner()));
  testing_support::ExpectVec(gem.GetTransform().Position(), SpawnPoint(), 1e-3f);
}

TEST_F(BasketTest, ThePayoutEndsAHopStillInTheAir) {
  MakeScreens(6);
  Diamond& gem = MakeGem("Hopping", Vec3(0, 1, -4));
  HitAndCollect(gem);
  h.Step(20);
  // The hop must still be running here for the payout to have something to end.
  ASSERT_TRUE(gem.IsHopping());
  basket->ReleaseItemsFromBasket();
  EXPECT_FALSE(gem.IsHopping()) << "one jump moves it: the payout's";
  h.Step(180);
  EXPECT_EQ(basket->ItemsInBasket(), 0) << "no late landing sends it into the basket";
  EXPECT_TRUE(sea_testing::RendererShown(gem.Owner()));
  testing_support::ExpectVec(gem.GetTransform().Position(), SpawnPoint(), 1e-3f);
}

TEST_F(BasketTest, ARendererOnTheFirstChildIsHiddenAndShownThroughIt) {
  MakeScreens(6);
  std::vector<Diamond*> gems = CatchGems(1, true);
  EXPECT_FALSE(sea_testing::RendererShown(gems[0]->Owner()));
  basket->ReleaseItemsFromBasket();
  EXPECT_TRUE(sea_testing::RendererShown(gems[0]->Owner()));
}

// Mend: the basket hides an item whole. The catchables are built of many parts; hiding one of them
// left the others drawn, small, where the item arrived (and the gem's sparkle on), behind in the
// water as the diver swam on. At the payout the item shows whole again, its sparkle playing.
class BasketPrefabCatch : public BasketTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BasketPrefabCatch, TheWholeItemVanishesInTheBasketAndShowsWholeAtThePayout) {
  MakeScreens(6);
  engine::SceneObject& item = engine::Instantiate(library.Load<engine::Prefab>(GetParam()), nullptr, Vec3(0, 1, -7),
                                                  engine::Quat(1, 0, 0, 0));
  ShootableBase& catchable = *item.GetComponent<ShootableBase>();
  h.Step(30);  // in the water for a while: a sparkle has particles out
  const sea_testing::Drawn before = sea_testing::DrawnOf(item);
  ASSERT_GT(before.parts, 1) << "a catchable of several parts";
  ASSERT_EQ(before.on, before.parts);
  ASSERT_EQ(before.playing, before.emitters);

  HitAndCollect(catchable);
  ASSERT_TRUE(UntilInBasket(catchable));
  h.Step(30);  // the diver's basket is where it arrived; nothing of the item is drawn there
  const sea_testing::Drawn inBasket = sea_testing::DrawnOf(item);
  EXPECT_EQ(inBasket.on, 0) << "of " << inBasket.parts << " parts";
  EXPECT_EQ(inBasket.particles, 0) << "no sparkle left hanging in the water";

  basket->ReleaseItemsFromBasket();
  h.Step(10);
  const sea_testing::Drawn paidOut = sea_testing::DrawnOf(item);
  EXPECT_EQ(paidOut.on, before.parts) << "every part shows again";
  EXPECT_EQ(paidOut.playing, before.emitters) << "and every emitter that played plays again";
  if (before.emitters > 0) {
    EXPECT_GT(paidOut.particles, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Catchables, BasketPrefabCatch,
                         ::testing::Values("prefabs/sea/clownfish.json", "prefabs/sea/puffer.json", "prefabs/sea/gem.json"),
                         [](const auto& info) {
                           std::string name = info.param;
                           name = name.substr(name.rfind('/') + 1);
                           return name.substr(0, name.find('.'));
                         });

// The payout restores the item as it was: a part switched off by design stays off, an emitter that
// was not playing is not started by being switched on again, one that was plays again.
TEST_F(BasketTest, ThePayoutShowsOnlyWhatTheBasketHid) {
  MakeScreens(6);
  engine::SceneObject& body = Catchable("Odd", Vec3(0, 1, -7), nullptr, true);
  engine::SceneObject& unlit = h.Make("Unlit", &body);
  sea_testing::AddMesh(unlit);
  sea_testing::SetMeshShown(unlit, false);
  engine::ParticleSystem& idle = h.Make("Idle", &body).AddComponent<engine::ParticleSystem>();
  idle.playOnAwake = true;
  engine::ParticleSystem& started = h.Make("Started", &body).AddComponent<engine::ParticleSystem>();
  started.playOnAwake = false;
  Diamond& gem = body.AddComponent<Diamond>();
  body.SetActive(true);
  idle.Stop();
  started.Play();
  HitAndCollect(gem);
  ASSERT_TRUE(UntilInBasket(gem));
  EXPECT_FALSE(idle.Enabled());
  EXPECT_FALSE(sea_testing::RendererShown(body));
  basket->ReleaseItemsFromBasket();
  EXPECT_TRUE(sea_testing::RendererShown(body));
  EXPECT_FALSE(sea_testing::MeshShown(unlit)) << "off by design, off at the payout";
  EXPECT_TRUE(idle.Enabled());
  EXPECT_FALSE(idle.IsPlaying()) << "it was not playing when it arrived";
  EXPECT_TRUE(started.IsPlaying()) << "started by the game, not on awake, and playing when it arrived";
}

TEST_F(BasketTest, AnItemWithoutARendererIsLoggedOnceAndSkipped) {
  MakeScreens(6);
  engine::SceneObject& bare = h.Make("Bare", nullptr, Vec3(0, 1, -6));
  bare.SetTag("ShootAble");
  Diamond& odd = bare.AddComponent<Diamond>();
  HitAndCollect(odd);
  // Cleared after the catch, so the count below covers the arrival and the payout together: both
  // need the renderer, yet only one line may appear.
  engine::ClearLog();
  ASSERT_TRUE(UntilInBasket(odd));
  std::vector<Diamond*> gems = CatchGems(1);
  basket->ReleaseItemsFromBasket();
  h.Step(30);
  // Two items at 10 each, so the one without a renderer still counts toward the sum.
  EXPECT_EQ(CollectedMoneyLabel(), "20") << "the payout went past it";
  EXPECT_TRUE(sea_testing::RendererShown(gems[0]->Owner()));
  int lines = 0;
  for (const std::string& line : engine::RecentLogLines()) lines += line.find("Bare has no MeshRenderer") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

struct HapticCase {
  const char* name;
  bool on;
  size_t pulses;
};
void PrintTo(const HapticCase& c, std::ostream* os) { *os << c.name; }

class BasketHaptics : public BasketTest, public ::testing::WithParamInterface<HapticCase> {};

TEST_P(BasketHaptics, AnArrivalPulsesOnlyWithTheToggleOn) {
  MakeScreens(6);
  SetHaptics(GetParam().on);
  engine::Haptics::Get().ClearRecord();
  const size_t sounds = Plays("sounds/item_collected.synth.json");
  CatchGems(1);
  EXPECT_EQ(engine::Haptics::Get().Pulses().size(), GetParam().pulses);
  EXPECT_EQ(Plays("sounds/item_collected.synth.json"), sounds + 1) << "the sound plays either way";
  EXPECT_EQ(basket->Anim()->CurrentStateName(), "Collected") << "and so does the animation";
}

INSTANTIATE_TEST_SUITE_P(Cases, BasketHaptics, ::testing::Values(HapticCase{"On", true, 1}, HapticCase{"Off", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BasketTest, ALevelChangeDuringThePayoutEndsItAfterOneMoreLabel) {
  MakeScreens(6);
  CatchGems(3);
  basket->ReleaseItemsFromBasket();
  // Two frames in, only the first item is out; the second is due at about frame 9.
  h.Step(2);
  diver->PlayerResetFunction();
  // Frame 14 lies past the first wait, so the step already under way has still set its label after
  // the reset.
  h.Step(12);
  EXPECT_EQ(CollectedMoneyLabel(), "10");
  // Frame 54 lies well past frame 27, where an unbroken payout would have shown "30".
  h.Step(40);
  EXPECT_EQ(CollectedMoneyLabel(), "10") << "the new list is empty: the payout ended";
}

TEST_F(BasketTest, AFloatingTextRisesAndSwitchesItselfOffNearTheTop) {
  MakeScreens(1);
  ParticleManager::instance->PlayFloatingMoneyText(10);
  engine::SceneObject& text = *moneyTextPool[0];
  ASSERT_TRUE(text.ActiveSelf());
  EXPECT_EQ(sea_testing::MoneyTextOf(text), "+10");
  EXPECT_EQ(FloatingText::targetPos, Vec3(0, 150, 0));
  int frames = 0;
  // The limit of 120 frames keeps the loop from running forever if the text never switches off.
  while (text.ActiveSelf() && frames < 120) {
    h.Step();
    ++frames;
  }
  // The time fits a gap that shrinks as e^(-5t): after 0.68 s a thirtieth of it is left, which is
  // 5 of the 150 units.
  EXPECT_NEAR(frames / 60.0f, 0.68f, 0.05f) << "ln(30) / 5 seconds";
  ParticleManager::instance->PlayFloatingMoneyText(30);
  EXPECT_TRUE(text.ActiveSelf()) << "back in the pool";
  EXPECT_EQ(sea_testing::MoneyTextOf(text), "+30");
  EXPECT_EQ(text.GetTransform().LocalPosition(), Vec3(0)) << "it starts again from its parent's origin";
}

}  // namespace
