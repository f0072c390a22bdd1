#include "game/utility/lerp_handler.h"

#include <functional>

#include <gtest/gtest.h>

#include "engine/core/time.h"

using Keltrona::Utility::LerpHandler;

namespace {

// Drives the game clock directly. Steps of 1/16 s are exact in binary, so the times below are exact.
class LerpHandlerTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.0625f;
  void SetUp() override { engine::Time::Reset(); }
  void TearDown() override { engine::Time::Reset(); }
  void AdvanceTo(double seconds) {
    while (engine::Time::Now() < seconds) engine::Time::BeginFrame(kStep);
    ASSERT_EQ(engine::Time::Now(), seconds);
  }
  void NextFrame() { engine::Time::BeginFrame(kStep); }

  LerpHandler handler;
  int calls = 0;
};

TEST_F(LerpHandlerTest, MovesLinearlyAndCallsBackOnTheFirstCallAfterTheEnd) {
  auto done = [this] { ++calls; };
  AdvanceTo(10.0);
  EXPECT_FLOAT_EQ(handler.SmoothLerp(0.0f, 10.0f, 2.0f, done), 0.0f);
  EXPECT_TRUE(handler.isInUse);
  AdvanceTo(11.0);
  EXPECT_FLOAT_EQ(handler.SmoothLerp(0.0f, 10.0f, 2.0f, done), 5.0f);
  AdvanceTo(12.0);
  EXPECT_FLOAT_EQ(handler.SmoothLerp(0.0f, 10.0f, 2.0f, done), 10.0f);
  EXPECT_EQ(calls, 0) << "the end time itself is not after the end";
  EXPECT_TRUE(handler.isInUse);

  NextFrame();
  EXPECT_FLOAT_EQ(handler.SmoothLerp(0.0f, 10.0f, 2.0f, done), 10.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(handler.isInUse);

  // Free again: the next call starts afresh from its own arguments.
  EXPECT_FLOAT_EQ(handler.SmoothLerp(0.0f, 10.0f, 2.0f, done), 0.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(handler.isInUse);
}

TEST_F(LerpHandlerTest, VectorKindInterpolatesComponentWise) {
  const engine::Vec3 from(0.0f, 2.0f, -4.0f), to(4.0f, 2.0f, 4.0f);
  AdvanceTo(1.0);
  EXPECT_EQ(handler.SmoothLerp(from, to, 1.0f), from);
  AdvanceTo(1.5);
  EXPECT_EQ(handler.SmoothLerp(from, to, 1.0f), engine::Vec3(2.0f, 2.0f, 0.0f));
  AdvanceTo(3.0);
  EXPECT_EQ(handler.SmoothLerp(from, to, 1.0f), to) << "past the end and without a callback it ends quietly";
  EXPECT_FALSE(handler.isInUse);
}

TEST_F(LerpHandlerTest, OneKindAtATime) {
  AdvanceTo(1.0);
  const engine::Vec3 start(1.0f), end(3.0f);
  handler.SmoothLerp(start, end, 1.0f);
  AdvanceTo(1.5);
  EXPECT_EQ(handler.SmoothLerp(start, end, 1.0f), engine::Vec3(2.0f));

  // A float call while the vector kind runs: the last float value (none yet), and nothing changes.
  EXPECT_FLOAT_EQ(handler.SmoothLerp(5.0f, 9.0f, 0.25f, [this] { ++calls; }), 0.0f);
  AdvanceTo(3.0);
  EXPECT_FLOAT_EQ(handler.SmoothLerp(5.0f, 9.0f, 0.25f, [this] { ++calls; }), 0.0f);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(handler.isInUse);

  // The vector kind still ends on its own schedule, and the float kind can start after it.
  EXPECT_EQ(handler.SmoothLerp(start, end, 1.0f, [this] { ++calls; }), end);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(handler.SmoothLerp(5.0f, 9.0f, 0.25f), 5.0f);
  NextFrame();
  EXPECT_FLOAT_EQ(handler.SmoothLerp(5.0f, 9.0f, 0.25f), 6.0f);
  // And now the vector kind waits, returning its last value.
  EXPECT_EQ(handler.SmoothLerp(engine::Vec3(0.0f), engine::Vec3(9.0f), 1.0f), end);
}

TEST_F(LerpHandlerTest, ACallbackThatStartsTheNextInterpolationRestartsAtOnce) {
  AdvanceTo(2.0);
  handler.SmoothLerp(0.0f, 1.0f, 1.0f);
  AdvanceTo(3.0625);
  float inner = -1.0f;
  const float finishing = handler.SmoothLerp(0.0f, 1.0f, 1.0f, [&] {
    ++calls;
    inner = handler.SmoothLerp(10.0f, 20.0f, 1.0f);
  });
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(inner, 10.0f);
  EXPECT_FLOAT_EQ(finishing, 0.0f) << "the finishing call computes from the new end time: t is 0 again";
  EXPECT_TRUE(handler.isInUse);
  AdvanceTo(3.5625);
  EXPECT_FLOAT_EQ(handler.SmoothLerp(10.0f, 20.0f, 1.0f), 15.0f);
}

TEST_F(LerpHandlerTest, AHandlerLeftRunningEndsOnItsNextCallHoweverLate) {
  AdvanceTo(1.0);
  handler.SmoothLerp(0.0f, 4.0f, 1.0f);
  AdvanceTo(60.0);
  EXPECT_FLOAT_EQ(handler.SmoothLerp(0.0f, 4.0f, 1.0f, [this] { ++calls; }), 4.0f);
  EXPECT_EQ(calls, 1);
}

TEST_F(LerpHandlerTest, ADurationOfZeroOrLessIsAtItsEndAtOnce) {
  auto done = [this] { ++calls; };
  AdvanceTo(1.0);
  // Zero: the end value at once (no division by the duration), the callback on the next frame.
  EXPECT_FLOAT_EQ(handler.SmoothLerp(2.0f, 8.0f, 0.0f, done), 8.0f);
  EXPECT_EQ(calls, 0);
  NextFrame();
  EXPECT_FLOAT_EQ(handler.SmoothLerp(2.0f, 8.0f, 0.0f, done), 8.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(handler.isInUse);

  // Negative: it ended before it began, so the very first call is already after the end.
  EXPECT_EQ(handler.SmoothLerp(engine::Vec3(0.0f), engine::Vec3(1.0f), -1.0f, done), engine::Vec3(1.0f));
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(handler.isInUse);
}

TEST_F(LerpHandlerTest, FollowsScaledTime) {
  engine::Time::SetTimeScale(0.5f);
  handler.SmoothLerp(0.0f, 1.0f, 1.0f);
  for (int i = 0; i < 8; ++i) NextFrame();  // 0.5 s of real time, 0.25 s of game time
  EXPECT_FLOAT_EQ(handler.SmoothLerp(0.0f, 1.0f, 1.0f), 0.25f);
}

// An empty std::function or a null function pointer is no callback: the lerp ends without a call.
TEST_F(LerpHandlerTest, AnEmptyCallbackIsSkippedAtTheEnd) {
  const std::function<void()> empty;
  void (*none)() = nullptr;
  std::function<void()> counting = [this] { ++calls; };
  AdvanceTo(1.0);
  EXPECT_FLOAT_EQ(handler.SmoothLerp(0.0f, 4.0f, 1.0f, empty), 0.0f);
  AdvanceTo(3.0);
  EXPECT_FLOAT_EQ(handler.SmoothLerp(0.0f, 4.0f, 1.0f, empty), 4.0f);  // ends here; must not throw
  EXPECT_FALSE(handler.isInUse);

  EXPECT_FLOAT_EQ(handler.SmoothLerp(engine::Vec3(0.0f), engine::Vec3(2.0f), 1.0f, none).x, 0.0f);
  AdvanceTo(5.0);
  EXPECT_FLOAT_EQ(handler.SmoothLerp(engine::Vec3(0.0f), engine::Vec3(2.0f), 1.0f, none).x, 2.0f);  // no call
  EXPECT_FALSE(handler.isInUse);

  // A std::function that holds a target is still called.
  handler.SmoothLerp(0.0f, 1.0f, 1.0f, counting);
  AdvanceTo(7.0);
  handler.SmoothLerp(0.0f, 1.0f, 1.0f, counting);
  EXPECT_EQ(calls, 1);
}

}  // namespace
