// Designer rules for the diver's gun, rope, harpoon and arm rig, run by `keltrona check`.

#include <set>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/scene_object.h"
#include "engine/data/checks.h"
#include "engine/render/line_renderer.h"
#include "game/diver/anim_data.h"
#include "game/diver/bone_handler.h"
#include "game/diver/grapple_effect.h"
#include "game/diver/harpoon.h"
#include "game/diver/player_movement.h"

namespace {

// Takes a diver apart link by link. The tests are independent, so one run lists every gap it finds
// instead of stopping at the first. A link that is not set is reported on the diver's own object;
// a linked part that lacks something is reported on that part's object.
void CheckShootingDiver(const engine::CheckedFile& file, const PlayerMovement& diver, engine::CheckReport& report) {
  const engine::SceneObject& o = diver.Owner();
  const GrappleEffect* rope = diver.grappleEffect.Get();
  const engine::Transform* gun = diver.gunTransform.Get();
  const engine::Transform* harpoon = diver.harpoonTransform.Get();
  if (!rope) {
    report.Error(file, o, "PlayerMovement.grappleEffect", "the diver needs a rope (a GrappleEffect) to shoot");
  } else {
    // Looked for on the rope's object itself. The aim line's renderer on the diver
    // (targetIndicator) is a different one and does not satisfy this.
    if (!rope->Owner().GetComponent<engine::LineRenderer>()) {
      report.Error(file, rope->Owner(), "GrappleEffect", "the rope needs a LineRenderer on its own object");
    }
    // The gun is hidden at the level end; a rope under it would freeze with the shot still out.
    if (gun && rope->GetTransform().IsChildOf(*gun)) {
      report.Error(file, rope->Owner(), "GrappleEffect", "the rope must not hang under the gun (gunTransform), which is hidden at the level end");
    }
  }
  // A missing gun also skipped the hierarchy test above, which has nothing to compare with until
  // the gun is set.
  if (!gun) report.Error(file, o, "PlayerMovement.gunTransform", "the diver needs a gun, the harpoon's home");
  if (!harpoon) {
    report.Error(file, o, "PlayerMovement.harpoonTransform", "the diver needs a harpoon");
  } else {
    if (!harpoon->Owner().GetComponent<Harpoon>()) {
      report.Error(file, harpoon->Owner(), "Harpoon", "the diver's harpoon needs a Harpoon component");
    }
    // Tests just that a child exists. Whether it really sits ahead of the tip is not measured.
    if (harpoon->ChildCount() == 0) {
      report.Error(file, harpoon->Owner(), "Harpoon", "the harpoon needs a first child ahead of it, its hit-check point");
    }
  }
  if (!diver.fishCatcher) report.Error(file, o, "PlayerMovement.fishCatcher", "the diver needs a catch holder");
  const BoneHandler* rig = o.GetComponentInChildren<BoneHandler>(true);
  if (!rig) {
    report.Error(file, o, "BoneHandler", "the diver needs a BoneHandler for its arm and head");
  } else {
    if (!rig->rightShoulder) report.Error(file, rig->Owner(), "BoneHandler.rightShoulder", "the rig needs the right shoulder bone");
    if (!rig->head) report.Error(file, rig->Owner(), "BoneHandler.head", "the rig needs the head bone");
  }
}

void CheckShooting(const engine::CheckedFile& file, engine::CheckReport& report) {
  for (engine::SceneObject* root : file.Roots()) {
    for (const PlayerMovement* diver : root->GetComponentsInChildren<PlayerMovement>(true)) {
      CheckShootingDiver(file, *diver, report);
    }
  }
}
KELTRONA_REGISTER_CHECK(CheckShooting);

// The pose numbers the arm layer (layer 1) of a diver's controller answers: its transitions on
// "ShootingIndex" equal to a number.
std::set<int> ArmPoses(const engine::AnimatorController& controller) {
  std::set<int> poses;
  // Found by name once, then compared by index with the parameter of each condition below.
  const int parameter = controller.FindParameter("ShootingIndex");
  // An empty set is an answer too: a controller without the parameter or without a second layer
  // supports no pose, so CheckAimingPoses reports every non-zero pose against it.
  if (parameter < 0 || controller.layers.size() < 2) return poses;
  const engine::AnimatorLayer& arm = controller.layers[1];
  auto collect = [&](const std::vector<engine::AnimatorTransition>& transitions) {
    for (const engine::AnimatorTransition& t : transitions) {
      for (const engine::AnimatorCondition& c : t.conditions) {
        // Other modes add nothing, even on the same parameter, and the set drops repeats:
        // conditions equal to 1, 2 and 2 give {1, 2}.
        if (c.parameter == parameter && c.mode == engine::ConditionMode::Equals) poses.insert(c.threshold);
      }
    }
  };
  // A pose can be entered from any state or from one particular state, so both kinds of transition
  // count.
  collect(arm.anyStateTransitions);
  for (const engine::AnimatorState& state : arm.states) collect(state.transitions);
  return poses;
}

// Every aiming pose file names a pose that the divers' controllers have an arm state for.
void CheckAimingPoses(const std::vector<engine::CheckedFile>& files, engine::CheckReport& report) {
  // One set per diver, gathered over all files before any pose is judged, because a pose file may
  // come before the diver's file in the list.
  std::vector<std::set<int>> divers;
  for (const engine::CheckedFile& file : files) {
    for (engine::SceneObject* root : file.Roots()) {
      for (const PlayerMovement* diver : root->GetComponentsInChildren<PlayerMovement>(true)) {
        const engine::Animator* animator = diver->Owner().GetComponentInChildren<engine::Animator>(true);
        // A diver without an animator or controller adds no set, so it fails no pose here. That
        // differs from a controller with no arm poses, whose empty set fails them all.
        if (animator && animator->controller) divers.push_back(ArmPoses(*animator->controller));
      }
    }
  }
  if (divers.empty()) return;
  for (const engine::CheckedFile& file : files) {
    const AnimData* pose = file.As<AnimData>();
    // Files that are not aiming poses are passed over, and pose 0 is accepted without an arm
    // state.
    if (!pose || pose->animIndex == 0) continue;
    for (const std::set<int>& poses : divers) {
      // The pose must be known to all divers, not just one: with {1, 2} and {1}, pose 1 passes and
      // pose 2 is an error.
      if (!poses.count(pose->animIndex)) {
        report.Error(file, "animIndex",
                     "pose " + std::to_string(pose->animIndex) +
                         " has no arm state in the diver's controller (no \"ShootingIndex\" transition on layer 1 equals it)");
        // One error per pose file is enough, however many divers lack the pose.
        break;
      }
    }
  }
}
// Registered as a set check because it compares files with each other; CheckShooting above gets by
// with one file at a time.
KELTRONA_REGISTER_SET_CHECK(CheckAimingPoses);

}  // namespace
