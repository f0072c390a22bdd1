// The camera brain with the game's rig shape: four virtual cameras (two following a diver with an
// aim, one following a three-member target group with a depth lock, one still), the members moving
// every frame. One iteration is one frame of the brain: the live camera's pipeline and the main
// camera placed, with or without a blend running.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "bench/bench_support.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/follow_body.h"
#include "engine/camera/look_at_aim.h"
#include "engine/camera/target_group.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "game/flow/lock_camera_settings.h"

namespace {

using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

struct Rig {
  engine::Engine engine;
  std::array<engine::SceneObject*, 3> members{};
  std::array<engine::SceneObject*, 4> cameras{};
  float t = 0.0f;

  Rig() {
    engine::Scene& scene = engine.GetScene();
    engine::SceneObject& main = scene.CreateObject("Main Camera");
    main.SetTag("MainCamera");
    main.AddComponent<engine::Camera>();

    const char* names[3] = {"Diver", "Zone Target", "Fish"};
    for (int i = 0; i < 3; ++i) members[static_cast<size_t>(i)] = &scene.CreateObject(names[i]);
    engine::SceneObject& groupObject = scene.CreateObject("Target Group");
    auto& group = groupObject.AddComponent<engine::TargetGroup>();
    group.AddMember(members[0]->GetTransform(), 1.0f, 0.5f);
    group.AddMember(members[1]->GetTransform(), 0.2f, 0.0f);
    group.AddMember(members[2]->GetTransform(), 0.5f, 0.3f);

    engine::Transform& diver = members[0]->GetTransform();
    cameras[0] = &Camera("Player Follow Cam", diver, Vec3(0, 3, -6), true, 1.0f);
    cameras[1] = &Camera("Underwater Cam", groupObject.GetTransform(), Vec3(10, -1, 0), false, 0.8f);
    auto& lock = cameras[1]->AddComponent<LockCameraSettings>();
    lock.LockCamera_Y = true;
    lock.m_YPosition = 0.1f;
    cameras[2] = &Camera("Shop Cam", diver, Vec3(1.2f, 1.7f, 4.2f), true, 0.8f);
    cameras[3] = &scene.CreateObject("Level End Cam");  // no body and no aim: where it stands
    cameras[3]->AddComponent<engine::VirtualCamera>().blendTime = 1.2f;
    for (engine::SceneObject* c : cameras) c->SetActive(false);
    cameras[0]->SetActive(true);
    engine.RunFrames(3);  // first-frame hooks behind us, the first camera cut to
  }

  engine::SceneObject& Camera(const char* name, engine::Transform& target, Vec3 offset, bool aim, float blend) {
    engine::SceneObject& o = engine.GetScene().CreateObject(name);
    auto& camera = o.AddComponent<engine::VirtualCamera>();
    camera.follow = target;
    if (aim) camera.lookAt = target;
    camera.blendTime = blend;
    auto& body = o.AddComponent<engine::FollowBody>();
    body.followOffset = offset;
    body.damping = Vec3(0.5f, 0.8f, 0.35f);
    if (aim) o.AddComponent<engine::LookAtAim>().damping = 0.25f;
    return o;
  }

  // The members swim on: the diver along z, the others round it.
  void Move() {
    t += kFrame;
    members[0]->GetTransform().SetPosition(Vec3(0.0f, -3.0f + 0.3f * std::sin(t), 4.0f * t));
    members[1]->GetTransform().SetPosition(Vec3(1.5f * std::cos(t), -3.5f, 4.0f * t + 6.0f));
    members[2]->GetTransform().SetPosition(Vec3(-2.0f, -4.0f + std::sin(2.0f * t), 4.0f * t + 3.0f));
  }

  void Live(size_t index) {
    for (size_t i = 0; i < cameras.size(); ++i) {
      if (i != index) cameras[i]->SetActive(false);
    }
    cameras[index]->SetActive(true);
  }
};

void ReportAllocations(benchmark::State& state, uint64_t before) {
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(state.iterations());
}

// The underwater camera live and settled: group centre, follow, lock; no blend.
void BM_BrainSteadyGroupCamera(benchmark::State& state) {
  engine::SetLogEcho(false);
  Rig rig;
  rig.Live(1);
  engine::CameraBrain& brain = engine::CameraBrain::Get();
  for (int i = 0; i < 120; ++i) {  // past the blend
    rig.Move();
    brain.UpdateCameras(kFrame);
  }
  const uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) {
    rig.Move();
    brain.UpdateCameras(kFrame);
    benchmark::DoNotOptimize(rig.engine);
  }
  ReportAllocations(state, before);
  if (brain.IsBlending()) state.SkipWithError("a blend was still running");
}
BENCHMARK(BM_BrainSteadyGroupCamera);

// The diver-follow camera live with its aim, settled.
void BM_BrainSteadyFollowAndAim(benchmark::State& state) {
  engine::SetLogEcho(false);
  Rig rig;
  engine::CameraBrain& brain = engine::CameraBrain::Get();
  const uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) {
    rig.Move();
    brain.UpdateCameras(kFrame);
    benchmark::DoNotOptimize(rig.engine);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_BrainSteadyFollowAndAim);

// A new live camera every 120 frames (2 s), in turn through the four: the blends (0.8 to 1.2 s) take
// about half the frames, and every 120th frame switches cameras on and off (their enable and disable
// hooks included).
void BM_BrainBlendingThroughTheFour(benchmark::State& state) {
  engine::SetLogEcho(false);
  Rig rig;
  engine::CameraBrain& brain = engine::CameraBrain::Get();
  for (size_t i = 0; i < 4; ++i) {  // every camera has been live once: the brain's list has its size
    rig.Live(i);
    brain.UpdateCameras(kFrame);
  }
  size_t frame = 0, live = 0;
  int blendingFrames = 0;
  const uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) {
    if (++frame % 120 == 0) rig.Live(live = (live + 1) % 4);
    rig.Move();
    brain.UpdateCameras(kFrame);
    blendingFrames += brain.IsBlending() ? 1 : 0;
    benchmark::DoNotOptimize(rig.engine);
  }
  ReportAllocations(state, before);
  state.counters["blending_share"] = static_cast<double>(blendingFrames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BrainBlendingThroughTheFour);

}  // namespace
