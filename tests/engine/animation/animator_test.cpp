/*
 * Steps an animator frame by frame and checks two results: which state its state machine is in,
 * and where the bones end up. A test builds a controller in code, hands a copy to the animator
 * through Share, sets parameters, steps the harness and then reads state names, triggers and the
 * arm's z angle. Parameters act on the state machine at the next step, so the order of set, step
 * and check matters. One step is a sixtieth of a second, which is how frame counts below turn into
 * clip times.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/animation/animation_system.h"
#include "engine/core/time.h"
#include "tests/engine/animation/animation_fixture.h"

using animation_test::HoldPositionClip;
using animation_test::Rig;
using animation_test::Share;
using animation_test::State;
using animation_test::To;
using animation_test::TurnClip;
using animation_test::ZAngle;
using engine::AnimatorCondition;
using engine::AnimatorController;
using engine::ConditionMode;
using engine::ParameterType;
using engine::Vec3;

namespace {

// Parameters b (bool), i (int), t (trigger), u (trigger); a base layer Idle (arm at 0) and Target (arm
// at 90).
AnimatorController TwoStates(std::vector<engine::AnimatorTransition> fromIdle) {
  AnimatorController c;
  // The order matters: conditions in the tests name a parameter by its index here, 0 for b, 1 for
  // i, 2 for t and 3 for u.
  c.parameters = {{"b", ParameterType::Bool, 0}, {"i", ParameterType::Int, 0}, {"t", ParameterType::Trigger, 0},
                  {"u", ParameterType::Trigger, 0}};
  engine::AnimatorLayer base;
  base.name = "Base";
  // Both clips hold one angle for their whole length, so the arm's angle shows which state poses
  // it, however long that state has played.
  base.states = {State("Idle", TurnClip("idle", "Arm", 0, 0)), State("Target", TurnClip("target", "Arm", 90, 90))};
  // Only Idle gets the transitions passed in. Target has no way out unless a test adds one to
  // states[1].
  base.states[0].transitions = std::move(fromIdle);
  c.layers.push_back(std::move(base));
  return c;
}

}  // namespace

// Each case first holds the condition false for three frames, then makes it true and expects the
// transition at the very next step.
TEST(Animator, TransitionsOnEachKindOfCondition) {
  using Set = std::function<void(engine::Animator&)>;
  struct Case {
    const char* name;
    // Parameter index, mode and threshold. The threshold matters to the integer modes; the bool
    // and trigger cases leave it at 0.
    AnimatorCondition condition;
    Set miss;  // leaves the condition false
    Set hit;   // makes it true
  };
  // The misses sit close to the hits: for "greater than 0" the value 0 misses and 1 hits. The
  // trigger case misses by setting u, which shows that another trigger does not fire the
  // transition.
  const Case cases[] = {
      {"bool is true", {0, ConditionMode::If, 0}, [](auto& a) { a.SetBool("b", false); }, [](auto& a) { a.SetBool("b", true); }},
      {"bool is false", {0, ConditionMode::IfNot, 0}, [](auto& a) { a.SetBool("b", true); }, [](auto& a) { a.SetBool("b", false); }},
      {"int equals", {1, ConditionMode::Equals, 2}, [](auto& a) { a.SetInteger("i", 1); }, [](auto& a) { a.SetInteger("i", 2); }},
      {"int not equal", {1, ConditionMode::NotEqual, 0}, [](auto& a) { a.SetInteger("i", 0); }, [](auto& a) { a.SetInteger("i", 3); }},
      {"int greater", {1, ConditionMode::Greater, 0}, [](auto& a) { a.SetInteger("i", 0); }, [](auto& a) { a.SetInteger("i", 1); }},
      {"int less", {1, ConditionMode::Less, 0}, [](auto& a) { a.SetInteger("i", 0); }, [](auto& a) { a.SetInteger("i", -1); }},
      {"trigger set", {2, ConditionMode::Trigger, 0}, [](auto& a) { a.SetTrigger("u"); }, [](auto& a) { a.SetTrigger("t"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh harness and rig for each case, so no parameter or state carries over from the one
    // before.
    testing_support::Harness h;
    Rig rig(h);
    rig.animator.controller = Share(TwoStates({To(1, {c.condition})}));
    c.miss(rig.animator);
    h.Step(3);
    EXPECT_TRUE(rig.animator.IsInState("Idle"));
    EXPECT_NEAR(ZAngle(rig.arm), 0.0f, 1e-3f);
    c.hit(rig.animator);
    h.Step();
    EXPECT_TRUE(rig.animator.IsInState("Target"));
    // The state is checked one frame after the hit and the pose one frame later, so the test does
    // not demand the new pose in the firing frame.
    h.Step();
    EXPECT_NEAR(ZAngle(rig.arm), 90.0f, 1e-3f);
  }
}

TEST(Animator, TriggersAreConsumedByTheTransitionTheyFireAndClearedByReset) {
  testing_support::Harness h;
  Rig rig(h);
  AnimatorController c = TwoStates({To(1, {{2, ConditionMode::Trigger, 0}})});
  // The way back tests the same trigger. If t stayed set after firing, with one transition a
  // frame, the five further frames below would swing between the states and end in Idle.
  c.layers[0].states[1].transitions = {To(0, {{2, ConditionMode::Trigger, 0}})};
  rig.animator.controller = Share(c);

  rig.animator.SetTrigger("t");
  h.Step();
  EXPECT_TRUE(rig.animator.IsInState("Target"));
  EXPECT_FALSE(rig.animator.IsTriggerSet("t"));
  h.Step(5);
  EXPECT_TRUE(rig.animator.IsInState("Target")) << "one trigger, one transition";

  // A trigger no transition tests stays set.
  rig.animator.SetTrigger("u");
  h.Step(3);
  EXPECT_TRUE(rig.animator.IsTriggerSet("u"));

  rig.animator.SetTrigger("t");
  // Set and reset before any step, so the state machine never sees t. Target would leave for Idle
  // if it did.
  rig.animator.ResetTrigger("t");
  h.Step(3);
  EXPECT_TRUE(rig.animator.IsInState("Target"));
}

TEST(Animator, AnyStateTransitionsComeFirstAndMayLeadBackToTheSameState) {
  testing_support::Harness h;
  Rig rig(h);
  // b takes Idle to Target, while the any-state transition added next leads to Idle on t.
  AnimatorController c = TwoStates({To(1, {{0, ConditionMode::If, 0}})});
  c.layers[0].anyStateTransitions = {To(0, {{2, ConditionMode::Trigger, 0}})};
  rig.animator.controller = Share(c);
  // b stays true through the first half, so Idle is left again one frame after the trigger leads
  // there. Finding the animator in Idle after a single step also shows that it does not chain two
  // transitions in one frame.
  rig.animator.SetBool("b", true);
  h.Step();
  ASSERT_TRUE(rig.animator.IsInState("Target"));

  // From Target, the trigger leads back to Idle, whatever else holds; then b takes it on again.
  rig.animator.SetTrigger("t");
  h.Step();
  EXPECT_TRUE(rig.animator.IsInState("Idle"));
  EXPECT_FALSE(rig.animator.IsTriggerSet("t"));
  h.Step();
  EXPECT_TRUE(rig.animator.IsInState("Target"));

  // Into the state it is in: allowed by default (the trigger is spent), refused when the transition
  // says so (the trigger waits).
  rig.animator.SetBool("b", false);
  // Share took its own copy of c, so this edit reaches the animator only when c is shared again.
  c.layers[0].anyStateTransitions = {To(1, {{2, ConditionMode::Trigger, 0}})};
  rig.animator.controller = Share(c);  // a new controller starts from its defaults, in Idle
  // The first trigger brings the animator from Idle to Target. The second, set while it is already
  // there, tests the transition into the same state.
  rig.animator.SetTrigger("t");
  h.Step();
  ASSERT_TRUE(rig.animator.IsInState("Target"));
  rig.animator.SetTrigger("t");
  h.Step();
  EXPECT_FALSE(rig.animator.IsTriggerSet("t"));

  c.layers[0].anyStateTransitions[0].canTransitionToSelf = false;
  rig.animator.controller = Share(c);
  rig.animator.SetTrigger("t");
  h.Step();
  ASSERT_TRUE(rig.animator.IsInState("Target"));
  rig.animator.SetTrigger("t");
  // Three frames, so the trigger is shown to wait and not merely to be spent a frame late.
  h.Step(3);
  EXPECT_TRUE(rig.animator.IsTriggerSet("t"));
}

TEST(Animator, ExitTimesWaitForTheStateToPlayThatFar) {
  testing_support::Harness h;
  Rig rig(h);
  AnimatorController c = TwoStates({});
  engine::AnimatorTransition afterClip;
  // No conditions: the exit time alone fires this transition.
  afterClip.to = 1;
  afterClip.hasExitTime = true;
  afterClip.exitTime = 1.0f;
  afterClip.duration = 0.0f;
  c.layers[0].states[0].transitions = {afterClip};
  rig.animator.controller = Share(c);
  h.Step(59);  // 59/60 of the one-second clip
  EXPECT_TRUE(rig.animator.IsInState("Idle"));
  // Frame 60 falls on the exit time itself, where rounding in the summed steps could decide. Frame
  // 61, at about 1.017, is clearly past it.
  h.Step(2);
  EXPECT_TRUE(rig.animator.IsInState("Target"));

  // On a looping state an exit time below 1 holds once per loop: b turns true at 0.7 of the first
  // loop, so the transition waits for 0.5 of the second.
  testing_support::Harness h2;
  Rig rig2(h2);
  AnimatorController looping = TwoStates({});
  // The clip has to loop here; without that the state would not pass 0.5 a second time.
  looping.layers[0].states[0].clip = TurnClip("idle", "Arm", 0, 0, 1.0f, /*loop=*/true);
  engine::AnimatorTransition midLoop = To(1, {{0, ConditionMode::If, 0}});
  midLoop.hasExitTime = true;
  midLoop.exitTime = 0.5f;
  looping.layers[0].states[0].transitions = {midLoop};
  rig2.animator.controller = Share(looping);
  // 42 frames is 0.7 of the first loop. The exit time passed at frame 30 while b was still false,
  // so that chance is gone.
  h2.Step(42);
  rig2.animator.SetBool("b", true);
  h2.Step(45);  // up to 1.45
  EXPECT_TRUE(rig2.animator.IsInState("Idle"));
  // Frame 91 is at about 1.517, just past 0.5 of the second loop.
  h2.Step(4);
  EXPECT_TRUE(rig2.animator.IsInState("Target"));
}

// The blend is measured from the frame in which the transition fires, and the animator counts as
// in transition until the whole duration has passed.
TEST(Animator, BlendsOverTheTransitionTime) {
  testing_support::Harness h;
  Rig rig(h);
  rig.animator.controller = Share(TwoStates({To(1, {{0, ConditionMode::If, 0}}, /*duration=*/0.5f)}));
  h.Step();
  rig.animator.SetBool("b", true);
  h.Step();  // fires, blend at 0
  EXPECT_TRUE(rig.animator.IsInTransition());
  EXPECT_EQ(rig.animator.NextStateName(), "Target");
  // Half of the blend puts the arm midway between 0 and 90. One frame of the blend is worth about
  // 3 degrees, so the tolerance of 1 is tight enough to notice a blend that is a frame off.
  h.Step(15);  // a quarter second into the half-second blend
  EXPECT_NEAR(ZAngle(rig.arm), 45.0f, 1.0f);
  h.Step(15);
  EXPECT_FALSE(rig.animator.IsInTransition());
  EXPECT_TRUE(rig.animator.IsInState("Target"));
  EXPECT_NEAR(ZAngle(rig.arm), 90.0f, 1e-3f);
}

TEST(Animator, UpperLayersOverrideTheBonesTheyKeyByTheirWeight) {
  testing_support::Harness h;
  Rig rig(h);
  AnimatorController c;
  engine::AnimatorLayer base, arms;
  base.name = "Base";
  base.states = {State("Idle", TurnClip("idle", "Arm", 0, 0))};
  // The base also places the hips; the arm layer keys only the arm.
  auto hips = HoldPositionClip("hips", "Hips", Vec3(0, 1, 0));
  // A copy of the idle clip gets the hips track, so one base state keys both bones.
  auto both = std::make_shared<engine::AnimationClip>(*base.states[0].clip);
  both->tracks.push_back(hips->tracks[0]);
  base.states[0].clip = engine::Asset<engine::AnimationClip>::Make("animation/both.clip.json", both);
  arms.name = "Arms";
  arms.defaultWeight = 0.0f;
  arms.states = {State("Aim", TurnClip("aim", "Arm", 80, 80))};
  c.layers = {base, arms};
  rig.animator.controller = Share(c);

  // Layer queries work as soon as the controller is assigned, before any step.
  EXPECT_EQ(rig.animator.LayerCount(), 2);
  EXPECT_EQ(rig.animator.GetLayerIndex("Arms"), 1);
  struct Case {
    float weight, armAngle;
  };
  // Weight 0.5 gives half of 80 degrees over the base's 0, so 40. Weight 7 acts like 1 and gives
  // 80, not 560.
  for (const Case& k : {Case{0.0f, 0.0f}, Case{0.5f, 40.0f}, Case{1.0f, 80.0f}, Case{7.0f, 80.0f}}) {
    rig.animator.SetLayerWeight(1, k.weight);
    h.Step();
    EXPECT_NEAR(ZAngle(rig.arm), k.armAngle, 0.05f) << k.weight;
    // The arm layer has no track for the hips, so even at full weight they keep the base layer's
    // position.
    EXPECT_EQ(rig.hips.GetTransform().LocalPosition(), Vec3(0, 1, 0)) << k.weight;
  }
  EXPECT_EQ(rig.animator.GetLayerWeight(1), 1.0f) << "clamped";
  // The layers are 0 and 1, so 2 is the first index out of range. A bad index throws, while a bad
  // weight is clamped.
  EXPECT_THROW(rig.animator.SetLayerWeight(2, 1.0f), std::invalid_argument);
}

TEST(Animator, PlayJumpsToAStateAtANormalisedTime) {
  testing_support::Harness h;
  Rig rig(h);
  AnimatorController c = TwoStates({});
  c.layers[0].states.push_back(State("Swing", TurnClip("swing", "Arm", 0, 100, 2.0f)));
  engine::AnimatorLayer upper;
  upper.name = "Upper";
  // Rest has no clip, so the upper layer poses nothing until Wave is played.
  upper.states = {State("Rest"), State("Wave", TurnClip("wave", "Hips", 0, 10))};
  c.layers.push_back(upper);
  rig.animator.controller = Share(c);
  h.Step();

  rig.animator.Play("Swing", 0, 0.5f);
  // Play changes the state and its time at once, without waiting for a step.
  EXPECT_TRUE(rig.animator.IsInState("Swing"));
  EXPECT_NEAR(rig.animator.NormalizedTime(), 0.5f, 1e-6f);
  h.Step();
  // The clip lasts two seconds, so one frame is 1/120 of it: the arm moves on from 50 by about
  // 0.83 degrees.
  EXPECT_NEAR(ZAngle(rig.arm), 50.0f + 100.0f / 120.0f, 0.05f);
  rig.animator.Play("Swing", 0, 1.0f);
  h.Step();
  EXPECT_NEAR(ZAngle(rig.arm), 100.0f, 0.05f) << "a clip that does not loop holds its end";

  // Layer -1: the first layer that has the state.
  rig.animator.Play("Wave");
  EXPECT_TRUE(rig.animator.IsInState("Wave", 1));
  EXPECT_THROW(rig.animator.Play("Fly"), std::invalid_argument);
  // Wave exists, but in layer 1. Naming a layer limits the search to that layer.
  EXPECT_THROW(rig.animator.Play("Wave", 0), std::invalid_argument);
}

TEST(Animator, DisabledAnimatorHoldsItsPoseAndState) {
  testing_support::Harness h;
  Rig rig(h);
  AnimatorController c = TwoStates({To(1, {{0, ConditionMode::If, 0}})});
  // Idle now moves the arm, so a pose that kept playing while disabled would show.
  c.layers[0].states[0].clip = TurnClip("swing", "Arm", 0, 60, 1.0f);
  rig.animator.controller = Share(c);
  h.Step(30);
  // Kept for exact comparison: a disabled animator must not touch the pose at all, not even by a
  // rounding error.
  const float angle = ZAngle(rig.arm);
  const float time = rig.animator.NormalizedTime();
  EXPECT_NEAR(angle, 30.0f, 1.0f);

  rig.animator.SetEnabled(false);
  rig.animator.SetBool("b", true);  // parameters can still be set
  h.Step(30);
  EXPECT_EQ(ZAngle(rig.arm), angle);
  EXPECT_EQ(rig.animator.NormalizedTime(), time);
  EXPECT_TRUE(rig.animator.IsInState("Idle"));
  // Disabling takes the animator out of the system's count, and it was the only one.
  EXPECT_EQ(engine::AnimationSystem::Get().AnimatorCount(), 0u);

  rig.animator.SetEnabled(true);
  // The bool set while disabled is still there and fires the transition in the first enabled
  // frame.
  h.Step();
  EXPECT_TRUE(rig.animator.IsInState("Target"));
}

TEST(Animator, RunsOnScaledTimeBetweenTheFrameAndLateFrameHooks) {
  // Writes the arm in the frame hook and reads it in the late-frame hook.
  class Probe final : public engine::Component {
   public:
    explicit Probe(engine::SceneObject& arm) : arm_(&arm) {}
    // The value 5 is a mark: if the late hook read it, the animator would have run before the
    // frame hook or not at all.
    void OnFrame() override { arm_->GetTransform().SetLocalEulerAngles(Vec3(0, 0, 5)); }
    void OnLateFrame() override { late = ZAngle(*arm_); }
    float late = 0.0f;

   private:
    engine::SceneObject* arm_;
  };
  testing_support::Harness h;
  Rig rig(h);
  AnimatorController c = TwoStates({});
  c.layers[0].states[0].clip = TurnClip("swing", "Arm", 0, 60, 1.0f, /*loop=*/true);
  rig.animator.controller = Share(c);
  auto& probe = rig.root.AddComponent<Probe>(rig.arm);
  engine::Time::SetTimeScale(0.5f);
  h.Step(30);  // half a second of real time, a quarter of game time
  EXPECT_NEAR(rig.animator.NormalizedTime(), 0.25f, 1e-4f);
  // A quarter of the 60 degree swing is 15.
  EXPECT_NEAR(probe.late, 15.0f, 0.05f) << "the pose, not the frame hook's write, is what the late hook sees";
}

TEST(Animator, BonesNotKeyedByTheStateGoBackToTheirRestPose) {
  testing_support::Harness h;
  Rig rig(h);
  // The rest pose is set before the first step and differs from both clip angles, 0 and 90, so it
  // cannot be mistaken for a pose left over from a clip.
  rig.arm.GetTransform().SetLocalEulerAngles(Vec3(0, 0, 12));
  AnimatorController c = TwoStates({To(1, {{0, ConditionMode::If, 0}})});
  c.layers[0].states[1].clip = HoldPositionClip("hips", "Hips", Vec3(0, 2, 0));
  rig.animator.controller = Share(c);
  h.Step();
  EXPECT_NEAR(ZAngle(rig.arm), 0.0f, 1e-3f);
  rig.animator.SetBool("b", true);
  h.Step(2);
  // Target keys only the hips. The arm returns to 12 and does not stay at the 0 that Idle last
  // gave it.
  EXPECT_NEAR(ZAngle(rig.arm), 12.0f, 1e-3f);
  EXPECT_EQ(rig.hips.GetTransform().LocalPosition(), Vec3(0, 2, 0));
}

TEST(Animator, RebindFindsNewBonesAndRestoresTheDefaults) {
  testing_support::Harness h;
  engine::SceneObject& root = h.Make("Shark");
  auto& animator = root.AddComponent<engine::Animator>();
  AnimatorController c = TwoStates({To(1, {{0, ConditionMode::If, 0}})});
  // A default other than 0, so the reset by Rebind can be told apart from plain clearing.
  c.parameters[1].defaultValue = 4;
  animator.controller = Share(c);
  animator.SetBool("b", true);
  animator.SetInteger("i", 9);
  h.Step();  // no bone yet: nothing is posed, the state machine still runs
  EXPECT_TRUE(animator.IsInState("Target"));

  // The arm sits two levels below the animator, while the clip names it just "Arm": bones are
  // found by name at any depth tried here.
  engine::SceneObject& arm = h.Make("Arm", &h.Make("Body", &root));
  animator.Rebind();
  EXPECT_TRUE(animator.IsInState("Idle"));
  EXPECT_FALSE(animator.GetBool("b"));
  EXPECT_EQ(animator.GetInteger("i"), 4);
  // Rebind put b back to false, so it has to be set again to reach Target and pose the new arm.
  animator.SetBool("b", true);
  h.Step(2);
  EXPECT_NEAR(ZAngle(arm), 90.0f, 1e-3f);
}

TEST(Animator, UnknownNamesAndMissingControllerAreErrorsNamingTheObject) {
  testing_support::Harness h;
  Rig rig(h);
  // Runs a call and returns the text of its error. The fallback text contains none of the
  // fragments searched for, so a call that does not throw fails the check. An exception of another
  // type passes through and fails the test.
  auto message = [&](auto call) {
    try {
      call();
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string("(no error)");
  };
  EXPECT_NE(message([&] { rig.animator.SetBool("b", true); }).find("/Diver"), std::string::npos);
  EXPECT_NE(message([&] { rig.animator.SetBool("b", true); }).find("no controller"), std::string::npos);
  h.Step();  // an animator without controller just waits

  rig.animator.controller = Share(TwoStates({}));
  const std::string unknown = message([&] { rig.animator.SetTrigger("Jumping"); });
  EXPECT_NE(unknown.find("\"Jumping\""), std::string::npos) << unknown;
  EXPECT_NE(unknown.find("animation/test.controller.json"), std::string::npos) << unknown;
  const std::string kind = message([&] { rig.animator.SetBool("t", true); });
  EXPECT_NE(kind.find("is a trigger, not a bool"), std::string::npos) << kind;
  // Getters check the type too: b is a bool, so reading it as an integer throws and does not
  // return 0 or 1.
  EXPECT_THROW(rig.animator.GetInteger("b"), std::invalid_argument);
  EXPECT_THROW(rig.animator.CurrentStateName(3), std::invalid_argument);
}
