#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"
#include "tests/support/harness.h"

using engine::TweenHandle;
using engine::TweenInt;
using engine::Vec3;

namespace {

// A counter shown on a label, as the money display does it.
struct Counter {
  int value = 0;
  // The value seen at each OnUpdate, in order, so its size is also the number of frames in which
  // the tween ran.
  std::vector<int> updates;
  int completions = 0;

  // The callbacks hold this, so the Counter must stay where it is for as long as its tween can
  // still tick. OnUpdate records the value member and not an argument, which works because the
  // setter has run by then.
  TweenHandle Tween(int to, float seconds) {
    return TweenInt([this] { return value; }, [this](int v) { value = v; }, to, seconds)
        .OnUpdate([this] { updates.push_back(value); })
        .OnComplete([this] { ++completions; });
  }
};

}  // namespace

TEST(ValueTween, LastUpdateWritesTheTargetAndCompletionFiresOnce) {
  testing_support::Harness h;
  Counter c;
  c.value = 100;
  TweenHandle t = c.Tween(250, 0.8f);
  EXPECT_EQ(c.value, 100) << "nothing moves before the first tick";
  EXPECT_TRUE(t.IsActive());

  // Half of the 0.8 s takes the value half of the way from 100 to 250, so 100 + 75 = 175.
  h.Step(24);  // 0.4 s: halfway, with linear easing
  EXPECT_EQ(c.value, 175);
  EXPECT_EQ(c.completions, 0);
  h.Step(24);
  EXPECT_EQ(c.value, 250);
  EXPECT_EQ(c.updates.back(), 250);
  EXPECT_EQ(c.completions, 1);
  EXPECT_FALSE(t.IsActive());
  // Frames after the end must add neither a completion nor an update, which is why the count below
  // is 48 and not 58.
  h.Step(10);
  EXPECT_EQ(c.completions, 1);
  EXPECT_EQ(c.updates.size(), 48u) << "one update per frame while running";
  // Whole numbers only, never backwards, never past the target.
  for (size_t i = 1; i < c.updates.size(); ++i) EXPECT_LE(c.updates[i - 1], c.updates[i]);
}

TEST(ValueTween, CountsAcrossTheWholeRangeOfIntWithoutOverflowing) {
  // The far ends of the range: a span wider than int itself, and a target at its largest value.
  struct Case {
    int from, to;
  };
  for (const Case& k : {Case{-5, std::numeric_limits<int>::max()}, Case{std::numeric_limits<int>::max() - 630, std::numeric_limits<int>::max()},
                        Case{std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}}) {
    SCOPED_TRACE(std::to_string(k.from) + " to " + std::to_string(k.to));
    testing_support::Harness h;
    Counter c;
    c.value = k.from;
    c.Tween(k.to, 0.5f);
    h.Step(30);
    ASSERT_EQ(c.completions, 1);
    EXPECT_EQ(c.value, k.to);
    const bool up = k.to > k.from;
    for (size_t i = 1; i < c.updates.size(); ++i) {
      EXPECT_TRUE(up ? c.updates[i - 1] <= c.updates[i] : c.updates[i - 1] >= c.updates[i]) << "frame " << i;
    }
    EXPECT_TRUE(up ? c.updates.front() > k.from : c.updates.front() < k.from) << "it moves from the first frame on";
  }
}

TEST(ValueTween, DurationsAreScaledGameTime) {
  struct Case {
    float timeScale;
    int framesToFinish;
  };
  // Half a second is 30 frames at normal speed; at scale 0.5 each frame counts for half, giving
  // 60, and at scale 2 for double, giving 15.
  for (const Case& k : {Case{1.0f, 30}, Case{0.5f, 60}, Case{2.0f, 15}}) {
    SCOPED_TRACE(k.timeScale);
    testing_support::Harness h;
    engine::Time::SetTimeScale(k.timeScale);
    Counter c;
    c.Tween(10, 0.5f);
    // Stopping one frame short pins the end to an exact frame: a tween that finished early would
    // fail here, a late one after the next Step.
    h.Step(k.framesToFinish - 1);
    EXPECT_EQ(c.completions, 0);
    h.Step();
    EXPECT_EQ(c.completions, 1);
    EXPECT_EQ(c.value, 10);
  }
}

// With no duration there is no progress to divide by, yet the tween still goes through one normal
// tick: one write, one update, one completion.
TEST(ValueTween, ZeroDurationEndsAtTheFirstTickOnTheTarget) {
  testing_support::Harness h;
  Counter c;
  c.Tween(-7, 0.0f);
  h.Step();
  EXPECT_EQ(c.value, -7);
  EXPECT_EQ(c.updates, (std::vector<int>{-7}));
  EXPECT_EQ(c.completions, 1);
  // Bad arguments are refused when the tween is made, not at a later tick: a duration that is not
  // a number, then a missing getter.
  EXPECT_THROW(c.Tween(1, std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
  EXPECT_THROW(TweenInt(nullptr, [](int) {}, 1, 1.0f), std::invalid_argument);
}

TEST(ValueTween, KilledTweenStopsWhereItIsWithoutCompleting) {
  testing_support::Harness h;
  Counter c;
  TweenHandle t = c.Tween(600, 1.0f);
  // 30 of the 60 frames, so the value is strictly between its ends when it is killed.
  h.Step(30);
  t.Kill();
  const int at = c.value;
  EXPECT_GT(at, 0);
  EXPECT_LT(at, 600);
  h.Step(60);
  EXPECT_EQ(c.value, at);
  EXPECT_EQ(c.completions, 0);
  EXPECT_FALSE(t.IsActive());
  t.Kill();  // a stale handle is harmless
  EXPECT_FALSE(TweenHandle().IsActive());
}

TEST(ValueTween, EndsQuietlyWhenItsOwnerIsDestroyed) {
  testing_support::Harness h;
  engine::SceneObject& label = h.Make("label");
  Counter c;
  TweenHandle t = c.Tween(100, 1.0f).SetOwner(&label);
  h.Step(10);
  h.Scene().Destroy(label);
  h.Step();  // destroyed at the end of this frame; this frame still writes
  // Taken after the frame in which the owner went away, since that frame still adds an update;
  // from here on the count must not grow.
  const size_t updates = c.updates.size();
  h.Step(60);
  EXPECT_EQ(c.updates.size(), updates);
  EXPECT_EQ(c.completions, 0);
  EXPECT_FALSE(t.IsActive());
}

TEST(ValueTween, TwoTweensOnOneValueBothWriteAndTheLaterEndsLast) {
  // The money label: a second write starts its own tween from the money before it.
  testing_support::Harness h;
  int label = 0;
  int money = 0;
  // Each call tweens its own shared int and copies it to the label, so two running tweens never
  // read each other's progress. The callbacks own that int, which keeps it alive after write has
  // returned.
  auto write = [&](int v) {
    const int old = money;
    money = v;
    auto shown = std::make_shared<int>(old);
    TweenInt([shown] { return *shown; }, [shown](int x) { *shown = x; }, v, 0.8f).OnUpdate([&label, shown] {
      label = *shown;
    });
  };
  write(100);
  h.Step(12);
  // Starts from 100, the money already booked, although the first tween has run only 12 of its 48
  // frames. The first ends at frame 48 and this one at frame 60, so the last value written to the
  // label is 300.
  write(300);
  h.Step(48);
  EXPECT_EQ(label, 300);
  EXPECT_EQ(engine::TweenSystem::Get().ActiveCount(), 0u);
}

TEST(ValueTween, ThrowingCallbackIsLoggedAndEndsOnlyItsTween) {
  testing_support::Harness h;
  // Would last 60 frames if it did not throw, so the empty system after 10 frames shows that the
  // exception ended it.
  TweenInt([] { return 0; }, [](int) {}, 5, 1.0f).OnUpdate([] { throw std::runtime_error("label gone"); });
  Counter c;
  // Needs 6 frames and shares the system with the throwing tween; completing shows that the
  // exception did not stop the others from ticking.
  c.Tween(5, 0.1f);
  h.Step(10);
  EXPECT_TRUE(engine::LogContains("label gone"));
  EXPECT_EQ(c.completions, 1);
  EXPECT_EQ(engine::TweenSystem::Get().ActiveCount(), 0u);
}

TEST(ValueTween, TweenStartedInACompletionMovesFromTheNextFrame) {
  testing_support::Harness h;
  Counter first, second;
  // The second tween has no duration, so it would reach 10 within the same frame if tweens added
  // during a tick were ticked at once.
  first.Tween(1, 0.0f).OnComplete([&] { second.Tween(10, 0.0f); });
  h.Step();
  EXPECT_EQ(first.value, 1);
  EXPECT_EQ(second.value, 0);
  h.Step();
  EXPECT_EQ(second.value, 10);
}

TEST(JumpTween, EndsOnItsEndPointAfterHopsOfTheGivenHeight) {
  testing_support::Harness h;
  engine::SceneObject& item = h.Make("item", nullptr, Vec3(1, 2, 3));
  int completions = 0;
  const Vec3 end(1, 5, 3);
  engine::Jump(item.GetTransform(), end, 7.0f, 1, 1.0f).OnComplete([&] { ++completions; });

  h.Step(30);
  // At the middle of the hop: the straight line is at 3.5, the hop adds 7.
  EXPECT_NEAR(item.GetTransform().Position().y, 3.5f + 7.0f, 1e-3f);
  EXPECT_NEAR(item.GetTransform().Position().x, 1.0f, 1e-5f);
  // Frame 59 of 60: the item is still coming down from above its end point, and completion has not
  // fired.
  h.Step(29);
  EXPECT_EQ(completions, 0);
  EXPECT_GT(item.GetTransform().Position().y, end.y);
  h.Step();
  // Compared exactly, not nearly: the last frame has to put down the end point itself, with no
  // rounding left over from the hop.
  EXPECT_EQ(item.GetTransform().Position(), end);
  EXPECT_EQ(completions, 1);
  h.Step(5);
  EXPECT_EQ(completions, 1);
}

TEST(JumpTween, SeveralHopsTouchTheLineBetweenThemAndWorkInWorldSpace) {
  testing_support::Harness h;
  engine::SceneObject& parent = h.Make("parent", nullptr, Vec3(10, 0, 0));
  // The parent's offset and scale tell world space from local space: the end point (10, 0, 12)
  // taken as a local position would land at (30, 0, 24) in the world.
  parent.GetTransform().SetLocalScale(Vec3(2.0f));
  engine::SceneObject& item = h.Make("item", &parent);
  engine::Jump(item.GetTransform(), Vec3(10, 0, 12), 1.0f, 2, 1.0f);
  h.Step(30);  // halfway: between the two hops, back on the line
  EXPECT_NEAR(item.GetTransform().Position().y, 0.0f, 0.02f);
  EXPECT_NEAR(item.GetTransform().Position().z, 6.0f, 0.01f);
  h.Step(15);  // top of the second hop
  EXPECT_NEAR(item.GetTransform().Position().y, 1.0f, 0.02f);
  h.Step(15);
  EXPECT_EQ(item.GetTransform().Position(), Vec3(10, 0, 12));
  // Zero hops are refused with an exception.
  EXPECT_THROW(engine::Jump(item.GetTransform(), Vec3(0.0f), 1.0f, 0, 1.0f), std::invalid_argument);
}

TEST(JumpTween, EndsQuietlyWhenItsTransformIsDestroyed) {
  testing_support::Harness h;
  engine::SceneObject& item = h.Make("item");
  int completions = 0;
  // No owner is set here, so the jump itself has to notice that its transform is gone. It would
  // have completed at frame 30, well within the frames stepped below.
  TweenHandle t = engine::Jump(item.GetTransform(), Vec3(0, 0, 5), 2.0f, 1, 0.5f).OnComplete([&] { ++completions; });
  h.Step(5);
  h.Scene().Destroy(item);
  h.Step(60);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(t.IsActive());
}
