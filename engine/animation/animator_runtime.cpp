/*
 * Plays a controller's state machines and turns them into bone transforms. Bind resolves each clip
 * track to a bone index once; Step then moves the layers' clocks and starts or ends transitions,
 * and Pose samples the states that result and writes the bones. Layers are handled from 0 upwards
 * in both, sharing the parameter values in Step and the per-bone scratch values in Pose. Bind has
 * to run before Pose, which relies on the tables it fills, while Step needs just the layer states
 * and parameter values.
 */
#include "engine/animation/animator_runtime.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/scene_object.h"

namespace engine::detail {
namespace {

// Searches depth-first and returns the first match. A child is tested before its descendants, and
// its whole subtree before its next sibling; root itself is not tested.
Transform* FindBelow(Transform& root, const std::string& name) {
  for (Transform* child : root.Children()) {
    if (child->Owner().Name() == name) return child;
    if (Transform* t = FindBelow(*child, name)) return t;
  }
  return nullptr;
}

// Bools and triggers are held as ints, where any value but 0 counts as set. c.parameter must be a
// valid index into values.
bool Holds(const AnimatorCondition& c, const std::vector<int>& values) {
  const int v = values[static_cast<size_t>(c.parameter)];
  switch (c.mode) {
    case ConditionMode::If: return v != 0;
    case ConditionMode::IfNot: return v == 0;
    case ConditionMode::Equals: return v == c.threshold;
    case ConditionMode::NotEqual: return v != c.threshold;
    case ConditionMode::Greater: return v > c.threshold;
    case ConditionMode::Less: return v < c.threshold;
    case ConditionMode::Trigger: return v != 0;
  }
  return false;
}

}  // namespace

AnimatorRuntime::AnimatorRuntime(const AnimatorController& controller) : controller_(&controller) {
  // Triggers start unset whatever their defaultValue says.
  for (const AnimatorParameter& p : controller.parameters) values.push_back(p.type == ParameterType::Trigger ? 0 : p.defaultValue);
  for (const AnimatorLayer& l : controller.layers) {
    LayerPlayback p;
    p.state = l.defaultState;
    p.weight = std::clamp(l.defaultWeight, 0.0f, 1.0f);
    layers.push_back(p);
  }
}

// The old bones are kept aside while the list is rebuilt, because a transform bound before may be
// in an animated pose by now. Reading that as its rest pose would make the pose of the moment the
// new base for blending, so the old rest values are carried over.
void AnimatorRuntime::Bind(Transform& root) {
  std::vector<Bone> previous;
  previous.swap(bones_);
  auto boneIndex = [&](const std::string& name) {
    for (size_t i = 0; i < bones_.size(); ++i) {
      if (bones_[i].name == name) return static_cast<int>(i);
    }
    Bone b;
    b.name = name;
    if (Transform* t = FindBelow(root, name)) {
      b.transform = Ref<Transform>(t);
      b.restPosition = t->LocalPosition();
      b.restRotation = t->LocalRotation();
      for (const Bone& old : previous) {
        if (old.transform == b.transform && old.transform) {
          b.restPosition = old.restPosition;
          b.restRotation = old.restRotation;
        }
      }
    }
    bones_.push_back(std::move(b));
    return static_cast<int>(bones_.size() - 1);
  };

  trackBones_.assign(controller_->layers.size(), {});
  for (size_t l = 0; l < controller_->layers.size(); ++l) {
    const auto& states = controller_->layers[l].states;
    trackBones_[l].assign(states.size(), {});
    for (size_t s = 0; s < states.size(); ++s) {
      if (!states[s].clip) continue;
      for (const BoneTrack& track : states[s].clip->tracks) {
        const int b = boneIndex(track.bone);
        // The reference is taken after boneIndex returns, since that call may grow bones_ and move
        // its elements.
        Bone& bone = bones_[static_cast<size_t>(b)];
        bone.keysPosition = bone.keysPosition || !track.positions.empty();
        bone.keysRotation = bone.keysRotation || !track.rotations.empty();
        // Tracks without a bone still get an entry, as Sample uses the track's number in the clip
        // to index this list.
        trackBones_[l][s].push_back(bone.transform ? b : -1);
      }
    }
  }
  // Fresh marks are 0, and PoseLayer raises the stamp before it compares, so new entries read as
  // not keyed.
  scratch_.assign(bones_.size(), Scratch{});
  bound_ = true;
}

bool AnimatorRuntime::Allowed(const AnimatorTransition& t, float before, float after, bool loops) const {
  if (t.hasExitTime) {
    if (loops && t.exitTime < 1.0f) {
      // Once per loop, in the step that passes exitTime + k.
      const float a = before - t.exitTime, b = after - t.exitTime;
      // Shifting by exitTime puts the passing points on whole numbers from 0 up. With exitTime
      // 0.75, a step from 0.7 to 0.8 gives a = -0.05 and b = 0.05 and holds. A step from 0.8 to
      // 0.9 stays between 0 and 1 and does not, while one from 1.7 to 1.8 goes from 0.95 to 1.05
      // and holds again.
      if (!(b >= 0.0f && (a < 0.0f || std::floor(a) != std::floor(b)))) return false;
    } else if (!(after >= t.exitTime)) {
      return false;
    }
  }
  for (const AnimatorCondition& c : t.conditions) {
    if (!Holds(c, values)) return false;
  }
  return true;
}

// Without a blend the state changes at once. Otherwise p.state stays the old state, which plays on
// until Step sees the blend finished.
void AnimatorRuntime::Start(LayerPlayback& p, const AnimatorTransition& t) {
  // The triggers it tested are spent.
  for (const AnimatorCondition& c : t.conditions) {
    // The values are shared by all layers, so a trigger spent here is already unset for the higher
    // layers in the same step.
    if (c.mode == ConditionMode::Trigger) values[static_cast<size_t>(c.parameter)] = 0;
  }
  if (t.duration <= 0.0f) {
    p.state = t.to;
    p.time = 0.0f;
    p.next = -1;
    return;
  }
  p.next = t.to;
  p.nextTime = 0.0f;
  p.blendElapsed = 0.0f;
  p.blendDuration = t.duration;
}

// For each layer the clock moves first, then either the running blend advances or one new
// transition is looked for. Nothing is posed here.
void AnimatorRuntime::Step(float delta) {
  for (size_t l = 0; l < layers.size(); ++l) {
    LayerPlayback& p = layers[l];
    const AnimatorLayer& def = controller_->layers[l];
    const AnimatorState& current = def.states[static_cast<size_t>(p.state)];
    // Taken before the clock moves, since Allowed needs both ends of the step to see whether an
    // exit time was passed.
    const float before = p.time / current.Length();
    p.time += delta * current.speed;
    const float after = p.time / current.Length();
    if (p.next >= 0) {
      const AnimatorState& next = def.states[static_cast<size_t>(p.next)];
      p.nextTime += delta * next.speed;
      p.blendElapsed += delta;
      if (p.blendElapsed >= p.blendDuration) {
        p.state = p.next;
        // The new state goes on from the time it reached during the blend, so its motion does not
        // jump back to the start.
        p.time = p.nextTime;
        p.next = -1;
      }
      // Skips the search for transitions during a blend, and also in the step that ends one; the
      // new state's transitions are first tried in the next step.
      continue;
    }
    const AnimatorTransition* fire = nullptr;
    for (const AnimatorTransition& t : def.anyStateTransitions) {
      if (t.to == p.state && !t.canTransitionToSelf) continue;
      if (Allowed(t, before, after, current.Loops())) {
        fire = &t;
        break;
      }
    }
    // Runs when no any-state transition was found. List order is priority: the first that is
    // allowed wins.
    for (size_t i = 0; !fire && i < current.transitions.size(); ++i) {
      if (Allowed(current.transitions[i], before, after, current.Loops())) fire = &current.transitions[i];
    }
    if (fire) Start(p, *fire);
  }
}

void AnimatorRuntime::Play(int layer, int state, float normalizedTime) {
  LayerPlayback& p = layers[static_cast<size_t>(layer)];
  p.state = state;
  // Time is kept in seconds: 0.5 on a clip of 2 seconds starts at second 1. Clearing next below
  // drops a blend in progress.
  p.time = normalizedTime * controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)].Length();
  p.next = -1;
}

// Not wrapped for looping states: 3 seconds into a clip of 2 seconds gives 1.5.
float AnimatorRuntime::NormalizedTime(int layer) const {
  const LayerPlayback& p = layers[static_cast<size_t>(layer)];
  return p.time / controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(p.state)].Length();
}

// Samples one state into the A or B side of the scratch values. A channel is stamped when the clip
// gave a value for it, which is how PoseLayer tells keyed from unkeyed. trackBones must be the
// list Bind made for this same state.
void AnimatorRuntime::Sample(const AnimatorState& state, float time, const std::vector<int>& trackBones, bool intoB) {
  if (!state.clip) return;
  const AnimationClip& clip = *state.clip;
  const float at = clip.ClipTime(time);
  for (size_t t = 0; t < clip.tracks.size(); ++t) {
    const int b = trackBones[t];
    if (b < 0) continue;
    Scratch& s = scratch_[static_cast<size_t>(b)];
    if (AnimationClip::SamplePosition(clip.tracks[t], at, intoB ? s.positionB : s.positionA)) {
      (intoB ? s.markPositionB : s.markPositionA) = stamp_;
    }
    if (AnimationClip::SampleRotation(clip.tracks[t], at, intoB ? s.rotationB : s.rotationA)) {
      (intoB ? s.markRotationB : s.markRotationA) = stamp_;
    }
  }
}

void AnimatorRuntime::PoseLayer(size_t l, float weight) {
  const LayerPlayback& p = layers[l];
  const AnimatorLayer& def = controller_->layers[l];
  // A new stamp makes all marks of the layer before stale at once, without clearing them bone by
  // bone.
  ++stamp_;
  Sample(def.states[static_cast<size_t>(p.state)], p.time, trackBones_[l][static_cast<size_t>(p.state)], false);
  const bool blending = p.next >= 0;
  float f = 0.0f;
  if (blending) {
    f = p.blendDuration > 0.0f ? std::clamp(p.blendElapsed / p.blendDuration, 0.0f, 1.0f) : 1.0f;
    Sample(def.states[static_cast<size_t>(p.next)], p.nextTime, trackBones_[l][static_cast<size_t>(p.next)], true);
  }
  // Bones a state does not key keep what the layers below gave them.
  auto apply = [&](int b) {
    Scratch& s = scratch_[static_cast<size_t>(b)];
    // A bone keyed by both states is in both lists below; applied twice, it would get the layer's
    // weight twice.
    if (s.done == stamp_) return;
    s.done = stamp_;
    const bool posA = s.markPositionA == stamp_, posB = blending && s.markPositionB == stamp_;
    if (posA || posB) {
      // s.position holds the result of the layers below and stands in for a side that has no key.
      // If that is x = 0, A is 2, B is 4, f is 0.25 and the weight is 0.5, the blend gives 2.5 and
      // the layer leaves 1.25.
      const Vec3 a = posA ? s.positionA : s.position;
      const Vec3 v = blending ? Lerp(a, posB ? s.positionB : s.position, f) : a;
      s.position = Lerp(s.position, v, weight);
    }
    const bool rotA = s.markRotationA == stamp_, rotB = blending && s.markRotationB == stamp_;
    if (rotA || rotB) {
      const Quat a = rotA ? s.rotationA : s.rotation;
      const Quat v = blending ? Lerp(a, rotB ? s.rotationB : s.rotation, f) : a;
      s.rotation = Lerp(s.rotation, v, weight);
    }
  };
  for (int b : trackBones_[l][static_cast<size_t>(p.state)]) {
    if (b >= 0) apply(b);
  }
  if (blending) {
    for (int b : trackBones_[l][static_cast<size_t>(p.next)]) {
      if (b >= 0) apply(b);
    }
  }
}

void AnimatorRuntime::Pose() {
  for (size_t b = 0; b < bones_.size(); ++b) {
    // Each pose is built up from the rest pose, not from the last one, so partial weights do not
    // pile up from frame to frame.
    scratch_[b].position = bones_[b].restPosition;
    scratch_[b].rotation = bones_[b].restRotation;
  }
  for (size_t l = 0; l < layers.size(); ++l) {
    // The base layer always counts in full.
    const float weight = l == 0 ? 1.0f : layers[l].weight;
    if (weight > 0.0f) PoseLayer(l, weight);
  }
  for (size_t b = 0; b < bones_.size(); ++b) {
    Transform* t = bones_[b].transform.Get();
    if (!t) continue;
    // A channel that no clip keys is left alone, so values set elsewhere on that transform stay.
    if (bones_[b].keysPosition) t->SetLocalPosition(scratch_[b].position);
    if (bones_[b].keysRotation) t->SetLocalRotation(scratch_[b].rotation);
  }
}

}  // namespace engine::detail
