// The screen-space helpers: FPSCounter's readings, UIFollower's flight and ParticleFollower's pull,
// the scale and rotate motors.

#include <ostream>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/operation_binding.h"
#include "engine/data/registry.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/fps_counter.h"
#include "game/ui/particle_follower.h"
#include "game/ui/ui_follower.h"
#include "game/ui/ui_motors.h"
#include "tests/support/expect_vec.h"
#include "tests/support/harness.h"

// What a scene binds to a follower's callback, counting its calls.
class ArrivalProbe : public engine::Component {
 public:
  int arrivals = 0;
  void Arrived() { ++arrivals; }
};

KELTRONA_REGISTER_COMPONENT(ArrivalProbe, 0) { type.Operation("Arrived", &ArrivalProbe::Arrived); }

namespace {

using engine::Vec2;
using engine::Vec3;

// A canvas with widgets as its children. The canvas rect is fetched and not added, as it comes
// with the Canvas component, so Canvas has to be added first. The raw pointers refer to objects
// made through the harness and are not owned here.
struct CanvasRig {
  CanvasRig() {
    canvasObject = &h.Make("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    canvasRect = canvasObject->GetComponent<engine::RectTransform>();
  }
  engine::SceneObject& Widget(const std::string& name, Vec2 at) {
    engine::SceneObject& o = h.Make(name, canvasObject);
    o.AddComponent<engine::RectTransform>().SetAnchoredPosition(at);
    return o;
  }
  testing_support::Harness h;
  engine::SceneObject* canvasObject;
  engine::RectTransform* canvasRect;
};

// 40 frames are 0.67 s, enough for one renewal at the half-second refresh.
TEST(FPSCounter, ShowsSixtyAtSixtyFramesASecondRenewedEveryHalfSecond) {
  CanvasRig r;
  engine::SceneObject& o = r.Widget("Fps", Vec2(0));
  auto& text = o.AddComponent<engine::Text>();
  auto& fps = o.AddComponent<FPSCounter>();
  fps.refresh = 0.5f;
  fps.m_Text = text;
  r.h.Step(40);
  EXPECT_EQ(text.GetText(), "60 FPS");
  EXPECT_EQ(fps.avgFramerate, 60.0f);
  // At 30 frames a second the reading follows within half a second (and the smoothing).
  r.h.Step(90, 1.0f / 30.0f);
  EXPECT_EQ(text.GetText(), "30 FPS");
}

// One divided by a frame time of 0 would be infinite, so the reading set beforehand, 42, has to
// stay while the text is still written through the display format.
TEST(FPSCounter, AFrameTimeOfZeroKeepsTheLastReading) {
  CanvasRig r;
  engine::SceneObject& o = r.Widget("Fps", Vec2(0));
  auto& text = o.AddComponent<engine::Text>();
  auto& fps = o.AddComponent<FPSCounter>();
  fps.refresh = 0.0f;  // a reading every frame
  fps.m_Text = text;
  fps.display = "fps: {0}!";
  fps.avgFramerate = 42.0f;
  // Paused from the first frame: the smoothed frame time is exactly 0.
  engine::Time::SetTimeScale(0.0f);
  r.h.Step(3);
  EXPECT_EQ(engine::Time::SmoothDeltaTime(), 0.0f);
  EXPECT_EQ(fps.avgFramerate, 42.0f);
  EXPECT_EQ(text.GetText(), "fps: 42!");
  // The time scale is global, so it is put back for the tests that follow, and the reading must
  // recover once time runs again.
  engine::Time::SetTimeScale(1.0f);
  r.h.Step(60);
  EXPECT_EQ(text.GetText(), "fps: 60!");
}

TEST(UIFollower, FliesToItsTargetSlowingDownThenHidesItself) {
  CanvasRig r;
  engine::SceneObject& target = r.Widget("Target", Vec2(300, 600));
  engine::SceneObject& flyer = r.Widget("Coin", Vec2(-300, -600));
  auto& follower = flyer.AddComponent<Keltrona::UIFollower>();
  follower.Target = target.GetComponent<engine::RectTransform>();
  follower.mainCanvas = *r.canvasRect;
  // So large that the first step passes whatever its length.
  float previousStep = 1e9f;
  Vec3 previous = flyer.GetTransform().LocalPosition();
  int frames = 0;
  // The cap of 600 frames ends the loop if the flyer never hides itself; the check after it turns
  // that into a failure.
  while (flyer.ActiveSelf() && frames < 600) {
    r.h.Step();
    ++frames;
    const Vec3 now = flyer.GetTransform().LocalPosition();
    const float step = glm::distance(now, previous);
    // The first two frames are left out of the comparison, and so is the frame in which the flyer
    // hides itself.
    if (frames > 2 && flyer.ActiveSelf()) {
      EXPECT_LE(step, previousStep + 1e-3f);
    }
    previousStep = step;
    previous = now;
  }
  EXPECT_FALSE(flyer.ActiveSelf());
  EXPECT_LT(frames, 600);
  EXPECT_LE(glm::distance(flyer.GetTransform().LocalPosition(), Vec3(300, 600, 0)), 15.0f);
}

// Where a follower starts: far off, or already within its arrival distance.
struct ArrivalCase {
  const char* name;
  Vec2 start;
};
void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name << " from " << c.start.x << ", " << c.start.y; }

class UIFollowerArrival : public testing::TestWithParam<ArrivalCase> {};

TEST_P(UIFollowerArrival, FiresItsCallbackOnceInTheFrameThatBeginsWithinReach) {
  CanvasRig r;
  engine::SceneObject& goal = r.Widget("Target", Vec2(300, 600));
  engine::SceneObject& flyer = r.Widget("Coin", GetParam().start);
  auto& probe = r.h.Make("Probe").AddComponent<ArrivalProbe>();
  auto& follower = flyer.AddComponent<Keltrona::UIFollower>();
  follower.Target = goal.GetComponent<engine::RectTransform>();
  follower.mainCanvas = *r.canvasRect;
  follower.Callback.emplace_back(probe, "Arrived");
  int frames = 0;
  while (flyer.ActiveSelf()) {
    ASSERT_LT(frames, 600) << "never arrived";
    const auto canvasPoint = [&](engine::SceneObject& o) { return Keltrona::CanvasPointOf(o.GetTransform().Position(), true, nullptr, *r.canvasRect); };
    const bool withinReach = glm::distance(canvasPoint(flyer), canvasPoint(goal)) <= Keltrona::UIFollower::kArrival;
    EXPECT_EQ(probe.arrivals, 0) << "frame " << frames;
    r.h.Step();
    ++frames;
    // The frame that began within reach is the one that arrives; any other leaves it flying.
    EXPECT_EQ(probe.arrivals, withinReach ? 1 : 0) << "frame " << frames;
    EXPECT_EQ(flyer.ActiveSelf(), !withinReach) << "frame " << frames;
  }
  r.h.Step(60);
  EXPECT_EQ(probe.arrivals, 1) << "once, not every frame after";
  // Shown again on its target, it arrives again: once more.
  flyer.SetActive(true);
  r.h.Step(60);
  EXPECT_EQ(probe.arrivals, 2);
}

INSTANTIATE_TEST_SUITE_P(Starts, UIFollowerArrival,
                         testing::Values(ArrivalCase{"FarOff", Vec2(-300, -600)}, ArrivalCase{"WithinReach", Vec2(305, 590)}),
                         [](const testing::TestParamInfo<ArrivalCase>& info) { return std::string(info.param.name); });

TEST(ParticleFollower, PullsOldParticlesToTheTargetAndStopsOnesOnIt) {
  CanvasRig r;
  engine::SceneObject& target = r.Widget("Target", Vec2(200, 0));
  engine::SceneObject& emitter = r.Widget("Sparks", Vec2(0));
  auto& ps = emitter.AddComponent<engine::ParticleSystem>();
  ps.canvasSpace = true;
  // Nothing may be emitted by itself, or the count of two and the indices below would no longer
  // fit the particles set by hand.
  ps.playOnAwake = false;
  auto& follower = emitter.AddComponent<Keltrona::ParticleFollower>();
  follower.Target = target.GetComponent<engine::RectTransform>();
  follower.mainCanvas = *r.canvasRect;
  r.h.Step();
  engine::Particle away, on;
  away.position = Vec3(0, 0, 0);
  away.startLifetime = 2.0f;
  away.remainingLifetime = 1.0f;  // one second old
  on = away;
  on.position = Vec3(200, 0, 0);
  const engine::Particle both[] = {away, on};
  ps.SetParticles(both);
  // Called directly instead of through a step, so the velocities are read before the particle
  // system can move or age the particles. Age is the start lifetime less the remaining one, 2 - 1
  // = 1 s, and the expected speed is 200 / 1.5, about 133.3. The second particle has no direction
  // to the target, where normalizing would give NaN.
  follower.OnFrame();
  std::vector<engine::Particle> after;
  ASSERT_EQ(ps.GetParticles(after), 2);
  // 1 s old, 200 away: 200 / 1.5 towards the target; the one on it stays still, with no NaN.
  testing_support::ExpectVec(after[0].velocity, Vec3(200.0f / 1.5f, 0, 0), 1e-3f);
  testing_support::ExpectVec(after[1].velocity, Vec3(0), 0.0f);
}

TEST(UIScaleMotor, GrowsFromNothingEachTimeItIsShown) {
  CanvasRig r;
  engine::SceneObject& o = r.Widget("Badge", Vec2(0));
  o.AddComponent<Keltrona::UI::UIScaleMotor>();
  EXPECT_EQ(o.GetTransform().LocalScale(), Vec3(0));
  r.h.Step(30);
  const float grown = o.GetTransform().LocalScale().x;
  EXPECT_GT(grown, 0.9f);
  EXPECT_LT(grown, 1.0f);
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_EQ(o.GetTransform().LocalScale(), Vec3(0));
}

// 90 degrees a second for 60 frames, which is one second, gives 90 degrees. The tolerance takes up
// the rounding of many small turns.
TEST(UIRotateMotor, TurnsAtItsRate) {
  CanvasRig r;
  engine::SceneObject& o = r.Widget("Shine", Vec2(0));
  o.AddComponent<Keltrona::UI::UIRotateMotor>().rotateVector = Vec3(0, 0, 90);
  r.h.Step(60);
  EXPECT_NEAR(o.GetTransform().LocalEulerAngles().z, 90.0f, 0.5f);
  EXPECT_EQ(Keltrona::UI::UIPositionModifier::GetWorldPosition(), Vec3(0));
}

}  // namespace
