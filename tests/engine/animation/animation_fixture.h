#pragma once
// Builders for animator tests: clips that turn one bone about z, and controllers made in code.

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/scene_object.h"
#include "tests/support/harness.h"

namespace animation_test {

// A clip of `length` seconds turning `bone` from 0 to `degrees` about z (or holding it when from and
// to match).
inline engine::Asset<engine::AnimationClip> TurnClip(const std::string& name, const std::string& bone, float from,
                                                     float to, float length = 1.0f, bool loop = false) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->length = length;
  clip->loop = loop;
  engine::BoneTrack track;
  track.bone = bone;
  track.rotations = {{0.0f, engine::Euler(0, 0, from)}, {length, engine::Euler(0, 0, to)}};
  clip->tracks.push_back(track);
  return engine::Asset<engine::AnimationClip>::Make("animation/" + name + ".clip.json", clip);
}

// A clip that holds `bone` at a local position.
inline engine::Asset<engine::AnimationClip> HoldPositionClip(const std::string& name, const std::string& bone,
                                                             engine::Vec3 at) {
  auto clip = std::make_shared<engine::AnimationClip>();
  engine::BoneTrack track;
  track.bone = bone;
  track.positions = {{0.0f, at}};
  clip->tracks.push_back(track);
  return engine::Asset<engine::AnimationClip>::Make("animation/" + name + ".clip.json", clip);
}

inline engine::AnimatorState State(std::string name, engine::Asset<engine::AnimationClip> clip = {}) {
  engine::AnimatorState s;
  s.name = std::move(name);
  s.clip = std::move(clip);
  return s;
}

inline engine::AnimatorTransition To(int state, std::vector<engine::AnimatorCondition> conditions, float duration = 0.0f) {
  engine::AnimatorTransition t;
  t.to = state;
  t.conditions = std::move(conditions);
  t.duration = duration;
  return t;
}

inline engine::Asset<engine::AnimatorController> Share(engine::AnimatorController c) {
  return engine::Asset<engine::AnimatorController>::Make("animation/test.controller.json",
                                                         std::make_shared<engine::AnimatorController>(std::move(c)));
}

// The z angle of a bone's local rotation, in degrees within -180..180.
inline float ZAngle(const engine::SceneObject& bone) {
  float z = engine::EulerAngles(bone.GetTransform().LocalRotation()).z;
  return z > 180.0f ? z - 360.0f : z;
}

// A rig: root (with the animator) > Hips > Arm.
struct Rig {
  explicit Rig(testing_support::Harness& h)
      : root(h.Make("Diver")), hips(h.Make("Hips", &root)), arm(h.Make("Arm", &hips)),
        animator(root.AddComponent<engine::Animator>()) {}
  engine::SceneObject& root;
  engine::SceneObject& hips;
  engine::SceneObject& arm;
  engine::Animator& animator;
};

}  // namespace animation_test
