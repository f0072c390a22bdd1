// Animation: 50 animators posing 10 bones each, a looping base layer blended with a half-weight arm
// layer, and the base state machine blending between two states every few seconds.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/bench_support.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/core/engine.h"

namespace {

constexpr int kBones = 10;

// Builds a one-second looping clip with five keys per bone, for bones firstBone up to but not
// including firstBone + bones. The track names follow the same "Bone" plus index pattern as the
// objects the benchmark creates, so both must change together.
engine::Asset<engine::AnimationClip> Clip(const char* name, float swing, int firstBone, int bones) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->length = 1.0f;
  clip->loop = true;
  for (int b = firstBone; b < firstBone + bones; ++b) {
    engine::BoneTrack t;
    t.bone = "Bone" + std::to_string(b);
    for (int k = 0; k <= 4; ++k) {
      const float time = 0.25f * static_cast<float>(k);
      // The swing moves from the third angle to the second as time runs: with swing 30, the key at
      // 0.25 s is Euler(0, 7.5, 22.5).
      t.rotations.push_back({time, engine::Euler(0, swing * time, swing * (1 - time))});
      t.positions.push_back({time, engine::Vec3(0, 0.1f * time, 0.5f)});
    }
    clip->tracks.push_back(std::move(t));
  }
  return engine::Asset<engine::AnimationClip>::Make(std::string("bench/") + name + ".clip.json", clip);
}

std::shared_ptr<engine::AnimatorController> Controller() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->parameters = {{"Fast", engine::ParameterType::Bool, 0}};
  engine::AnimatorLayer base;
  base.name = "Base";
  engine::AnimatorState walk, run;
  walk.name = "Walk";
  walk.clip = Clip("walk", 30.0f, 0, kBones);
  run.name = "Run";
  run.clip = Clip("run", 60.0f, 0, kBones);
  engine::AnimatorTransition toRun, toWalk;
  // Transition targets are positions in base.states below: 0 is Walk and 1 is Run, so reordering
  // that list would redirect them.
  toRun.to = 1;
  toRun.conditions = {{0, engine::ConditionMode::If, 0}};
  toRun.duration = 0.3f;
  toWalk.to = 0;
  toWalk.conditions = {{0, engine::ConditionMode::IfNot, 0}};
  toWalk.duration = 0.3f;
  // The state list below copies walk and run, so their transitions have to be filled in first.
  walk.transitions = {toRun};
  run.transitions = {toWalk};
  base.states = {walk, run};
  engine::AnimatorLayer arm;
  arm.name = "Arm";
  arm.defaultWeight = 0.5f;
  engine::AnimatorState aim;
  aim.name = "Aim";
  // Covers bones 6, 7 and 8, which both layers therefore drive; the other seven have tracks in the
  // base layer alone.
  aim.clip = Clip("aim", 90.0f, 6, 3);
  arm.states = {aim};
  c->layers = {base, arm};
  return c;
}

void BM_Pose50AnimatorsOf10Bones(benchmark::State& state) {
  engine::Engine engine;
  engine::Scene& scene = engine.GetScene();
  const auto controller = engine::Asset<engine::AnimatorController>::Make("bench/walker.controller.json", Controller());
  std::vector<engine::Animator*> animators;
  for (int i = 0; i < 50; ++i) {
    engine::SceneObject& root = scene.CreateObject("Walker");
    engine::Transform* parent = &root.GetTransform();
    // Each bone becomes the parent of the next, giving a chain ten deep under the root that holds
    // the animator.
    for (int b = 0; b < kBones; ++b) parent = &scene.CreateObject("Bone" + std::to_string(b), parent).GetTransform();
    auto& a = root.AddComponent<engine::Animator>();
    a.controller = controller;
    animators.push_back(&a);
  }
  engine::AnimationSystem& animation = engine::AnimationSystem::Get();
  constexpr float kStep = 1.0f / 60.0f;
  int64_t frame = 0;
  auto pose = [&] {
    // Every 2 s each animator changes its mind, so blends are part of the steady state.
    if (frame % 120 == 0) {
      // Frames 0 to 119 give false and 120 to 239 give true, then it alternates. A 0.3 s blend
      // lasts about 18 of each 120 frames.
      for (engine::Animator* a : animators) a->SetBool("Fast", (frame / 120) % 2 == 1);
    }
    animation.Animate(kStep);
    ++frame;
  };
  for (int i = 0; i < 240; ++i) pose();  // bind and take every path once

  // Read after set-up and warm-up, so their allocations stay out of the per-pose figure.
  const uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) pose();
  state.counters["allocs_per_pose"] =
      static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(state.iterations());
  // One iteration poses 50 x 10 = 500 bones, and kIsRate divides the total by the elapsed time: at
  // 100 microseconds a pose, that reads 5 million bones a second.
  state.counters["bones_posed"] =
      benchmark::Counter(50.0 * kBones * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Pose50AnimatorsOf10Bones)->Unit(benchmark::kMicrosecond);

}  // namespace
