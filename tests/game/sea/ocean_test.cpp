// The sea surface: the fade a zone asks for (in or out, one at a time, freed by a level start) and the
// surface sliding along with the diver.

#include "game/sea/ocean_disabler.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/render/sprite_renderer.h"
#include "game/sea/ocean_follower.h"
#include "tests/game/diver/diver_fixture.h"

using engine::Vec3;

namespace {

class OceanTest : public ::testing::Test, public level_testing::DiverFixture {
 protected:
  // The surface sprite, at the given opacity, on the fader that the game manager found on the
  // main camera.
  OceanTest() : fader(*gm->oceanDisabler) {
    surface = &h.Make("Water Surface", nullptr, Vec3(0, 0, 40));
    sprite = &surface->AddComponent<engine::SpriteRenderer>();
    sprite->color = engine::Color(0.2f, 0.6f, 0.85f, 1.0f);
    fader.oceanSprite = sprite;
  }
  void SetOpacity(float a) { sprite->color.a = a; }
  float Opacity() const { return sprite->color.a; }
  // The opacity over the next frames, one value a frame.
  std::vector<float> Frames(int count) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i) {
      h.Step();
      values.push_back(Opacity());
    }
    return values;
  }
  void ExpectColourKept() const {
    EXPECT_FLOAT_EQ(sprite->color.r, 0.2f);
    EXPECT_FLOAT_EQ(sprite->color.g, 0.6f);
    EXPECT_FLOAT_EQ(sprite->color.b, 0.85f);
  }

  OceanDisabler& fader;
  engine::SceneObject* surface = nullptr;
  engine::SpriteRenderer* sprite = nullptr;
};

// Mend: a zone's showOcean decides the way of the fade (show and hide swapped went unnoticed).
struct ZoneFade {
  const char* name;
  bool showOcean;
  float from;
  float to;
  friend void PrintTo(const ZoneFade& c, std::ostream* os) { *os << c.name; }
};
class OceanZoneFade : public OceanTest, public ::testing::WithParamInterface<ZoneFade> {};

TEST_P(OceanZoneFade, AZoneFadesTheSurfaceTheWayItSays) {
  SetOpacity(GetParam().from);
  MoveModifier& zone = MakeZone("Dive", Vec3(0, 1, -8));
  zone.changeOcean = true;
  zone.showOcean = GetParam().showOcean;
  zone.oceanLerpTime = 0.5f;
  SetPath({Vec3(0, 1, -6)});
  gm->OnLevelStart.Raise();
  float last = Opacity();
  bool steady = true;  // every frame a step toward the end, never back
  for (int i = 0; i < 120; ++i) {
    h.Step();
    const float now = Opacity();
    if (GetParam().to > GetParam().from ? now < last : now > last) steady = false;
    last = now;
  }
  ASSERT_TRUE(zone.IsTriggered());
  EXPECT_TRUE(steady);
  EXPECT_EQ(Opacity(), GetParam().to);
  ExpectColourKept();
  EXPECT_FALSE(fader.isTriggered) << "the fade is over and the next request is free";
}

INSTANTIATE_TEST_SUITE_P(Ways, OceanZoneFade,
                         ::testing::Values(ZoneFade{"HideAShownSurface", false, 1.0f, 0.0f},
                                           ZoneFade{"ShowAHiddenSurface", true, 0.0f, 1.0f},
                                           ZoneFade{"HideAHalfFadedSurface", false, 0.4f, 0.0f},
                                           ZoneFade{"ShowAHalfFadedSurface", true, 0.4f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OceanTest, AFadeOutRunsLinearlyAndIgnoresRequestsUntilItEnds) {
  fader.StartOceanHandler(false, 2.0f);
  const std::vector<float> first = Frames(1);
  EXPECT_NEAR(first[0], 1.0f, 0.02f) << "it starts from the opacity of the moment";
  Frames(29);
  fader.StartOceanHandler(true, 0.1f);  // half a second in: ignored
  Frames(30);
  EXPECT_NEAR(Opacity(), 0.5f, 0.02f) << "half way after half the time";
  Frames(61);
  EXPECT_EQ(Opacity(), 0.0f) << "the exact end after the duration";
  EXPECT_FALSE(fader.isTriggered);
  ExpectColourKept();
  fader.StartOceanHandler(true, 0.5f);
  Frames(40);
  EXPECT_EQ(Opacity(), 1.0f) << "a request after the end is honoured";
}

TEST_F(OceanTest, ShowingAShownSurfaceKeepsItAndStillTakesTheWholeTime) {
  fader.StartOceanHandler(true, 1.0f);
  const std::vector<float> during = Frames(30);
  for (float a : during) EXPECT_EQ(a, 1.0f);
  fader.StartOceanHandler(false, 0.1f);  // the first fade still runs
  Frames(20);
  EXPECT_EQ(Opacity(), 1.0f);
  Frames(20);
  ASSERT_FALSE(fader.isTriggered);
  fader.StartOceanHandler(false, 0.1f);
  Frames(20);
  EXPECT_EQ(Opacity(), 0.0f);
}

TEST_F(OceanTest, ALevelStartFreesTheFaderForTheNextRequest) {
  fader.StartOceanHandler(false, 10.0f);
  Frames(60);
  const float left = Opacity();
  ASSERT_GT(left, 0.0f);
  ASSERT_LT(left, 1.0f);
  SetPath({Position()});
  gm->OnLevelStart.Raise();
  fader.StartOceanHandler(true, 0.5f);
  Frames(40);
  EXPECT_EQ(Opacity(), 1.0f) << "shown again from where the unfinished fade left it";
}

TEST_F(OceanTest, TheSurfaceSlidesAlongWithTheDiver) {
  surface->AddComponent<OceanFollower>();
  SetPath({Vec3(0, 1, 20)});
  gm->OnLevelStart.Raise();
  for (int i = 0; i < 90; ++i) {
    h.Step();
    const Vec3 at = surface->GetTransform().Position();
    ASSERT_EQ(at, Vec3(0, 0, Position().z)) << "frame " << i;
  }
  EXPECT_GT(Position().z, -10.0f) << "the diver moved";
}

}  // namespace
