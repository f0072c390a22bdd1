// The haze over what lies under the sea surface seen from above it: nothing above the surface or
// from under water, more the deeper a thing lies and the longer the slant of the view through the
// water, and all of the water's colour once the way is long enough.

#include <gtest/gtest.h>

#include "engine/render/render_settings.h"

namespace {

using engine::Environment;
using engine::Vec3;
using engine::WaterHaze;

Environment Sea() {
  Environment e;
  e.waterLevel = 1.0f;
  e.underwaterFogStart = 4.0f;
  e.underwaterFogEnd = 40.0f;
  return e;
}

struct Unhazed {
  const char* what;
  Vec3 eye, point;
};

TEST(WaterHaze, LeavesWhatTheUnderwaterFogOrNoWaterCovers) {
  const Environment e = Sea();
  const Unhazed cases[] = {
      {"a point above the surface", {0, 6, 0}, {0, 3, 8}},
      {"a point on the surface", {0, 6, 0}, {0, 1, 8}},
      {"a point above the eye", {0, 6, 0}, {0, 9, 8}},
      {"an eye under water", {0, 0.5f, 0}, {0, -4, 8}},
  };
  for (const Unhazed& c : cases) EXPECT_EQ(WaterHaze(e, c.eye, c.point), 0.0f) << c.what;
}

TEST(WaterHaze, GrowsWithDepthAndTheSlantOfTheView) {
  const Environment e = Sea();
  const Vec3 eye(0, 6, 0);
  const float shallow = WaterHaze(e, eye, {0, 0, 6});
  const float deeper = WaterHaze(e, eye, {0, -2, 6});
  const float slanted = WaterHaze(e, eye, {0, 0, 20});
  EXPECT_GT(shallow, 0.0f);
  EXPECT_LT(shallow, 0.5f) << "a thing a unit deep still shows";
  EXPECT_GT(deeper, shallow);
  EXPECT_GT(slanted, shallow) << "the same depth further off is seen through more water";
  EXPECT_EQ(WaterHaze(e, eye, {0, -30, 10}), 1.0f) << "deep down it is all the water's colour";
}

// Straight down the view's way through the water is the depth itself, so the haze grows with depth
// alone: twice the depth, twice the haze, whatever the eye's height.
TEST(WaterHaze, LooksStraightDownThroughTheDepthAlone) {
  const Environment e = Sea();
  for (const float height : {2.0f, 10.0f}) {
    const float one = WaterHaze(e, {3, height, 3}, {3, 0, 3});
    const float two = WaterHaze(e, {3, height, 3}, {3, -1, 3});
    EXPECT_NEAR(two, 2.0f * one, 1e-5f) << "eye at " << height;
    EXPECT_NEAR(one, WaterHaze(e, {3, 2.0f, 3}, {3, 0, 3}), 1e-5f) << "eye at " << height;
  }
}

TEST(WaterHaze, ClearerWaterHazesLess) {
  Environment clear = Sea();
  clear.underwaterFogEnd *= 2.0f;
  const Vec3 eye(0, 6, 0), point(0, -1, 8);
  EXPECT_LT(WaterHaze(clear, eye, point), WaterHaze(Sea(), eye, point));
}

}  // namespace
