// Feeds arbitrary bytes to the three animation loaders, each reading them as its own kind of file
// of the asset folder (a controller may name the real clips): curves (".curve.json"), pose clips
// (".clip.json") and animator controllers (".controller.json"). What loads must pass the checks the
// engine makes of values built in code, a curve must come back unchanged through its writer and
// reader, and a controller is played on a rig of its clips' bones for a few frames while its
// parameters change. A failed load must say why, naming a file, in one line per problem.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_curve.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/curve_json.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/asset_library.h"
#include "engine/data/field_context.h"
#include "fuzz/fuzz_support.h"

namespace {

std::shared_ptr<const engine::detail::AssetRecord> LoadAs(engine::AssetLibrary& library, const std::string& name,
                                                          std::type_index type, std::string_view bytes) {
  fuzz::WriteScratchFile(name, bytes);
  engine::AssetLibrary::Failure failure;
  auto record = library.TryLoad(name, type, failure);
  if (!record) fuzz::CheckFailure(failure);
  return record;
}

void CheckCurve(const engine::AnimationCurve& curve) {
  // The writer's text read back gives the same keys, to the last bit.
  std::vector<engine::DataProblem> problems;
  engine::FieldContext ctx("written curve", "", &problems);
  engine::AnimationCurve again;
  engine::ReadCurveJson(nlohmann::json::parse(engine::WriteCurveJson(curve).dump()), again, ctx);
  fuzz::Require(problems.empty(), "a written curve does not read back:" + fuzz::Describe(problems));
  fuzz::Require(again == curve, "a curve changes through its writer and reader: " + engine::WriteCurveJson(curve).dump() +
                                    " reads back as " + engine::WriteCurveJson(again).dump());
  for (const engine::Keyframe& k : curve.Keys()) {
    (void)curve.Evaluate(k.time);
    (void)curve.Evaluate(std::nextafter(k.time, INFINITY));
  }
  (void)curve.Evaluate(curve.StartTime() - 1.0f);
  (void)curve.Evaluate(curve.EndTime() + 1.0f);
}

void CheckClip(const engine::AnimationClip& clip) {
  const std::string problem = clip.Problem();
  fuzz::Require(problem.empty(), "a loaded clip fails the engine's own check: " + problem);
  for (const engine::BoneTrack& track : clip.tracks) {
    for (float elapsed : {0.0f, clip.length * 0.5f, clip.length, clip.length * 2.5f}) {
      const float t = clip.ClipTime(elapsed);
      fuzz::Require(t >= 0.0f && t <= clip.length, "a clip time outside the clip: " + std::to_string(t));
      engine::Vec3 p;
      engine::Quat q;
      (void)engine::AnimationClip::SamplePosition(track, t, p);
      if (engine::AnimationClip::SampleRotation(track, t, q)) {
        fuzz::Require(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z),
                      "a clip's rotation samples to a non-finite quaternion (bone " + track.bone + ")");
      }
    }
  }
}

// Plays the controller on a rig that has every bone its clips name, changing parameters from the
// input's bytes each frame and jumping to each state in turn.
void PlayController(const engine::Asset<engine::AnimatorController>& controller, std::string_view bytes) {
  const std::string problem = controller->Problem();
  fuzz::Require(problem.empty(), "a loaded controller fails the engine's own check: " + problem);
  engine::Engine engine;
  engine::SceneObject& rig = engine.GetScene().CreateObject("Rig", nullptr);
  std::set<std::string> bones;
  for (const engine::AnimatorLayer& layer : controller->layers) {
    for (const engine::AnimatorState& state : layer.states) {
      if (!state.clip) continue;
      for (const engine::BoneTrack& track : state.clip->tracks) bones.insert(track.bone);
    }
  }
  for (const std::string& bone : bones) engine.GetScene().CreateObject(bone, &rig.GetTransform());
  engine::Animator& animator = rig.AddComponent<engine::Animator>();
  animator.controller = controller;

  size_t next = 0;
  auto byte = [&] { return bytes.empty() ? 0u : static_cast<unsigned char>(bytes[next++ % bytes.size()]); };
  constexpr int kFrames = 8;
  for (int frame = 0; frame < kFrames; ++frame) {
    for (const engine::AnimatorParameter& p : controller->parameters) {
      const unsigned b = byte();
      switch (p.type) {
        case engine::ParameterType::Bool: animator.SetBool(p.name, b & 1); break;
        case engine::ParameterType::Int: animator.SetInteger(p.name, static_cast<int>(b % 5) - 1); break;
        case engine::ParameterType::Trigger:
          if (b & 1) animator.SetTrigger(p.name);
          break;
      }
    }
    for (int l = 0; l < animator.LayerCount(); ++l) {
      const auto& states = controller->layers[static_cast<size_t>(l)].states;
      if (frame == kFrames / 2 && !states.empty()) animator.Play(states[byte() % states.size()].name, l, 0.5f);
      animator.SetLayerWeight(l, static_cast<float>(byte()) / 255.0f);
    }
    engine.RunFrames(1, 0.05f);
    for (int l = 0; l < animator.LayerCount(); ++l) {
      fuzz::Require(controller->FindState(l, animator.CurrentStateName(l)) >= 0,
                    "an animator is in a state its controller does not have: " + animator.CurrentStateName(l));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::ClearLog();
  const std::string_view bytes = fuzz::Text(data, size);
  // A fresh library for each input, so no input depends on what an earlier one left in the cache.
  engine::AssetLibrary library(fuzz::ScratchAssets(), "fuzz-assets");
  if (auto curve = LoadAs(library, "fuzz.curve.json", typeid(engine::AnimationCurve), bytes)) {
    CheckCurve(*engine::Asset<engine::AnimationCurve>(curve));
  }
  if (auto clip = LoadAs(library, "fuzz.clip.json", typeid(engine::AnimationClip), bytes)) {
    CheckClip(*engine::Asset<engine::AnimationClip>(clip));
  }
  if (auto controller = LoadAs(library, "fuzz.controller.json", typeid(engine::AnimatorController), bytes)) {
    PlayController(engine::Asset<engine::AnimatorController>(controller), bytes);
  }
  return 0;
}
