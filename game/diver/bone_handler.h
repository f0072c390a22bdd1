#pragma once
// BoneHandler: the diver's arm and head rig. After the animation has posed the bones it draws the
// right shoulder and the head toward fixed rotations: world rotations while the arm follows an aim
// target, local rotations while it holds an aiming pose. The diver's frame work stores where the
// bones were, so they close in on the fix rotations by a share of the remaining angle each frame,
// whatever the animation plays.

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

class BoneHandler final : public engine::Component {
 public:
  // Share of the remaining angle per second of scaled time (clamped to the whole of it).
  static constexpr float kShoulderRate = 10.0f;
  static constexpr float kHeadRate = 5.0f;

  engine::Ref<engine::Transform> rightShoulder;  // designer data
  engine::Ref<engine::Transform> head;           // designer data
  bool isTarget = false;  // world rotations (following a target) rather than local ones (a pose)
  engine::Quat shoulderRotFix{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Quat oldShoulderRot{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Quat headRotFix{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Quat oldHeadRot{1.0f, 0.0f, 0.0f, 0.0f};

  void OnFirstFrame() override;
  void OnLateFrame() override;

  // Starts the override, on world rotations with a target, on local ones without.
  void StartFollowing(bool hasTargetTransform);
  // The override itself, once per late frame.
  void FollowTheTarget();
  // Ends the override (for animation events; the game's logic never calls it).
  void ClearPhase();

  bool IsFollowing() const { return !LateUpdatePhase.Empty(); }
  engine::Transform& Shoulder() const;
  engine::Transform& Head() const;

 private:
  engine::EventList LateUpdatePhase;
};
