/*
 * Overrides the two bones by re-running one late-frame phase for as long as it is installed.
 * StartFollowing installs the phase and records which space to write in, OnLateFrame runs it, and
 * ClearPhase or the first frame empties it. The stored and fixed rotations are plain fields read
 * afresh on each run, so they must be up to date before the late frame.
 */
#include "game/diver/bone_handler.h"

#include <stdexcept>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/registry.h"

KELTRONA_REGISTER_COMPONENT(BoneHandler, 0) {
  type.Field("rightShoulder", &BoneHandler::rightShoulder);
  type.Field("head", &BoneHandler::head);
  type.Operation("ClearPhase", &BoneHandler::ClearPhase);
}

void BoneHandler::OnFirstFrame() { LateUpdatePhase.Clear(); }

void BoneHandler::OnLateFrame() {
  if (!LateUpdatePhase.Empty()) LateUpdatePhase.Raise();
}

engine::Transform& BoneHandler::Shoulder() const {
  engine::Transform* t = rightShoulder.Get();
  if (!t) throw std::runtime_error("BoneHandler on " + Owner().Path() + ": rightShoulder is not set");
  return *t;
}

engine::Transform& BoneHandler::Head() const {
  engine::Transform* t = head.Get();
  if (!t) throw std::runtime_error("BoneHandler on " + Owner().Path() + ": head is not set");
  return *t;
}

void BoneHandler::StartFollowing(bool hasTargetTransform) {
  isTarget = hasTargetTransform;
  LateUpdatePhase.Replace(this, &BoneHandler::FollowTheTarget);
}

void BoneHandler::FollowTheTarget() {
  engine::Transform& shoulder = Shoulder();
  engine::Transform& headBone = Head();
  const float dt = engine::Time::DeltaTime();
  // The share is rate times frame time: at 0.02 seconds the shoulder covers 0.2 of the way from
  // its stored rotation and the head 0.1.
  const engine::Quat shoulderRot = engine::Lerp(oldShoulderRot, shoulderRotFix, dt * kShoulderRate);
  const engine::Quat headRot = engine::Lerp(oldHeadRot, headRotFix, dt * kHeadRate);
  if (isTarget) {
    shoulder.SetRotation(shoulderRot);
    headBone.SetRotation(headRot);
  } else {
    shoulder.SetLocalRotation(shoulderRot);
    headBone.SetLocalRotation(headRot);
  }
}

void BoneHandler::ClearPhase() { LateUpdatePhase.Clear(); }
